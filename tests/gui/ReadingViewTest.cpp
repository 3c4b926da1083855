// The reading pane as a reader's page, seen on the screen: the themes'
// colours and the line spacing read back from the X server's pixels, reading
// on across chapters with the page keys, the place kept across a close and a
// reopening, and the 阅读设置 dialog.
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>

#include "DemoSite.h"
#include "ReadingFixture.h"
#include "core/FileChecks.h"
#include "userfiles/SettingsFile.h"
#include "windows/ChapterList.h"
#include "windows/ReadingLookControls.h"
#include "windows/ReadingLookDialog.h"

namespace quillmere::testing {
namespace {

// The pixels of the pane's text area as the X server shows them, its frame
// and scroll bar left out.
struct Pixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  int Grey(int x, int y) const {
    const unsigned char* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
    return (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100;
  }
};

Pixels ShotOf(wxWindow& pane) {
  pane.Refresh();
  pane.Update();
  LetWindowsSettle();
  const wxPoint origin = pane.ClientToScreen(wxPoint(6, 6));
  const wxSize size = pane.GetClientSize() - wxSize(12 + 16, 12);
  Pixels shot;
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), origin.x, origin.y, size.x, size.y);
  if (!pixbuf) return shot;
  shot.width = gdk_pixbuf_get_width(pixbuf);
  shot.height = gdk_pixbuf_get_height(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
  const guchar* data = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      for (int c = 0; c < 3; ++c) shot.rgb.push_back(data[y * stride + x * channels + c]);
  g_object_unref(pixbuf);
  return shot;
}

// The pane's vertical scrolling: GTK's text view inside the control.
GtkAdjustment* Vertical(wxTextCtrl& pane) {
  GtkWidget* scrolled = static_cast<GtkWidget*>(pane.GetHandle());
  return gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(gtk_bin_get_child(GTK_BIN(scrolled))));
}
bool ShowsTop(wxTextCtrl& pane) { return gtk_adjustment_get_value(Vertical(pane)) <= 0.5; }
bool ShowsEnd(wxTextCtrl& pane) {
  GtkAdjustment* vertical = Vertical(pane);
  return gtk_adjustment_get_value(vertical) > 0 &&
         gtk_adjustment_get_value(vertical) + gtk_adjustment_get_page_size(vertical) >=
             gtk_adjustment_get_upper(vertical) - 0.5;
}

// The page's grey: the commonest grey of the shot.
int PageGrey(const Pixels& shot) {
  std::map<int, int> counts;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) ++counts[shot.Grey(x, y)];
  return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// The lines of text in the shot: runs of pixel rows holding ink (pixels far
// from the page's grey).
int TextLines(const Pixels& shot) {
  const int page = PageGrey(shot);
  int lines = 0;
  bool inLine = false;
  for (int y = 0; y < shot.height; ++y) {
    int ink = 0;
    for (int x = 0; x < shot.width; ++x) ink += std::abs(shot.Grey(x, y) - page) > 80 ? 1 : 0;
    const bool inked = ink >= 2;
    if (inked && !inLine) ++lines;
    inLine = inked;
  }
  return lines;
}

class ReadingView : public ReadingWindowTest {
 protected:
  void SetUp() override {
    ReadingWindowTest::SetUp();
    // The longest of the first chapters, so that it fills the pane.
    for (int chapter = 1; chapter <= 10; ++chapter)
      if (demo::ChapterParagraphs(book_, chapter).size() > demo::ChapterParagraphs(book_, longest_).size())
        longest_ = chapter;
  }
  // The settings file's lines as the session's settings, as a start reads
  // them.
  void Configure(const std::string& lines) {
    DestroyWindow(window_);
    window_ = nullptr;
    ASSERT_EQ(ApplySettingsText(lines, "settings.ini", settings_), std::nullopt);
    ReopenLibrary();
  }
  // The book listed and a chapter (from 1) shown in the pane, the focus on
  // the chapter list.
  void Read(int chapter) {
    HandOff(book_);
    OpenWindow();
    ClickButton(Window(), reading::ViewIndexButton);
    SettleLibrary();
    DoubleClickChapter(chapter - 1);
    ASSERT_TRUE(WaitFor([&] { return ReadingPane() == Shown(ChapterBytes(book_, chapter)); }));
    Window().ChapterList()->SetFocus();
    LetWindowsSettle();
  }
  wxTextCtrl& Pane() { return ControlOf<wxTextCtrl>(Window(), reading::ReadingPane); }
  // The paragraph (line of the text) at the top of the pane, or the first
  // after it when the top is a blank line between two.
  std::string TopParagraph() {
    long position = 0;
    if (Pane().HitTest(wxPoint(8, 8), &position) == wxTE_HT_UNKNOWN) return {};
    long column = 0, line = 0;
    Pane().PositionToXY(position, &column, &line);
    while (line < Pane().GetNumberOfLines() && Pane().GetLineText(line).empty()) ++line;
    return Pane().GetLineText(line).utf8_string();
  }

