// The shell's parts the catalogue window shows: the About box, the About
// command's numbers, and the help command from the menu and from F1.
#include <functional>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/html/helpdata.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/testing.h>

#include "CatalogueWindowFixture.h"
#include "ui/Help.h"
#include "ui/Resources.h"
#include "userfiles/ProgramNames.h"
#include "windows/AboutBox.h"

namespace quillmere::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string Utf8(const wxString& text) { return text.utf8_string(); }

// The help file path the test program started with.
wxString ProgramHelpFile() {
  return wxString::FromUTF8(DeriveProgramNames(wxStandardPaths::Get().GetExecutablePath().utf8_string()).helpFilePath);
}

// Expects the About box and hands it, built but not yet shown, to a check.
class ExpectAboutBox : public wxExpectModalBase<AboutBox, ExpectAboutBox> {
 public:
  explicit ExpectAboutBox(std::function<void(AboutBox&)> check = {}) : check_(std::move(check)) {}

 protected:
  int OnInvoked(AboutBox* box) const override {
    if (check_) check_(*box);
    return wxID_OK;
  }

 private:
  std::function<void(AboutBox&)> check_;
};

// Sees every request for a help topic instead of opening the viewer.
class HelpRequests {
 public:
  HelpRequests() {
    SetHelpViewer([this](const wxString& file, int context) {
      requests_.emplace_back(file, context);
      return true;
    });
  }
  ~HelpRequests() { SetHelpViewer({}); }
  const std::vector<std::pair<wxString, int>>& Requests() const { return requests_; }

 private:
  std::vector<std::pair<wxString, int>> requests_;
};

// --- the About box ---------------------------------------------------------------

