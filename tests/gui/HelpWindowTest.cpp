// Help beside every window: F1 opens the shipped help book, and the window it
// came from still takes the mouse and the keyboard (given through the X
// server, as a user gives them) while the help stays open, modal windows
// included. And the toolkit's own texts, the buttons of a box and the help
// viewer's, are Chinese though the test runs under the C locale.
#include <dlfcn.h>

#include <exception>
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/html/helpfrm.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/stdpaths.h>
#include <wx/uiaction.h>
#include <wx/textctrl.h>

#include "CatalogueWindowFixture.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "text/GbkText.h"
#include "ui/Help.h"
#include "userfiles/HandOff.h"
#include "userfiles/ProgramNames.h"
#include "windows/AboutBox.h"
#include "windows/AboutControls.h"
#include "windows/FullTextSearchControls.h"
#include "windows/FullTextSearchWindow.h"
#include "windows/ReadingControls.h"
#include "windows/ReadingWindow.h"
#include "windows/ShelfControls.h"
#include "windows/ShelfWindow.h"

namespace quillmere::testing {
namespace {

using ::testing::HasSubstr;

wxHtmlHelpFrame* HelpFrame() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* frame = dynamic_cast<wxHtmlHelpFrame*>(window)) return frame;
  return nullptr;
}

wxNotebook* HelpTabs() {
  const std::function<wxNotebook*(wxWindow*)> find = [&find](wxWindow* parent) -> wxNotebook* {
    for (wxWindow* child : parent->GetChildren()) {
      if (auto* tabs = dynamic_cast<wxNotebook*>(child)) return tabs;
      if (wxNotebook* tabs = find(child)) return tabs;
    }
    return nullptr;
  };
  return HelpFrame() ? find(HelpFrame()) : nullptr;
}

