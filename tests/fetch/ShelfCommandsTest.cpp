// The bookshelf's commands without a window: a real library file, and the
// demo site's pages from a loopback server whose books can grow, checked
// through the real background fetchers.
#include "commands/ShelfCommands.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DemoSite.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "core/FileChecks.h"
#include "core/LibraryFixture.h"
#include "download/BookDownload.h"
#include "library/ChapterTexts.h"
#include "library/LibraryStore.h"
#include "pages/BookPage.h"
#include "fetch/RecordingShelfView.h"
#include "support/LoopbackServer.h"
#include "text/GbkText.h"
#include "userfiles/HandOff.h"

namespace quillmere::testing {
namespace {

// A check's line without the figures of what it cost, which follow it.
std::string WithoutFigures(const std::string& line) { return line.substr(0, line.find("；查询 ")); }

// The lanes of a check on the default budget: two books at once.
constexpr std::size_t Lanes = 2;

class Shelf : public InTempLibrary {
 protected:
  void SetUp() override {
    InTempLibrary::SetUp();
    download_.emplace(TheLibrary(), 2, budget_, tasks_.Poster(), "shelf-test");
    reread_.emplace(TheLibrary(), budget_, tasks_.Poster(), "shelf-test");
    server_.SetFallback([this](const std::string& target) -> std::optional<ServedPage> {
      const demo::DemoPage page = demo::RenderDemoPage(target, server_.Base(), extra_);
      if (page.status != 200) return std::nullopt;
      ServedPage served;
      served.body = page.body;
      if (target == slowTarget_) {
        served.fault = Fault::DelayHeaders;
        served.pause = std::chrono::hours(1);
      }
      return served;
    });
  }

  demo::Book Book(int ordinal) const { return demo::BookOf(*demo::FindCategory(2), ordinal); }
  std::string Address(const demo::Book& book) const { return server_.Base() + demo::BookPath(book.id); }

  // The book as the reader left it: opened, its index seen as the site
  // had it then, and a chapter read.
  void Read(const demo::Book& book) {
    const std::string address = Address(book);
    TheLibrary().AddBook({"title", "latest", "author", "time", address});
    const std::string indexAddress = server_.Base() + demo::IndexPath(book.id);
    std::vector<ChapterRow> chapters;
    for (int k = 1; k <= book.chapterCount; ++k)
      chapters.push_back({server_.Base() + demo::BookDirectory(book.id) + demo::ChapterFileName(k), "t"});
    TheLibrary().RecordIndex(address, indexAddress, chapters);
    TheLibrary().RecordOpened(address, chapters.front());
    Settle();
  }

  // Until the shelf is shown and its check has ended.
  void CheckToTheEnd(ShelfCommands& commands) {
    ASSERT_TRUE(tasks_.RunUntil([&] { return !view_.books.empty() && !commands.Checking(); }, test::TestPatience));
  }

  // The books of a host that gives every request `answer`, between two
  // books of the demo site, checked to the end with a second's patience for
  // a silent host.
  // asked: at most how many requests reach the failing host.
  void CheckWithAFailingHost(const ServedPage& answer, std::size_t mostAsked) {
    LoopbackServer failing;
    failing.SetFallback([answer](const std::string&) { return answer; });
    Read(Book(1));
    constexpr std::size_t FailingBooks = 12;
    for (std::size_t book = 1; book <= FailingBooks; ++book)
      TheLibrary().AddBook({"t", "l", "a", "u", failing.Base() + "/book/" + std::to_string(book) + ".html"});
    Read(Book(2));
    extra_ = 1;
    ShelfCheck check(tasks_.Poster(), budget_, "shelf-test", std::chrono::seconds(1));
    ShelfCommands commands(view_, TheLibrary(), check, *download_, *reread_);
    commands.Open();
    ASSERT_TRUE(tasks_.RunUntil([&] { return !view_.books.empty() && !commands.Checking(); }, std::chrono::seconds(30)));

    ASSERT_EQ(view_.marks.size(), FailingBooks + 2);
    EXPECT_EQ(view_.marks.front(), "有 1 章更新");
    EXPECT_EQ(view_.marks.back(), "有 1 章更新") << "the other host's book after the pause is checked";
    for (std::size_t row = 1; row <= FailingBooks; ++row) EXPECT_EQ(view_.marks[row], "无法更新") << row;
    const std::size_t asked = failing.Requests().size();
    EXPECT_GE(asked, std::size_t{1});
    EXPECT_LE(asked, mostAsked);
    const std::string paused = "；已暂停服务器 127.0.0.1:" + std::to_string(failing.Port()) +
                               "：连续 5 次读取失败或长时间没有回应，其余的书这次没有检查";
    EXPECT_EQ(WithoutFigures(view_.progress.back()), "检查完毕：14 本书中 2 本有更新，12 本无法更新" + paused);
  }