  demo::Book book_ = DemoBook(demo::Awkward::LongTitle);
  int longest_ = 1;
};

TEST_F(ReadingView, NightShowsLightTextOnADarkPage) {
  Configure("ReadingTheme=night\n");
  Read(longest_);
  Pixels shot;
  ASSERT_TRUE(WaitFor([&] {
    shot = ShotOf(Pane());
    return shot.width > 0 && PageGrey(shot) < 60;
  })) << "page grey " << PageGrey(shot);
  int light = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) light += shot.Grey(x, y) > 150 ? 1 : 0;
  EXPECT_GT(light, 500) << "light text on the page";

  // Ctrl+T goes on to sepia: a light page with dark text; and on to day.
  PressKey(Window(), 'T', wxMOD_CONTROL);
  EXPECT_EQ(Window().LookCommands().Shown().theme, ReadingTheme::Sepia);
  ASSERT_TRUE(WaitFor([&] { return PageGrey(ShotOf(Pane())) > 200; }));
  Settings kept = settings_;
  ASSERT_EQ(ApplySettingsFile(Directory() / "settings.ini", kept), std::nullopt);
  EXPECT_EQ(kept.look.theme, ReadingTheme::Sepia) << "kept in the settings file";
}

TEST_F(ReadingView, DoubleLineSpacingFitsAtMostTwoThirdsOfTheLines) {
  // Each count once the pane has painted its text, which the view does at
  // a frame of its own after the text is set.
  Read(longest_);
  int single = 0;
  ASSERT_TRUE(WaitFor([&] { return (single = TextLines(ShotOf(Pane()))) >= 12; }))
      << "the chapter fills the pane: " << single << " lines";
  Configure("LineSpacing=2.0\n");
  Read(longest_);
  int twice = 0;
  ASSERT_TRUE(WaitFor([&] { return (twice = TextLines(ShotOf(Pane()))) > 0; }));
  EXPECT_LE(twice * 3, single * 2) << single << " lines at 1.0, " << twice << " at 2.0";
}

// A chapter goes in as the program's change, never as the user's edit: no
// text event, the pane not marked modified, the first chapter and the one
// that replaces it alike.
TEST_F(ReadingView, AChapterShownIsNoEditOfThePane) {
  HandOff(book_);
  OpenWindow();
  int textEvents = 0;
  Pane().Bind(wxEVT_TEXT, [&](wxCommandEvent& event) {
    ++textEvents;
    event.Skip();
  });
  ClickButton(Window(), reading::ViewIndexButton);
  SettleLibrary();
  for (int chapter : {1, 2}) {
    DoubleClickChapter(chapter - 1);
    ASSERT_TRUE(WaitFor([&] { return ReadingPane() == Shown(ChapterBytes(book_, chapter)); }));
    EXPECT_EQ(textEvents, 0) << "chapter " << chapter;
    EXPECT_FALSE(Pane().IsModified()) << "chapter " << chapter;
  }
}

// Space pages through chapter 1 and at its end shows chapter 2 from the top;
// Page Up at that top goes back to chapter 1's end.
TEST_F(ReadingView, SpaceAtTheEndOfAChapterShowsTheNext) {
  Configure("TextSize=28\n");
  Read(1);
  int presses = 0;
  while (Window().Commands().CurrentChapter() == 0 && presses < 200) {
    PressKey(Window(), WXK_SPACE);
    FinishPageLoads();
    ++presses;
  }
  EXPECT_GT(presses, 1) << "the first pages of chapter 1 were scrolled through first";
  ASSERT_EQ(Window().Commands().CurrentChapter(), 1);
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(book_, 2)));
  EXPECT_TRUE(WaitFor([&] { return ShowsTop(Pane()); })) << "shown from its top";

  PressKey(Window(), WXK_PAGEUP);
  FinishPageLoads();
  EXPECT_EQ(Window().Commands().CurrentChapter(), 0);
  ASSERT_TRUE(WaitFor([&] { return ReadingPane() == Shown(ChapterBytes(book_, 1)); }));
  EXPECT_TRUE(WaitFor([&] { return ShowsEnd(Pane()); })) << "shown from its end";
  EXPECT_TRUE(boxes_.Texts().empty());
}