// Runs dialog modally, as the program runs it, and drives it once its modal
// loop runs; a failure in the drive fails the test, and the dialog is ended
// afterwards should it still run.
void RunModal(wxDialog& dialog, const std::function<void()>& drive) {
  std::function<void()> once;
  once = [&] {
    if (!dialog.IsModal()) {
      wxTheApp->CallAfter(once);
      return;
    }
    try {
      drive();
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
    if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
  };
  wxTheApp->CallAfter(once);
  dialog.ShowModal();
}

class HelpBesideWindows : public CatalogueWindowTest {
 protected:
  void SetUp() override {
    CatalogueWindowTest::SetUp();
    wxString shippedHelp(QUILLMERE_HELP_BOOK);
    shippedHelp.Replace(".htb", ".HLP");
    SetHelpFilePath(shippedHelp);
  }
  void TearDown() override {
    CloseHelp();
    SetHelpFilePath(wxString::FromUTF8(
        DeriveProgramNames(wxStandardPaths::Get().GetExecutablePath().utf8_string()).helpFilePath));
    CatalogueWindowTest::TearDown();
  }

  // F1 as the window gets it; the help frame opens.
  void PressHelpKey(wxWindow& window) {
    PressKey(window, WXK_F1);
    ASSERT_TRUE(WaitForInput([] { return HelpFrame() && HelpFrame()->IsShown(); }));
    EXPECT_THAT(boxes_.Texts(), ::testing::IsEmpty());
  }
};

TEST_F(HelpBesideWindows, CatalogueWindowTakesAClickWithTheHelpOpen) {
  PressHelpKey(Window());
  ClickWithMouse(ControlOf<wxButton>(Window(), 1003));  // 玄幻魔法
  EXPECT_TRUE(WaitForInput([this] { return State().Category() == 1; }));
  FinishPageLoads();
}

TEST_F(HelpBesideWindows, AboutBoxClosesWithItsButtonWithTheHelpOpen) {
  AboutBox box(&Window());
  bool closed = false;
  RunModal(box, [&] {
    PressHelpKey(box);
    ClickWithMouse(*box.FindWindow(about::OkButton));
    closed = WaitForInput([&box] { return !box.IsModal(); });
  });
  EXPECT_TRUE(closed);
  ASSERT_NE(HelpFrame(), nullptr);
  EXPECT_TRUE(HelpFrame()->IsShown());
}

// The help window opened first from the catalogue window is disabled with it
// when the modal window begins; F1 there gives it back, usable, and the
// modal window stays usable too.
TEST_F(HelpBesideWindows, HelpOpenedBeforeAModalWindowCanBeUsedBesideIt) {
  PressHelpKey(Window());
  AboutBox box(&Window());
  int tab = 0;
  bool closed = false;
  RunModal(box, [&] {
    PressHelpKey(box);
    wxNotebook* tabs = HelpTabs();
    ASSERT_NE(tabs, nullptr);
    ASSERT_GE(tabs->GetPageCount(), 2u);
    tabs->SetSelection(0);
    LetWindowsSettle();
    // The second tab lies right of the first one's middle.
    const wxRect strip = tabs->GetScreenRect();
    wxUIActionSimulator input;
    wxGetTopLevelParent(tabs)->Raise();
    LetWindowsSettle();
    input.MouseMove(strip.x + 100, strip.y + 12);
    input.MouseClick();
    WaitForInput([tabs] { return tabs->GetSelection() != 0; });
    tab = tabs->GetSelection();
    ClickWithMouse(*box.FindWindow(about::OkButton));
    closed = WaitForInput([&box] { return !box.IsModal(); });
  });
  EXPECT_EQ(tab, 1);
  EXPECT_TRUE(closed);
}

TEST_F(HelpBesideWindows, ReadingWindowListsTheChaptersWithTheHelpOpen) {
  const demo::Book book = demo::BookOf(demo::Categories()[0], 1);
  WriteHandOffFiles({Utf8ToGbk(book.title), Utf8ToGbk(demo::LatestChapter(book)), Utf8ToGbk(book.author),
                     Utf8ToGbk(book.updateTime), site_.Base() + demo::BookPath(book.id)});
  ReadingWindow reading(TheSession());
  bool listed = false;
  RunModal(reading, [&] {
    PressHelpKey(reading);
    ClickWithMouse(ControlOf<wxButton>(reading, reading::ViewIndexButton));
    listed = WaitForInput([&reading] { return reading.Commands().RowCount() > 0; });
    FinishPageLoads();
  });
  EXPECT_TRUE(listed);
}

TEST_F(HelpBesideWindows, ShelfAndFullTextSearchTakeTypingWithTheHelpOpen) {
  ShelfWindow shelf(TheSession(), &Window());
  std::string filter, words;
  RunModal(shelf, [&] {
    FinishPageLoads();
    PressHelpKey(shelf);
    auto& edit = ControlOf<wxTextCtrl>(shelf, shelf::FilterEdit);
    ClickWithMouse(edit);
    TypeWithKeyboard("abc");
    WaitForInput([&edit] { return edit.GetValue() == "abc"; });
    filter = edit.GetValue().utf8_string();

    FullTextSearchWindow search(TheSession(), &shelf);
    RunModal(search, [&] {
      PressHelpKey(search);
      auto& wordsEdit = ControlOf<wxTextCtrl>(search, fulltext::WordsEdit);
      ClickWithMouse(wordsEdit);
      TypeWithKeyboard("xyz");
      WaitForInput([&wordsEdit] { return wordsEdit.GetValue() == "xyz"; });
      words = wordsEdit.GetValue().utf8_string();
    });
  });
  EXPECT_EQ(filter, "abc");
  EXPECT_EQ(words, "xyz");
}

// --- the toolkit's texts in Chinese, under LC_ALL=C (see CMakeLists.txt) ---------

// The label GTK draws on a button of the given stock item (a box's buttons
// are such buttons): looked up in the GTK the toolkit has loaded.
std::string StockButtonLabel(const wxString& stockId) {
  struct StockItem {
    char* id;
    char* label;
    unsigned modifier, keyval;
    char* domain;
  };
  using LookUp = int (*)(const char*, StockItem*);
  void* gtk = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_NOLOAD);
  auto lookUp = gtk ? reinterpret_cast<LookUp>(dlsym(gtk, "gtk_stock_lookup")) : nullptr;
  StockItem item{};
  if (!lookUp || !lookUp(stockId.utf8_str(), &item) || !item.label) return {};
  return item.label;
}

TEST(ToolkitTexts, AreChineseUnderTheCLocale) {
  ASSERT_STREQ(std::getenv("LC_ALL"), "C");
  wxMessageDialog ok(nullptr, "x", "y", wxOK);
  EXPECT_THAT(StockButtonLabel(ok.GetOKLabel()), HasSubstr("确定"));
  wxMessageDialog question(nullptr, "x", "y", wxYES_NO | wxCANCEL);
  EXPECT_THAT(StockButtonLabel(question.GetYesLabel()), HasSubstr("是"));
  EXPECT_THAT(StockButtonLabel(question.GetNoLabel()), HasSubstr("否"));
  EXPECT_THAT(StockButtonLabel(question.GetCancelLabel()), HasSubstr("取消"));
}

TEST_F(HelpBesideWindows, HelpViewerSpeaksChineseAndHoldsItsLines) {
  ASSERT_STREQ(std::getenv("LC_ALL"), "C");
  PressHelpKey(Window());
  EXPECT_THAT(HelpFrame()->GetTitle().utf8_string(), HasSubstr("帮助"));
  wxNotebook* tabs = HelpTabs();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->GetPageCount(), 3u);
  EXPECT_EQ(tabs->GetPageText(0).utf8_string(), "内容");
  EXPECT_EQ(tabs->GetPageText(1).utf8_string(), "索引");
  EXPECT_EQ(tabs->GetPageText(2).utf8_string(), "搜索");
  EXPECT_GE(HelpFrame()->GetSize().x, HelpFrame()->FromDIP(900));
}

}  // namespace
}  // namespace quillmere::testing