  HostBudget budget_{Politeness{}};  // the session's, which the check and the download share
  LoopbackServer server_;
  std::atomic<int> extra_{0};
  std::string slowTarget_;
  RecordingShelfView view_;
  ShelfCheck check_{tasks_.Poster(), budget_, "shelf-test"};
  std::optional<ShelfDownload> download_;  // on the library, once it is open
  std::optional<ChapterReread> reread_;    // the same
};

TEST_F(Shelf, OpensMostRecentlyReadFirstAndMarksNewChaptersAndFailures) {
  Read(Book(1));
  Read(Book(2));
  TheLibrary().AddBook({"gone", "latest", "", "", server_.Base() + "/book/999999999.html"});
  extra_ = 2;
  ShelfCommands commands(view_, TheLibrary(), check_, *download_, *reread_);
  commands.Open();
  CheckToTheEnd(commands);
  ASSERT_EQ(view_.books.size(), 3u);
  EXPECT_EQ(view_.books[0].title, "gone") << "most recently opened first";
  EXPECT_EQ(view_.books[1].address, Address(Book(2)));
  EXPECT_EQ(view_.marks, (std::vector<std::string>{"无法更新", "有 2 章更新", "有 2 章更新"}));
  std::vector<MarkKind> kinds;
  for (const ShelfRow& row : commands.Rows()) kinds.push_back(row.mark.kind);
  EXPECT_EQ(kinds, (std::vector<MarkKind>{MarkKind::CheckFailed, MarkKind::NewChapters, MarkKind::NewChapters}))
      << "the list colours the rows with new chapters by these";
  EXPECT_EQ(view_.books[1].latestChapter, Utf8ToGbk(demo::ChapterTitle(Book(2), Book(2).chapterCount + 2)))
      << "the latest chapter as the check found it";
  EXPECT_EQ(WithoutFigures(view_.progress.back()), "检查完毕：3 本书中 2 本有更新，1 本无法更新");
  EXPECT_NE(std::find_if(view_.progress.begin(), view_.progress.end(),
                         [](const std::string& line) { return line.ends_with("（1/3，Esc 停止）"); }),
            view_.progress.end());
  EXPECT_TRUE(view_.messages.empty()) << "a failed book is a mark on its row, not a box";
  EXPECT_LE(server_.ConnectionCount(), static_cast<int>(Lanes)) << "two kept-alive connections at most";

  // Kept for the next time the shelf opens, before any check.
  ReopenLibrary();
  RecordingShelfView later;
  ShelfCheck laterCheck(tasks_.Poster(), budget_, "shelf-test");
  ShelfDownload laterDownload(TheLibrary(), 2, budget_, tasks_.Poster(), "shelf-test");
  ChapterReread laterReread(TheLibrary(), budget_, tasks_.Poster(), "shelf-test");
  ShelfCommands again(later, TheLibrary(), laterCheck, laterDownload, laterReread);
  again.Open();
  ASSERT_TRUE(tasks_.RunUntil([&] { return !later.books.empty(); }, test::TestPatience));
  EXPECT_EQ(later.marks[1], "有 2 章更新");
  EXPECT_EQ(again.Rows()[1].mark.kind, MarkKind::NewChapters);
  again.StopCheck();
}

TEST_F(Shelf, EscStopsTheCheckAndNothingOfItArrivesLater) {
  Read(Book(1));
  Read(Book(2));
  Read(Book(3));
  slowTarget_ = demo::IndexPath(Book(2).id);
  extra_ = 1;
  ShelfCommands commands(view_, TheLibrary(), check_, *download_, *reread_);
  commands.Open();
  // Book 3 and book 1 pass; book 2's index hangs on its lane.
  ASSERT_TRUE(tasks_.RunUntil([&] { return view_.marks.size() == 3 && !view_.marks[0].empty() && !view_.marks[2].empty(); }, test::TestPatience));
  EXPECT_TRUE(commands.Checking());
  commands.StopCheck();
  EXPECT_FALSE(commands.Checking());
  EXPECT_EQ(WithoutFigures(view_.progress.back()), "已停止检查更新（2/3）");
  tasks_.RunFor(std::chrono::milliseconds(300));
  EXPECT_EQ(view_.marks[1], "");
  EXPECT_EQ(commands.Rows()[1].mark.kind, MarkKind::None);
  EXPECT_EQ(WithoutFigures(view_.progress.back()), "已停止检查更新（2/3）");
}

// A host that fails book after book is left alone for the rest of the
// check, whichever way it fails: its other books are marked at once and
// never asked for, and the books of other hosts are checked all the same.
// Five books fail; the other lanes may have been asking for more.
constexpr std::size_t FiveAndTheOtherLanes = FailuresBeforePause + Lanes - 1;
TEST_F(Shelf, AHostThatResetsEveryConnectionIsPausedAfterFiveBooks) {
  ServedPage reset;
  reset.fault = Fault::Reset;
  CheckWithAFailingHost(reset, FiveAndTheOtherLanes);
}

TEST_F(Shelf, AHostThatAnswersEveryBookWithAServerErrorIsPausedAfterFiveBooks) {
  ServedPage error;
  error.status = 500;
  CheckWithAFailingHost(error, FiveAndTheOtherLanes);
}

TEST_F(Shelf, AHostThatCutsOffEveryPageMidwayIsPausedAfterFiveBooks) {
  ServedPage cut;
  cut.body = "<html>a book page cut off in the middle</html>";
  cut.fault = Fault::CloseMidBody;
  CheckWithAFailingHost(cut, FiveAndTheOtherLanes);
}

// A silent host costs one time limit a check, not one per book: it is paused
// once a request has waited its whole time limit, the lanes' first requests
// having waited side by side.
TEST_F(Shelf, AHostThatHangsIsPausedAfterOneTimeLimit) {
  ServedPage hang;
  hang.fault = Fault::DelayHeaders;
  hang.pause = std::chrono::hours(1);
  CheckWithAFailingHost(hang, Lanes);
}

TEST_F(Shelf, OpensTheSelectedBookThroughTheHandOffFilesAndRemovesOnlyAfterAYes) {
  const std::string first = server_.Base() + "/book/1.html", second = server_.Base() + "/book/2.html";
  TheLibrary().AddBook({"T", "L", "A", "U", first});
  TheLibrary().AddBook({"T2", "", "A2", "U2", second});
  Settle();
  ShelfCommands commands(view_, TheLibrary(), check_, *download_, *reread_);
  commands.Open();
  ASSERT_TRUE(tasks_.RunUntil([&] { return view_.books.size() == 2; }, test::TestPatience));
  CheckToTheEnd(commands);

  commands.RowSelected(1);
  commands.OpenSelectedBook();
  EXPECT_EQ(view_.readingWindows, 1);
  EXPECT_EQ(ReadBookFacts(), (BookFacts{"T", "L", "A", "U"}));
  EXPECT_EQ(ReadBookAddress(), first);
  commands.RowSelected(0);
  commands.OpenSelectedBook();
  EXPECT_EQ(view_.messages, std::vector<std::string>{"没有文章列表"});
  EXPECT_EQ(view_.readingWindows, 1);

  // The question comes once the library has counted the book's downloads.
  commands.RemoveSelectedBook();
  ASSERT_TRUE(tasks_.RunUntil([&] { return view_.questions.size() == 1; }, test::TestPatience));
  EXPECT_EQ(view_.questions[0], "确定要把《T2》从书架上删除吗？阅读记录也会一起删除。");
  EXPECT_TRUE(view_.removeQuestions.empty()) << "nothing downloaded to ask about";
  EXPECT_EQ(view_.books.size(), 2u) << "no: nothing removed";
  view_.answer = true;
  commands.RemoveSelectedBook();
  ASSERT_TRUE(tasks_.RunUntil([&] { return view_.books.size() == 1; }, test::TestPatience));
  EXPECT_EQ(view_.books[0].title, "T");
  EXPECT_EQ(InTempLibrary::Shelf().size(), 1u);
}

// A result read from the search window comes first on the shelf once the
// search window is closed.
TEST_F(Shelf, TheFullTextSearchRunsOverTheShelfWhichIsShownAfreshAfterIt) {
  const std::string first = server_.Base() + "/book/1.html", second = server_.Base() + "/book/2.html";
  TheLibrary().AddBook({"T", "L", "A", "U", first});
  TheLibrary().AddBook({"T2", "L2", "A2", "U2", second});
  Settle();
  ShelfCommands commands(view_, TheLibrary(), check_, *download_, *reread_);
  commands.Open();
  CheckToTheEnd(commands);
  ASSERT_EQ(view_.books[0].address, second);

  view_.whileSearching = [&] { TheLibrary().RecordOpened(first, {server_.Base() + "/html/1/1.html", "c"}); };
  const int showings = view_.showings;
  commands.SearchFullText();
  EXPECT_EQ(view_.searchWindows, 1);
  ASSERT_TRUE(tasks_.RunUntil([&] { return view_.showings > showings; }));
  ASSERT_EQ(view_.books.size(), 2u);
  EXPECT_EQ(view_.books[0].address, first);
  EXPECT_EQ(view_.books[0].lastChapterTitle, "c");
}

// Titles and authors are GBK bytes: "娜去" is C4 C8 C8 A5, which holds the
// bytes of "热" (C8 C8) across its two characters, a false match for a plain
// byte search.
TEST_F(Shelf, TheFilterShowsOnlyBooksWhoseTitleOrAuthorHoldsTheWords) {
  const std::string base = server_.Base() + "/book/";
  TheLibrary().AddBook({Utf8ToGbk("剑来"), "", Utf8ToGbk("烽火戏诸侯"), "", base + "1.html"});
  TheLibrary().AddBook({Utf8ToGbk("雪中悍刀行"), "", Utf8ToGbk("烽火戏诸侯"), "", base + "2.html"});
  TheLibrary().AddBook({Utf8ToGbk("斗破苍穹"), "", Utf8ToGbk("天蚕土豆"), "", base + "3.html"});
  TheLibrary().AddBook({Utf8ToGbk("娜去"), "", "Author", "", base + "4.html"});
  TheLibrary().AddBook({"", "", "", "", base + "5.html"});  // known only by its address
  Settle();
  ShelfCommands commands(view_, TheLibrary(), check_, *download_, *reread_);
  commands.Open();
  CheckToTheEnd(commands);
  ASSERT_EQ(view_.books.size(), 5u);

  const auto shown = [&] {
    std::vector<std::string> addresses;
    for (const ShelfBook& book : view_.books) addresses.push_back(book.address.substr(base.size()));
    return addresses;
  };
  const struct {
    std::string words;
    std::vector<std::string> books;  // most recently added first
  } cases[] = {
      {"剑", {"1.html"}},                          // by title
      {"悍刀", {"2.html"}},                        // inside a title
      {"烽火", {"2.html", "1.html"}},              // by author
      {"天蚕土豆", {"3.html"}},                    // a whole author
      {"Auth", {"4.html"}},                        // ASCII
      {"5.html", {"5.html"}},                      // the address stands in for a missing title
      {"热", {}},                                  // only across two characters' bytes
      {"😀", {}},                                  // a character GBK lacks
      {"剑来x", {}},
      {"", {"5.html", "4.html", "3.html", "2.html", "1.html"}},
  };
  for (const auto& c : cases) {
    commands.Filter(c.words);
    EXPECT_EQ(shown(), c.books) << c.words;
    EXPECT_EQ(commands.Rows().size(), c.books.size()) << c.words;
  }
}

TEST_F(Shelf, OpeningAndRemovingActOnTheFilteredRowsAndTheFilterOutlastsARefresh) {
  const std::string base = server_.Base() + "/book/";
  TheLibrary().AddBook({Utf8ToGbk("剑来"), "L1", Utf8ToGbk("烽火戏诸侯"), "", base + "1.html"});
  TheLibrary().AddBook({Utf8ToGbk("斗破苍穹"), "L2", Utf8ToGbk("天蚕土豆"), "", base + "2.html"});
  TheLibrary().AddBook({Utf8ToGbk("雪中悍刀行"), "L3", Utf8ToGbk("烽火戏诸侯"), "", base + "3.html"});
  Settle();
  ShelfCommands commands(view_, TheLibrary(), check_, *download_, *reread_);
  commands.Open();
  CheckToTheEnd(commands);
  ASSERT_EQ(view_.books.size(), 3u);

  commands.RowSelected(1);  // 斗破苍穹
  commands.Filter("烽火");
  EXPECT_EQ(view_.selected, -1) << "the selected book is hidden: nothing is selected";
  // A check while filtered: every book is checked, each answer on its own
  // row (ShowRow puts the book it is given on the row).
  commands.CheckAll();
  CheckToTheEnd(commands);
  EXPECT_EQ(view_.progress.back().rfind("检查完毕：3 本书中", 0), 0u) << view_.progress.back();
  ASSERT_EQ(view_.books.size(), 2u);
  EXPECT_EQ(view_.books[0].address, base + "3.html");
  EXPECT_EQ(view_.books[1].address, base + "1.html");
  commands.RowSelected(1);  // 剑来, below 雪中悍刀行
  const int showings = view_.showings;
  commands.OpenSelectedBook();
  EXPECT_EQ(view_.readingWindows, 1);
  EXPECT_EQ(ReadBookAddress(), base + "1.html");
  ASSERT_TRUE(tasks_.RunUntil([&] { return view_.showings > showings; }, test::TestPatience));
  ASSERT_EQ(view_.books.size(), 2u) << "shown afresh, still filtered";
  EXPECT_EQ(view_.books[1].address, base + "1.html");

  commands.Filter("剑");
  EXPECT_EQ(view_.selected, 0) << "剑来 stays selected on its new row";
  commands.Filter("");
  EXPECT_EQ(view_.selected, 2) << "剑来, last of the whole shelf";
  commands.Filter("剑来");
  EXPECT_EQ(view_.selected, 0);
  view_.answer = true;
  commands.RemoveSelectedBook();
  ASSERT_TRUE(tasks_.RunUntil([&] { return view_.questions.size() == 1; }, test::TestPatience));
  EXPECT_NE(view_.questions[0].find("《剑来》"), std::string::npos) << view_.questions[0];
  EXPECT_TRUE(view_.books.empty());
  EXPECT_EQ(InTempLibrary::Shelf().size(), 2u);
  commands.Filter("");
  EXPECT_EQ(view_.books.size(), 2u) << "the rest of the shelf is still there";
}

// Delete on a book with downloaded chapters says how many there are and asks
// whether they stay: kept, they are still read and found, and the book comes
// back on the shelf, chapters and all, once it is opened again; removed, they
// are gone with it. 取消 changes nothing.
TEST_F(Shelf, DeleteAsksAboutTheDownloadedChaptersAndKeepsThemWhenTold) {
  const std::string base = server_.Base() + "/book/";
  const std::string kept = base + "1.html", removed = base + "2.html";
  const auto chapter = [&](const std::string& book, int k) {
    return ChapterRow{book + "/" + std::to_string(k) + ".html", Utf8ToGbk("第" + std::to_string(k) + "章")};
  };
  const std::string words = "山高水长";
  for (const std::string& book : {kept, removed}) {
    TheLibrary().AddBook({Utf8ToGbk(book == kept ? "留下" : "删掉"), "L", "A", "U", book});
    TheLibrary().RecordIndex(book, book + "/index.html", {chapter(book, 1), chapter(book, 2), chapter(book, 3)});
    TheLibrary().RecordOpened(book, chapter(book, 1));
  }
  Settle();
  {
    LibraryStore store(LibraryFile());
    for (const std::string& book : {kept, removed})
      for (int k = 1; k <= 2; ++k)
        StoreChapterText(store.Db(), book, chapter(book, k), k - 1, Utf8ToGbk("第一行\r\n" + words + "第" + std::to_string(k) + "段"), 1);
  }
  const auto found = [&] {
    FoundChapters result;
    bool done = false;
    TheLibrary().SearchChapters(words, 10, [&](FoundChapters answer) {
      result = std::move(answer);
      done = true;
    });
    EXPECT_TRUE(tasks_.RunUntil([&] { return done; }, test::TestPatience));
    std::vector<std::string> chapters;
    for (const SearchHit& hit : result.hits) {
      EXPECT_TRUE(result.books.contains(hit.bookAddress)) << "every hit comes with its book, to open it";
      chapters.push_back(hit.chapterAddress);
    }
    std::sort(chapters.begin(), chapters.end());
    return chapters;
  };
  ShelfCommands commands(view_, TheLibrary(), check_, *download_, *reread_);
  commands.Open();
  CheckToTheEnd(commands);
  commands.StopCheck();
  ASSERT_EQ(view_.books.size(), 2u);
  const auto select = [&](const std::string& book) {
    for (std::size_t row = 0; row < view_.books.size(); ++row)
      if (view_.books[row].address == book) commands.RowSelected(static_cast<int>(row));
  };
  const auto askedAbout = [&](std::size_t count) {
    return tasks_.RunUntil([&] { return view_.removeQuestions.size() == count; }, test::TestPatience);
  };

  select(kept);
  view_.removeAnswer = ShelfView::RemoveAnswer::Cancel;
  commands.RemoveSelectedBook();
  ASSERT_TRUE(askedAbout(1));
  EXPECT_EQ(view_.removeQuestions[0].rfind("确定要把《留下》从书架上删除吗？阅读记录也会一起删除。\n这本书已下载了 2 章。", 0), 0u)
      << view_.removeQuestions[0];
  EXPECT_NE(view_.removeQuestions[0].find(KeepDownloadsButton), std::string::npos);
  EXPECT_NE(view_.removeQuestions[0].find(RemoveAllButton), std::string::npos);
  EXPECT_TRUE(view_.questions.empty()) << "one question, not two";
  EXPECT_EQ(view_.books.size(), 2u) << "取消: nothing removed";

  view_.removeAnswer = ShelfView::RemoveAnswer::KeepDownloads;
  commands.RemoveSelectedBook();
  ASSERT_TRUE(askedAbout(2));
  ASSERT_EQ(view_.books.size(), 1u);
  EXPECT_EQ(view_.books[0].address, removed);
  EXPECT_EQ(view_.selected, 0) << "the book left on the shelf is selected";
  EXPECT_EQ(InTempLibrary::Shelf().size(), 1u) << "off the shelf in the library too";

  select(removed);
  view_.removeAnswer = ShelfView::RemoveAnswer::RemoveAll;
  commands.RemoveSelectedBook();
  ASSERT_TRUE(askedAbout(3));
  EXPECT_NE(view_.removeQuestions[2].find("《删掉》"), std::string::npos) << view_.removeQuestions[2];
  EXPECT_TRUE(view_.books.empty());
  EXPECT_FALSE(view_.bookCommands) << "no book left to act on";

  EXPECT_EQ(found(), (std::vector<std::string>{chapter(kept, 1).address, chapter(kept, 2).address}))
      << "the kept chapters are still found; the removed ones are not";
  {
    LibraryStore store(LibraryFile());
    EXPECT_EQ(DownloadedChapters(store.Db(), removed).size(), 0u);
    EXPECT_EQ(store.History(kept).downloaded.size(), 2u);
    EXPECT_TRUE(store.History(kept).opened.empty()) << "the reading record went";
    EXPECT_EQ(store.Index(kept).chapters.size(), 3u) << "the index that orders the kept chapters stays";
    EXPECT_EQ(store.RecordCheck(kept, kept + "/index.html", {}), -1) << "off the shelf: not checked";
  }

  // Opened again in the reading window, the book is back with its chapters.
  TheLibrary().AddBook({Utf8ToGbk("留下"), "L", "A", "U", kept});
  const std::vector<ShelfBook> shelf = InTempLibrary::Shelf();
  ASSERT_EQ(shelf.size(), 1u);
  EXPECT_EQ(shelf[0].address, kept);
  EXPECT_EQ(shelf[0].downloadedChapters, 2);
}

}  // namespace
}  // namespace quillmere::testing
