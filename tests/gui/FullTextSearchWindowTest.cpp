// The full-text search window: opened from the bookshelf (全文搜索 and
// Ctrl+F), searching the chapters of a demo book downloaded into a real
// library file, and opening a result in the reading window at its chapter,
// which the window fetches from the loopback site.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/timer.h>

#include "CatalogueWindowFixture.h"
#include "DemoExportedBook.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "gui/soak/ModalReadingDriver.h"
#include "library/ChapterTexts.h"
#include "library/Database.h"
#include "library/LibraryStore.h"
#include "text/GbkText.h"
#include "text/HtmlEntities.h"
#include "ui/GbkDisplay.h"
#include "ui/Help.h"
#include "ui/Resources.h"
#include "userfiles/HandOff.h"
#include "windows/CatalogueControls.h"
#include "windows/FullTextSearchControls.h"
#include "windows/FullTextSearchWindow.h"
#include "windows/ReadingControls.h"
#include "windows/ShelfControls.h"
#include "windows/ShelfWindow.h"

namespace quillmere::testing {
namespace {

// A quick hand on the keys, each press 5 ms after the one before: in the
// shelf Ctrl+F, in the search window the words and Enter, then Esc, and Esc
// in the shelf again as soon as the search window has gone.
class QuickHand : public wxModalDialogHook {
 public:
  explicit QuickHand(std::string words) : words_(std::move(words)) { Register(); }
  int presses = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    if (dynamic_cast<ShelfWindow*>(dialog)) {
      PressIn(dialog, [](wxDialog& shelf) { PressKeyWithoutWaiting(shelf, 'F', wxMOD_CONTROL); });
    } else if (auto* search = dynamic_cast<FullTextSearchWindow*>(dialog)) {
      PressIn(dialog, [this, search](wxDialog&) {
        TypeInto(*search->WordsEdit(), words_);
        PressKeyWithoutWaiting(*search, WXK_RETURN);
        PressIn(search, [](wxDialog& window) { PressKeyWithoutWaiting(window, WXK_ESCAPE); });
      });
    } else {
      ADD_FAILURE() << "an unexpected modal dialog: " << dialog->GetTitle().utf8_string();
      return wxID_CANCEL;
    }
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    if (dynamic_cast<FullTextSearchWindow*>(dialog))
      PressIn(dialog->GetParent(), [](wxDialog& shelf) { PressKeyWithoutWaiting(shelf, WXK_ESCAPE); });
  }

 private:
  // 5 ms from now, once the dialog runs modally.
  void PressIn(wxWindow* dialog, std::function<void(wxDialog&)> press) {
    auto timer = std::make_unique<wxTimer>();
    timer->Bind(wxEVT_TIMER, [this, window = wxWeakRef<wxDialog>(wxDynamicCast(dialog, wxDialog)), press](wxTimerEvent&) {
      if (!window) return;
      if (!window->IsModal()) return PressIn(window.get(), press);
      ++presses;
      press(*window);
    });
    timer->StartOnce(5);
    timers_.push_back(std::move(timer));
  }

  std::string words_;
  std::vector<std::unique_ptr<wxTimer>> timers_;
};

class FullTextSearchWindowTest : public CatalogueWindowTest {
 protected:
  void TearDown() override {
    DestroyWindow(search_.get());
    DestroyWindow(shelf_.get());
    CatalogueWindowTest::TearDown();
  }

  demo::Book Book() const { return demo::BookOf(*demo::FindCategory(2), 1); }
  std::string ChapterAddress(int chapter) const {
    return site_.Base() + demo::BookDirectory(Book().id) + demo::ChapterFileName(chapter);
  }

  // The book on the shelf with its first chapters downloaded, as a download
  // keeps them: the site's own bytes.
  void DownloadFirstChapters(int count) {
    const std::string address = site_.Base() + demo::BookPath(Book().id);
    whole_ = demo::ReadWholeBook(Book(), site_.Base());
    TheLibrary().AddBook({whole_.title, Utf8ToGbk(demo::LatestChapter(Book())), whole_.author, "", address});
    SettleLibrary();
    LibraryStore store(TheLibrary().File());
    for (int k = 1; k <= count; ++k) {
      const ExportedChapter& chapter = whole_.chapters[static_cast<std::size_t>(k - 1)];
      StoreChapterText(store.Db(), address, {ChapterAddress(k), chapter.title}, k - 1, chapter.text, 1);
    }
  }