TEST_F(CatalogueWindowTest, AboutCommandRunsTheAboutBoxOverTheWindow) {
  bool checked = false;
  wxTEST_DIALOG(ChooseMenuCommand(Window(), 16), ExpectAboutBox([&](AboutBox& box) {
                  checked = true;
                  EXPECT_EQ(Utf8(box.GetTitle()), "关于 Quillmere");
                  EXPECT_EQ(box.GetParent(), &Window());
                  auto& ok = ControlOf<wxButton>(box, 1);
                  EXPECT_EQ(Utf8(ok.GetLabel()), "确定");
                  EXPECT_EQ(box.GetAffirmativeId(), 1);
                  std::vector<std::string> texts;
                  bool hasIcon = false;
                  for (wxWindow* panel : box.GetChildren()) {
                    for (wxWindow* child : panel->GetChildren()) {
                      if (auto* text = dynamic_cast<wxStaticText*>(child)) texts.push_back(Utf8(text->GetLabel()));
                      if (auto* icon = dynamic_cast<wxStaticBitmap*>(child)) {
                        hasIcon = icon->GetBitmap().GetWidth() == 32;
                      }
                    }
                  }
                  ASSERT_EQ(texts.size(), 2u);
                  EXPECT_EQ(texts[0], "Quillmere 1.0 版");
                  EXPECT_TRUE(hasIcon);
                }));
  EXPECT_TRUE(checked);
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

class AboutCommandNumber : public CatalogueWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(AboutCommandNumber, OpensTheAboutBox) {
  wxTEST_DIALOG(ChooseMenuCommand(Window(), GetParam()), ExpectAboutBox());
}

INSTANTIATE_TEST_SUITE_P(LowBitsIgnored, AboutCommandNumber, ::testing::Values(0x10, 0x11, 0x17, 0x1F));

// A number outside 0x10 to 0x1F opens no box (one would wait for ever here,
// and the test would time out).
TEST_F(CatalogueWindowTest, NumbersBesideTheAboutRangeOpenNothing) {
  for (int id : {0x0F, 0x20, 0x110, 0x1010}) ChooseMenuCommand(Window(), id);
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
  EXPECT_FALSE(IsClosed(window_.get()));
}

TEST(AboutCommand, AnEmptyTextAddsNeitherItemNorSeparator) {
  wxMenu menu;
  menu.Append(MenuItemId(57670), wxString::FromUTF8("软件帮助"));
  AddAboutCommand(menu, "");
  EXPECT_EQ(menu.GetMenuItemCount(), 1u);
  AddAboutCommand(menu, wxString::FromUTF8("关于 Quillmere(&A)..."));
  EXPECT_EQ(menu.GetMenuItemCount(), 3u);
}

// Shown for real: the box is modal with the focus on "确定", Esc closes it,
// and the catalogue window is as it was.
TEST_F(CatalogueWindowTest, AboutBoxIsModalWithTheFocusOnOkAndEscClosesIt) {
  AboutBox box(&Window());
  bool wasModal = false;
  // Runs inside the box's modal loop.
  wxTheApp->CallAfter([&] {
    wasModal = box.IsModal();
    EXPECT_EQ(wxWindow::FindFocus(), box.FindWindow(1));
    PressKey(box, WXK_ESCAPE);
  });
  box.ShowModal();
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(box.IsModal());
  ASSERT_FALSE(IsClosed(window_.get()));
  EXPECT_TRUE(Window().IsEnabled());
}

// --- help ------------------------------------------------------------------------------

TEST_F(CatalogueWindowTest, HelpCommandAsksForTheCatalogueTopicInTheHelpFile) {
  HelpRequests help;
  ChooseMenuCommand(Window(), MenuItemId(57670));
  ASSERT_EQ(help.Requests().size(), 1u);
  EXPECT_EQ(help.Requests()[0].second, 131174);
  EXPECT_TRUE(help.Requests()[0].first.EndsWith("/quillmere_catalogue_window_test.HLP")) << help.Requests()[0].first;
}

struct HelpKeyCase {
  const char* name;
  int modifiers;
  bool asks;
};

class HelpKeyInCatalogue : public CatalogueWindowTest, public ::testing::WithParamInterface<HelpKeyCase> {};

TEST_P(HelpKeyInCatalogue, AsksForContext131174OnlyWithoutModifiers) {
  HelpRequests help;
  PressKey(Window(), WXK_F1, GetParam().modifiers);
  if (GetParam().asks) {
    ASSERT_EQ(help.Requests().size(), 1u);
    EXPECT_EQ(help.Requests()[0].second, 131174);
  } else {
    EXPECT_THAT(help.Requests(), IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Modifiers, HelpKeyInCatalogue,
                         ::testing::Values(HelpKeyCase{"Plain", wxMOD_NONE, true},
                                           HelpKeyCase{"Shift", wxMOD_SHIFT, false},
                                           HelpKeyCase{"Ctrl", wxMOD_CONTROL, false},
                                           HelpKeyCase{"Alt", wxMOD_ALT, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueWindowTest, HelpKeyInTheAboutBoxAsksForContext131172) {
  HelpRequests help;
  wxTEST_DIALOG(ChooseMenuCommand(Window(), 16), ExpectAboutBox([](AboutBox& box) { PressKey(box, WXK_F1); }));
  ASSERT_EQ(help.Requests().size(), 1u);
  EXPECT_EQ(help.Requests()[0].second, 131172);
}

TEST_F(CatalogueWindowTest, MissingHelpBookSaysHelpCouldNotStart) {
  SetHelpFilePath(wxString::FromUTF8((Directory() / "Nowhere.HLP").string()));
  ChooseMenuCommand(Window(), MenuItemId(57670));
  SetHelpFilePath(ProgramHelpFile());
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(Utf8(boxes_.Boxes()[0].text), "启动帮助失败。");
  EXPECT_EQ(boxes_.Boxes()[0].icon, BoxIcon::Exclamation);
  EXPECT_EQ(boxes_.Boxes()[0].caption, ApplicationName());
}

// The book the program ships: one topic for each context number, and the
// viewer opens it from the help file path beside the program.
TEST(HelpBook, HoldsATopicForEachWindow) {
  wxHtmlHelpData book;
  ASSERT_TRUE(book.AddBook(QUILLMERE_HELP_BOOK));
  for (int context : {131174, 131204, 131172, 131217}) EXPECT_FALSE(book.FindPageById(context).empty()) << context;
}

TEST_F(CatalogueWindowTest, ShippedHelpBookOpensAtTheCatalogueTopic) {
  wxString programHelp(QUILLMERE_HELP_BOOK);
  programHelp.Replace(".htb", ".HLP");
  SetHelpFilePath(programHelp);
  ChooseMenuCommand(Window(), MenuItemId(57670));
  SetHelpFilePath(ProgramHelpFile());
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
  CloseHelp();
}

}  // namespace
}  // namespace quillmere::testing