// The place is the first character shown, so the same paragraph comes back
// at the top after the window was closed, the library reopened, and the
// chapter opened again.
TEST_F(ReadingView, ReopeningTheBookShowsTheSameParagraphAtTheTop) {
  Configure("TextSize=24\n");
  Read(longest_);
  for (int page = 0; page < 3; ++page) PressKey(Window(), WXK_PAGEDOWN);
  LetWindowsSettle();
  const std::string top = TopParagraph();
  ASSERT_FALSE(top.empty());
  const std::string firstParagraph = Pane().GetLineText(0).utf8_string();
  ASSERT_NE(top, firstParagraph) << "the middle of the chapter, not its top";
  window_->Close();
  LetWindowsSettle();
  DestroyWindow(window_);
  window_ = nullptr;

  ReopenLibrary();
  Read(longest_);
  EXPECT_TRUE(WaitFor([&] { return TopParagraph() == top; })) << TopParagraph() << "\nnot\n" << top;
}

// Changes show at once; 确定 keeps them in the settings file, 取消 puts the
// look back.
class TryLook : public wxExpectModalBase<ReadingLookDialog, TryLook> {
 public:
  TryLook(std::function<void(ReadingLookDialog&)> change, int result) : change_(std::move(change)), result_(result) {}

 protected:
  int OnInvoked(ReadingLookDialog* dialog) const override {
    change_(*dialog);
    return result_;
  }

 private:
  std::function<void(ReadingLookDialog&)> change_;
  int result_;
};

void Choose(ReadingLookDialog& dialog, int id, int row) {
  auto& choice = ControlOf<wxChoice>(dialog, id);
  choice.SetSelection(row);
  wxCommandEvent event(wxEVT_CHOICE, id);
  event.SetEventObject(&choice);
  event.SetInt(row);
  choice.GetEventHandler()->ProcessEvent(event);
}

TEST_F(ReadingView, TheDialogShowsAtOnceKeepsOnOkAndPutsBackOnCancel) {
  Read(1);
  PutFile(Directory() / "settings.ini", "# mine\r\nTextSize=10\r\n");
  ReadingTheme during = ReadingTheme::Day;
  wxSize dialogSize;
  wxTEST_DIALOG(PressKey(Window(), ',', wxMOD_CONTROL), TryLook(
                                                             [&](ReadingLookDialog& dialog) {
                                                               Choose(dialog, reading_look::ThemeChoice, 1);
                                                               during = Window().LookCommands().Shown().theme;
                                                               dialogSize = dialog.GetSize();
                                                             },
                                                             wxID_OK));
  EXPECT_EQ(during, ReadingTheme::Night) << "shown while the dialog is open";
  EXPECT_LE(dialogSize.x, 1366);
  EXPECT_LE(dialogSize.y, 700);
  EXPECT_EQ(FileContent(Directory() / "settings.ini"), "# mine\r\nTextSize=10\r\nReadingTheme=night\r\n");

  wxTEST_DIALOG(PressKey(Window(), ',', wxMOD_CONTROL), TryLook(
                                                             [&](ReadingLookDialog& dialog) {
                                                               Choose(dialog, reading_look::ThemeChoice, 2);
                                                               during = Window().LookCommands().Shown().theme;
                                                             },
                                                             wxID_CANCEL));
  EXPECT_EQ(during, ReadingTheme::Sepia);
  EXPECT_EQ(Window().LookCommands().Shown().theme, ReadingTheme::Night) << "put back";
  ASSERT_TRUE(WaitFor([&] { return PageGrey(ShotOf(Pane())) < 60; }));
  EXPECT_EQ(FileContent(Directory() / "settings.ini"), "# mine\r\nTextSize=10\r\nReadingTheme=night\r\n");
}

}  // namespace
}  // namespace quillmere::testing