  // Six characters from the middle of a downloaded chapter's text, as a
  // reader sees it.
  std::string WordsOf(int chapter) const {
    const wxString shown = wxString::FromUTF8(
        DecodeHtmlEntities(GbkToUtf8(*whole_.chapters[static_cast<std::size_t>(chapter - 1)].text)));
    return shown.Mid(shown.length() / 2, 6).utf8_string();
  }

  ShelfWindow& OpenShelf() {
    shelf_ = new ShelfWindow(TheSession(), &Window());
    shelf_->Show();
    EXPECT_TRUE(WaitFor([this] { return !shelf_->Commands().Rows().empty() && !shelf_->Commands().Checking(); }));
    return *shelf_;
  }
  // A search window over the shelf, shown (not modal) so that the test can
  // type into it.
  FullTextSearchWindow& OpenSearch() {
    search_ = new FullTextSearchWindow(TheSession(), shelf_.get());
    search_->Show();
    LetWindowsSettle();
    return *search_;
  }
  TextRowsList& Hits() { return *search_->HitList(); }
  std::string Cell(long row, int column) { return Hits().GetItemText(row, column).utf8_string(); }
  std::string Status() { return ControlOf<wxStaticText>(*search_, fulltext::StatusText).GetLabel().utf8_string(); }
  // Types the words and presses Enter in the edit, until the answer is shown.
  void SearchFor(const std::string& words) {
    TypeInto(*search_->WordsEdit(), words);
    PressKey(*search_, WXK_RETURN);
    ASSERT_TRUE(WaitFor([this] { return !search_->Commands().Searching(); }));
  }

  // The row of the result for that chapter; -1 when none is listed.
  long RowOf(int chapter) {
    const std::vector<SearchHit>& hits = search_->Commands().Hits();
    for (std::size_t row = 0; row < hits.size(); ++row)
      if (hits[row].chapterAddress == ChapterAddress(chapter)) return static_cast<long>(row);
    return -1;
  }

  // Whether the reading window comes to show that chapter, as the site
  // serves it, with the reading pane open.
  void ExpectShowing(ReadingWindow& reading, int chapter) {
    ASSERT_TRUE(WaitFor([&] { return reading.Commands().CurrentChapter() == chapter - 1 && !reading.Loading(); }));
    EXPECT_EQ(reading.Commands().Row(chapter - 1).address, ChapterAddress(chapter));
    const ExportedChapter& shown = whole_.chapters[static_cast<std::size_t>(chapter - 1)];
    EXPECT_EQ(ControlOf<wxControl>(reading, reading::ChapterTitleText).GetLabelText(), ToDisplay(shown.title));
    // A long text is put into the pane in steps.
    wxString expected = ToDisplay(*shown.text);
    expected.Replace("\r\n", "\n");
    const auto& pane = ControlOf<wxTextCtrl>(reading, reading::ReadingPane);
    EXPECT_TRUE(WaitFor([&] { return pane.GetValue() == expected; })) << pane.GetValue().utf8_string();
    EXPECT_FALSE(reading.Commands().Collapsed());
  }

  ExportedBook whole_;
  wxWeakRef<ShelfWindow> shelf_;
  wxWeakRef<FullTextSearchWindow> search_;
};

TEST_F(FullTextSearchWindowTest, TheShelfsButtonAndCtrlFOpenTheSearchWindowModally) {
  DownloadFirstChapters(1);
  OpenShelf();
  wxTEST_DIALOG(PressKey(*shelf_, 'F', wxMOD_CONTROL), wxExpectDismissableModal<FullTextSearchWindow>(wxID_CANCEL));
  wxTEST_DIALOG(ClickButton(*shelf_, shelf::FullTextSearchButton),
                wxExpectDismissableModal<FullTextSearchWindow>(wxID_CANCEL));
  OpenSearch();
  EXPECT_EQ(search_->GetTitle().utf8_string(), "全文搜索");
  std::vector<std::string> headings;
  for (unsigned column = 0; column < Hits().GetColumnCount(); ++column)
    headings.push_back(Hits().GetColumn(column)->GetTitle().utf8_string());
  EXPECT_EQ(headings, (std::vector<std::string>{"书名", "章节", "摘录"}));

  // F1 asks for the window's own help topic.
  std::vector<int> contexts;
  SetHelpViewer([&contexts](const wxString&, int context) {
    contexts.push_back(context);
    return true;
  });
  PressKey(*search_, WXK_F1);
  SetHelpViewer({});
  EXPECT_EQ(contexts, std::vector<int>{HelpContext(fulltext::Layout)});

  // Esc ends the window run modally, as the shelf runs it.
  FullTextSearchWindow modal(TheSession(), shelf_.get());
  wxTheApp->CallAfter([&modal] { PressKey(modal, WXK_ESCAPE); });
  EXPECT_EQ(modal.ShowModal(), wxID_CANCEL);
  EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(FullTextSearchWindowTest, EnterInTheEditListsTheChaptersHoldingTheWords) {
  DownloadFirstChapters(3);
  OpenShelf();
  OpenSearch();
  SearchFor("");
  EXPECT_EQ(Status(), "请输入要搜索的字词");
  SearchFor("没有这样的词句");
  EXPECT_EQ(Hits().GetItemCount(), 0);
  EXPECT_EQ(Status(), "没有找到“没有这样的词句”");

  const std::string words = WordsOf(2);
  SearchFor(words);
  ASSERT_GE(Hits().GetItemCount(), 1);
  EXPECT_EQ(Status(), "找到 " + std::to_string(search_->Commands().Hits().size()) + " 章");
  const long row = RowOf(2);
  ASSERT_GE(row, 0) << "chapter 2 holds the words";
  EXPECT_EQ(Cell(row, fulltext::BookColumn), Book().title);
  EXPECT_EQ(Cell(row, fulltext::ChapterColumn), ToDisplay(whole_.chapters[1].title).utf8_string());
  EXPECT_NE(Cell(row, fulltext::SnippetColumn).find(words), std::string::npos) << Cell(row, fulltext::SnippetColumn);
  EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(FullTextSearchWindowTest, EnterOrADoubleClickOnAResultOpensTheReadingWindowAtItsChapter) {
  DownloadFirstChapters(3);
  OpenShelf();
  OpenSearch();
  SearchFor(WordsOf(3));
  const long row = RowOf(3);
  ASSERT_GE(row, 0);

  int driven = 0;
  ModalReadingDriver driver([&](ReadingWindow& reading) {
    ++driven;
    ExpectShowing(reading, 3);
  });
  Hits().SetFocus();
  ClickListRow(Hits(), row);
  PressKey(*search_, WXK_RETURN);
  EXPECT_EQ(driven, 1);
  DoubleClickList(Hits(), row);
  EXPECT_EQ(driven, 2) << "a double-click opens it too";
  EXPECT_EQ(ReadBookAddress(), site_.Base() + demo::BookPath(Book().id));
  EXPECT_TRUE(boxes_.Texts().empty());
}

// With the site stopped, a result opens all the same: the index as the
// library last saw it, the chapter from the library.
TEST_F(FullTextSearchWindowTest, AResultOpensFromTheLibraryWithTheSiteStopped) {
  DownloadFirstChapters(3);
  std::vector<ChapterRow> index;
  for (int k = 1; k <= Book().chapterCount; ++k)
    index.push_back({ChapterAddress(k), whole_.chapters[static_cast<std::size_t>(k - 1)].title});
  TheLibrary().RecordIndex(site_.Base() + demo::BookPath(Book().id), site_.Base() + demo::IndexPath(Book().id), index);
  OpenShelf();
  OpenSearch();
  SearchFor(WordsOf(3));
  const long row = RowOf(3);
  ASSERT_GE(row, 0);

  site_.Stop();
  int driven = 0;
  ModalReadingDriver driver([&](ReadingWindow& reading) {
    ++driven;
    ExpectShowing(reading, 3);
  });
  Hits().SetFocus();
  ClickListRow(Hits(), row);
  PressKey(*search_, WXK_RETURN);
  EXPECT_EQ(driven, 1);
  EXPECT_EQ(boxes_.Texts().size(), 2u) << "the site's failure, said once";
}

// The shelf hands the library its callbacks, and so does the search window;
// another program holding the library file keeps the library's thread
// waiting, so every answer comes after both windows are gone. None may
// reach them.
TEST_F(FullTextSearchWindowTest, TheShelfAndTheSearchClosedAtOnceHearNothingOfTheLibraryAfter) {
  DownloadFirstChapters(3);
  const std::string address = site_.Base() + demo::BookPath(Book().id);
  for (int round = 0; round < 8; ++round) {
    {
      Database otherProgram(TheLibrary().File());
      Transaction writing(otherProgram);
      // A write the library's thread waits on, before the windows' reads.
      TheLibrary().RecordOpened(address, {ChapterAddress(1), whole_.chapters[0].title});
      QuickHand hand(WordsOf(2));
      ChooseMenuCommand(Window(), MenuItemId(catalogue::ShelfCommand));
      EXPECT_EQ(hand.presses, 4) << "round " << round;
    }
    SettleLibrary();
  }
  EXPECT_FALSE(IsClosed(&Window()));
  EXPECT_TRUE(boxes_.Texts().empty());
}

}  // namespace
}  // namespace quillmere::testing
