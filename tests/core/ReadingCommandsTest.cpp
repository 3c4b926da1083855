// The reading commands without a window: what they hand the browser, and
// the geometry they ask for, seen through a view that records every call.
#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <memory>

#include <gtest/gtest.h>

#include "core/LibraryFixture.h"
#include "commands/ReadingCommands.h"
#include "sites/BuiltInSite.h"
#include "sites/RulesSite.h"
#include "userfiles/HandOff.h"
#include "library/LibraryChapterSink.h"
#include "text/GbkText.h"

namespace quillmere::testing {
namespace {

// A window that answers every fetch at once with one book page (or the page
// served for the address) and remembers what it was asked to do. While hold
// is set, it keeps the newest load of each kind until Deliver.
class RecordingView : public ReadingView {
 public:
  std::string bookPage;
  std::map<std::string, std::string> pages;
  std::vector<std::string> failing;  // addresses whose fetch fails
  std::vector<ChapterRow> rows;
  std::vector<std::string> fetched, fetchedAhead, opened, shownTexts, titles;
  std::vector<Load> stops;
  std::vector<int> marked;
  std::vector<std::string> messages;
  std::vector<PanePlace> shownPlaces;
  std::int64_t firstShown = 0;  // what the pane says is at its top
  ScreenRect window{100, 50, 1000, 700}, toggle{600, 640, 80, 24}, area{0, 0, 1920, 1050};
  std::vector<ScreenRect> moves;
  bool hold = false;
  std::map<Load, std::pair<std::string, PageArrived>> held;

  void ShowRows(const std::vector<ChapterRow>& shown) override { rows = shown; }
  void SelectRow(int row) override { marked.push_back(row); }
  void RedrawRow(int) override {}
  void RedrawAllRows() override { ++allRedrawn; }
  int allRedrawn = 0;
  void ShowBookFacts(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  void ShowChapterTitle(const std::string& title) override { titles.push_back(title); }
  void ShowChapterText(const std::string& text, PanePlace place) override {
    shownTexts.push_back(text);
    shownPlaces.push_back(place);
  }
  std::int64_t FirstShownCharacter() const override { return firstShown; }
  void ShowOfflineNote() override { ++offlineNotes; }
  void ShowSuspectNote(const std::string& note) override { suspectNotes.push_back(note); }
  std::vector<std::string> suspectNotes;  // every note shown over the pane, empty ones too
  int offlineNotes = 0;
  ScreenRect WindowRect() const override { return window; }
  ScreenRect WorkArea() const override { return area; }
  ScreenRect ToggleButtonRect() const override { return toggle; }
  void MoveWindow(const ScreenRect& rect) override {
    moves.push_back(rect);
    window = rect;
  }
  void SetToggleCaption(const std::string&) override {}
  void Fetch(const std::string& address, Load load, PageArrived done) override {
    fetched.push_back(address);
    if (hold) held[load] = {address, std::move(done)};
    else done(Arrived(address));
  }
  void StopFetch(Load load) override {
    stops.push_back(load);
    held.erase(load);
  }
  // While hold is set, a read-ahead never arrives.
  void FetchAhead(const std::string& address, PageArrived done) override {
    fetchedAhead.push_back(address);
    if (!hold) done(Arrived(address));
  }
  void StopFetchAhead() override {}

  // The held load of that kind arrives, as the site answers it.
  void Deliver(Load load) {
    ASSERT_EQ(held.count(load), 1u) << "no such load under way";
    auto [address, done] = std::move(held[load]);
    held.erase(load);
    done(Arrived(address));
  }
  // Every page comes with this Content-Type header.
  std::string contentType;
  std::optional<ArrivedPage> Arrived(const std::string& address) const {
    const std::optional<std::string> page = Page(address);
    if (!page) return std::nullopt;
    return ArrivedPage(*page, contentType);
  }
  std::optional<std::string> Page(const std::string& address) const {
    if (std::find(failing.begin(), failing.end(), address) != failing.end()) return std::nullopt;
    const auto page = pages.find(address);
    return page == pages.end() ? bookPage : page->second;
  }
  void Message(const std::string& text, BoxIcon) override { messages.push_back(text); }
  bool OpenInBrowser(const std::string& address) override {
    opened.push_back(address);
    return browserStarts;
  }
  bool browserStarts = true;
};

std::string BookPageWithTxt(const std::string& target) {
  return "<li><a class=\"btnlink\" href=\"http://h/i/index.html\">a</a></li>"
         "<li><a class=\"btnlink\" href=\"http://h/add\">b</a></li>"
         "<li><a class=\"btnlink\" href=\"http://h/vote\">c</a></li>"
         "<li><a class=\"btnlink\" href=\"" +
         target + "\">" + Utf8ToGbk("TXT全文下载") + "</a></li>";
}

struct TxtCase {
  const char* name;
  std::string target;
  bool opened;
};

class TxtDownload : public InTempLibrary, public ::testing::WithParamInterface<TxtCase> {};

TEST_P(TxtDownload, HandsOnlyWebAddressesToTheBrowser) {
  std::ofstream("Address.txt", std::ios::binary) << "http://h/book/1.html";
  RecordingView view;
  view.bookPage = BookPageWithTxt(GetParam().target);
  ReadingCommands commands(view, TheLibrary(), BuiltInPages());
  commands.DownloadTxt();
  EXPECT_EQ(view.fetched, std::vector<std::string>{"http://h/book/1.html"});
  EXPECT_EQ(view.opened, GetParam().opened ? std::vector<std::string>{GetParam().target} : std::vector<std::string>{});
  if (GetParam().opened) {
    EXPECT_TRUE(view.messages.empty());
  } else {
    ASSERT_EQ(view.messages.size(), 1u) << "an address kept from the browser is never a silent dead end";
    EXPECT_NE(view.messages[0].find("不是网页地址"), std::string::npos);
    EXPECT_NE(view.messages[0].find(GetParam().target), std::string::npos);
  }
}

class TxtDownloadWithoutBrowser : public InTempLibrary {};

TEST_F(TxtDownloadWithoutBrowser, SaysSoAndShowsTheAddressAsTheBrowserWouldGetIt) {
  std::ofstream("Address.txt", std::ios::binary) << "http://h/book/1.html";
  RecordingView view;
  view.browserStarts = false;
  view.bookPage = BookPageWithTxt("http://h/" + Utf8ToGbk("全文") + ".txt");
  ReadingCommands commands(view, TheLibrary(), BuiltInPages());
  commands.DownloadTxt();
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_NE(view.messages[0].find("无法启动浏览器"), std::string::npos);
  EXPECT_NE(view.messages[0].find("http://h/%C8%AB%CE%C4.txt"), std::string::npos) << view.messages[0];
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, TxtDownload,
    ::testing::Values(TxtCase{"Http", "http://h/modules/article/txtarticle.php?id=1", true},
                      TxtCase{"Https", "https://h/book.txt", true},
                      TxtCase{"SchemeInCapitals", "HTTP://h/book.txt", true},
                      TxtCase{"File", "file:///etc/passwd", false},
                      TxtCase{"Script", "javascript:alert(1)", false},
                      TxtCase{"Ftp", "ftp://h/book.txt", false},
                      TxtCase{"Relative", "/modules/article/txtarticle.php?id=1", false},
                      TxtCase{"HttpWithoutSlashes", "http:book.txt", false},
                      TxtCase{"Program", "xterm -e sh", false},
                      TxtCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<TxtCase>& info) { return std::string(info.param.name); });

std::string ChapterPage(const std::string& text) {
  return "<div id=\"centercont\">" + text + "</div>";
}

const std::vector<ChapterRow> ThreeChapters = {
    {"http://h/i/1.html", "one"}, {"http://h/i/2.html", "two"}, {"http://h/i/3.html", "three"}};

// A book of three chapters behind Address.txt, each chapter's page served.
void ServeThreeChapterBook(RecordingView& view) {
  std::ofstream("Address.txt", std::ios::binary) << "http://h/book/1.html";
  view.bookPage = "<li><a class=\"btnlink\" href=\"http://h/i/index.html\">a</a></li>";
  view.pages["http://h/i/index.html"] =
      "<table><td class=\"ccss\"><a href=\"1.html\">one</a></td><td class=\"ccss\"><a href=\"2.html\">two</a></td>"
      "<td class=\"ccss\"><a href=\"3.html\">three</a></td>";
  for (const ChapterRow& row : ThreeChapters) view.pages[row.address] = ChapterPage("text " + row.title);
}

// Once a chapter is shown the next one is fetched ahead; 下一页 then shows it
// without a fetch of its own, and the one after is fetched ahead in turn.
class ReadAhead : public InTempLibrary {};

TEST_F(ReadAhead, NextChapterIsTheOneFetchedAhead) {
  RecordingView view;
  ServeThreeChapterBook(view);
  ReadingCommands commands(view, TheLibrary(), BuiltInPages());
  commands.ViewIndex();
  ASSERT_EQ(view.rows, ThreeChapters);
  view.fetched.clear();
  commands.MarkRow(0);
  commands.OpenSelectedChapter();
  EXPECT_EQ(view.fetched, std::vector<std::string>{"http://h/i/1.html"});
  EXPECT_EQ(view.fetchedAhead, std::vector<std::string>{"http://h/i/2.html"});

  commands.GoToNextChapter();
  EXPECT_EQ(commands.CurrentChapter(), 1);
  EXPECT_EQ(view.fetched, std::vector<std::string>{"http://h/i/1.html"}) << "the chapter fetched ahead is not asked again";
  EXPECT_EQ(view.fetchedAhead, (std::vector<std::string>{"http://h/i/2.html", "http://h/i/3.html"}));
  ASSERT_EQ(view.shownTexts.size(), 2u);
  EXPECT_NE(view.shownTexts[1].find("text two"), std::string::npos);

  commands.GoToNextChapter();
  EXPECT_EQ(commands.CurrentChapter(), 2);
  EXPECT_EQ(view.fetchedAhead.size(), 2u) << "nothing after the last chapter";
  commands.GoToPreviousChapter();
  EXPECT_EQ(view.fetched, (std::vector<std::string>{"http://h/i/1.html", "http://h/i/2.html"}))
      << "only the next chapter is fetched ahead";
}

// A window opened at a chapter (a full-text search result) loads the index
// as 在线阅读 does and opens that chapter; one the index no longer lists is
// said, and an index that could not be loaded opens nothing.
class OpeningAtAChapter : public InTempLibrary {};

TEST_F(OpeningAtAChapter, OpensTheChapterWithThatAddressOnceTheIndexIsThere) {
  RecordingView view;
  ServeThreeChapterBook(view);
  ReadingCommands commands(view, TheLibrary(), BuiltInPages());
  commands.CollapseToToggleButton();
  commands.OpenChapterAt("http://h/i/2.html");
  EXPECT_EQ(view.fetched,
            (std::vector<std::string>{"http://h/book/1.html", "http://h/i/index.html", "http://h/i/2.html"}));
  EXPECT_EQ(commands.RowCount(), 3);
  EXPECT_EQ(commands.CurrentChapter(), 1);
  EXPECT_EQ(view.marked, std::vector<int>{1}) << "its row selected, as the place to read on from";
  ASSERT_EQ(view.shownTexts.size(), 1u);
  EXPECT_NE(view.shownTexts[0].find("text two"), std::string::npos);
  EXPECT_FALSE(commands.Collapsed()) << "the reading pane is opened to show it";
  EXPECT_EQ(view.fetchedAhead, std::vector<std::string>{"http://h/i/3.html"});
  EXPECT_TRUE(view.messages.empty());
  Settle();
  EXPECT_TRUE(commands.WasOpened(ThreeChapters[1]));
}

TEST_F(OpeningAtAChapter, AChapterTheIndexNoLongerListsIsSaid) {
  RecordingView view;
  ServeThreeChapterBook(view);
  ReadingCommands commands(view, TheLibrary(), BuiltInPages());
  commands.OpenChapterAt("http://h/i/9.html");
  EXPECT_EQ(commands.RowCount(), 3) << "the index is shown all the same";
  EXPECT_EQ(commands.CurrentChapter(), -1);
  EXPECT_TRUE(view.shownTexts.empty());
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0], "这本书的目录里已经没有这一章了：\nhttp://h/i/9.html");

  RecordingView failing;
  ServeThreeChapterBook(failing);
  failing.failing.push_back("http://h/i/index.html");
  ReadingCommands again(failing, TheLibrary(), BuiltInPages());
  again.OpenChapterAt("http://h/i/2.html");
  EXPECT_EQ(again.RowCount(), 0);
  EXPECT_TRUE(failing.messages.empty()) << "the failed fetch has said so in its own boxes";
  EXPECT_EQ(failing.fetched.size(), 2u) << "no chapter asked for";
}

// Each page of the reading window's road that arrives without its layout's
// mark gives one box naming it, and the command ends there as after a failed
// fetch; pages in the layout that are merely empty say nothing of it.
class ChangedSite : public InTempLibrary {
 protected:
  void SetUp() override {
    InTempLibrary::SetUp();
    std::ofstream("Address.txt", std::ios::binary) << "http://h/book/1.html";
    commands_ = std::make_unique<ReadingCommands>(view_, TheLibrary(), BuiltInPages());
  }
  void TearDown() override {
    commands_.reset();
    InTempLibrary::TearDown();
  }
  RecordingView view_;
  std::unique_ptr<ReadingCommands> commands_;
};

const std::string IndexLink = "<li><a class=\"btnlink\" href=\"http://h/i/index.html\">a</a></li>";
const std::string IndexWithOneChapter = "<table><td class=\"ccss\"><a href=\"1.html\">one</a></td></table>";

TEST_F(ChangedSite, BookPageWithoutTheIndexLinkFetchesNoIndex) {
  view_.bookPage = "<div><a href=\"http://h/i/index.html\">read</a></div>";
  commands_->ReadOnline();
  EXPECT_EQ(view_.fetched, std::vector<std::string>{"http://h/book/1.html"});
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_NE(view_.messages[0].find("书页"), std::string::npos);
  EXPECT_NE(view_.messages[0].find("目录链接“<li><a class=\"btnlink\" href=\"”"), std::string::npos) << view_.messages[0];
  EXPECT_TRUE(commands_->Collapsed());

  view_.messages.clear();
  commands_->DownloadTxt();
  ASSERT_EQ(view_.messages.size(), 1u) << "no claim that the book has no download";
  EXPECT_NE(view_.messages[0].find("目录链接"), std::string::npos);
}

// The index is read by its chapter cells alone: a page without any is the
// index of a book without chapters, whatever else it holds.
TEST_F(ChangedSite, IndexWithoutChapterCellsIsAnEmptyList) {
  view_.bookPage = IndexLink;
  for (const std::string page : {"<ul><li><a href=\"1.html\">one</a></li></ul>", "<table id=\"at\"></table>"}) {
    view_.pages["http://h/i/index.html"] = page;
    commands_->ViewIndex();
    EXPECT_EQ(commands_->RowCount(), 0) << page;
    EXPECT_TRUE(view_.messages.empty()) << page << ": " << view_.messages.front();
  }
}

TEST_F(ChangedSite, ChapterWithoutTheTextStartKeepsTheTextShown) {
  view_.bookPage = IndexLink;
  view_.pages["http://h/i/index.html"] = IndexWithOneChapter;
  view_.pages["http://h/i/1.html"] = "<div id=\"content\">words</div>";
  commands_->ReadOnline();
  EXPECT_TRUE(view_.shownTexts.empty());
  EXPECT_EQ(commands_->CurrentChapter(), -1);
  EXPECT_FALSE(commands_->WasOpened(commands_->Row(0)));
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_NE(view_.messages[0].find("章节页"), std::string::npos);
  EXPECT_NE(view_.messages[0].find("正文开始标记“<div id=\"centercont\">”"), std::string::npos) << view_.messages[0];
}

// Where the reader left off: a later window over the same book marks the
// chapter last opened, opens nothing, and knows which chapters were read.
class PickingUp : public InTempLibrary {};

TEST_F(PickingUp, TheIndexShownAgainMarksTheChapterLastOpened) {
  RecordingView view;
  ServeThreeChapterBook(view);
  {
    ReadingCommands commands(view, TheLibrary(), BuiltInPages());
    commands.ViewIndex();
    Settle();
    ASSERT_EQ(commands.RowCount(), 3);
    EXPECT_TRUE(view.marked.empty()) << "a book never read marks nothing";
    commands.MarkRow(1);
    commands.OpenSelectedChapter();
    EXPECT_TRUE(commands.WasOpened(ThreeChapters[1]));
    EXPECT_FALSE(commands.WasOpened(ThreeChapters[0]));
  }
  view.fetched.clear();
  ReopenLibrary();  // as after a restart: all of it from the file
  ReadingCommands commands(view, TheLibrary(), BuiltInPages());
  commands.ViewIndex();
  EXPECT_TRUE(view.marked.empty()) << "the history is still on its way: nothing waits for it";
  Settle();
  EXPECT_EQ(view.marked, std::vector<int>{1});
  EXPECT_GT(view.allRedrawn, 0) << "rows drawn before the history came are drawn again";
  EXPECT_EQ(commands.CurrentChapter(), -1) << "nothing is opened until the user says so";
  EXPECT_EQ(view.fetched.size(), 2u) << "the book page and the index, no chapter";
  EXPECT_TRUE(commands.WasOpened(ThreeChapters[1]));
}

// Loads by purpose, on a slow site: none stops another but a newer one of its
// own kind, and the chapter title always goes with the text.
class SeparateLoads : public InTempLibrary {
 protected:
  void SetUp() override {
    InTempLibrary::SetUp();
    ServeThreeChapterBook(view_);
    commands_.emplace(view_, TheLibrary(), BuiltInPages());
    view_.pages["http://h/book/1.html"] = BookPageWithTxt("http://h/1.txt");
    commands_->ViewIndex();
    commands_->MarkRow(0);
    commands_->OpenSelectedChapter();
    view_.fetched.clear();
    view_.titles.clear();
    view_.hold = true;
  }

  RecordingView view_;
  std::optional<ReadingCommands> commands_;
};

TEST_F(SeparateLoads, TxtWhileAChapterLoadsKeepsTheChapterLoad) {
  commands_->GoToNextChapter();  // chapter 2 was read ahead: shown at once
  commands_->GoToNextChapter();  // chapter 3 is fetched
  commands_->DownloadTxt();
  EXPECT_EQ(view_.held.size(), 2u) << "the TXT book page and chapter 3 both on their way";
  view_.Deliver(Load::TxtBookPage);
  EXPECT_EQ(view_.opened, std::vector<std::string>{"http://h/1.txt"});
  view_.Deliver(Load::Chapter);
  EXPECT_EQ(commands_->CurrentChapter(), 2);
  EXPECT_NE(view_.shownTexts.back().find("text three"), std::string::npos);
}

TEST_F(SeparateLoads, StoppingPutsBackTheTitleOfTheChapterShown) {
  commands_->GoToNextChapter();
  commands_->GoToNextChapter();
  EXPECT_EQ(view_.titles.back(), "three");
  EXPECT_TRUE(commands_->Loading());
  EXPECT_TRUE(commands_->StopLoads());
  EXPECT_EQ(view_.titles.back(), "two") << "the title of the chapter the pane shows";
  EXPECT_TRUE(view_.held.empty());
  EXPECT_EQ(commands_->CurrentChapter(), 1);
  EXPECT_FALSE(commands_->StopLoads()) << "nothing is loading any more";
}

TEST_F(SeparateLoads, AFailedChapterLeavesItsTitleWithTheTextBefore) {
  view_.failing.push_back("http://h/i/3.html");
  commands_->GoToNextChapter();
  commands_->GoToNextChapter();
  view_.Deliver(Load::Chapter);
  EXPECT_EQ(commands_->CurrentChapter(), 1);
  EXPECT_EQ(view_.titles.back(), "three");
  commands_->StopLoads();
  EXPECT_EQ(view_.titles.back(), "three") << "the title names the chapter that could not be read";
}

// A step given while a chapter the user asked for is on its way goes from
// that chapter, not from the one still shown.
TEST_F(SeparateLoads, PreviousDuringAChapterLoadStepsFromTheChapterAskedFor) {
  commands_->MarkRow(2);
  commands_->OpenSelectedChapter();  // chapter 3 on its way, chapter 1 shown
  commands_->GoToPreviousChapter();
  EXPECT_TRUE(view_.messages.empty()) << view_.messages.front();
  EXPECT_EQ(commands_->CurrentChapter(), 1) << "chapter 2, read ahead, is shown at once";
  EXPECT_TRUE(view_.held.empty()) << "the chapter asked for before is superseded";
}

TEST_F(SeparateLoads, NextDuringALoadOfTheLastChapterSaysItIsTheLastAndKeepsTheLoad) {
  commands_->MarkRow(2);
  commands_->OpenSelectedChapter();
  commands_->GoToNextChapter();
  EXPECT_EQ(view_.messages, std::vector<std::string>{"已经是最后一页了"});
  view_.Deliver(Load::Chapter);
  EXPECT_EQ(commands_->CurrentChapter(), 2);
  EXPECT_NE(view_.shownTexts.back().find("text three"), std::string::npos);
}

// 查看目录 and 在线阅读 while the index loads join that load: nothing is
// fetched again, and 在线阅读's first chapter is read once the index is in.
class IndexWhileLoading : public InTempLibrary {
 protected:
  void SetUp() override {
    InTempLibrary::SetUp();
    ServeThreeChapterBook(view_);
    view_.hold = true;
    commands_.emplace(view_, TheLibrary(), BuiltInPages());
  }

  // The book page, then the index, as the site answers them.
  void DeliverIndex() {
    view_.Deliver(Load::Index);
    view_.Deliver(Load::Index);
  }

  RecordingView view_;
  std::optional<ReadingCommands> commands_;
};

TEST_F(IndexWhileLoading, EitherCommandJoinsTheLoadAndTheFirstChapterIsReadIfEitherWasReadOnline) {
  const std::vector<std::vector<void (ReadingCommands::*)()>> orders = {
      {&ReadingCommands::ReadOnline, &ReadingCommands::ViewIndex},
      {&ReadingCommands::ReadOnline, &ReadingCommands::ReadOnline},
      {&ReadingCommands::ViewIndex, &ReadingCommands::ReadOnline},
  };
  for (std::size_t order = 0; order < orders.size(); ++order) {
    SCOPED_TRACE(order);
    commands_.emplace(view_, TheLibrary(), BuiltInPages());
    view_.fetched.clear();
    for (const auto command : orders[order]) ((*commands_).*command)();
    EXPECT_EQ(view_.fetched, std::vector<std::string>{"http://h/book/1.html"}) << "one load, joined";
    DeliverIndex();
    ASSERT_EQ(commands_->RowCount(), 3);
    view_.Deliver(Load::Chapter);
    EXPECT_EQ(commands_->CurrentChapter(), 0);
    EXPECT_FALSE(commands_->Collapsed());
    EXPECT_TRUE(view_.messages.empty()) << view_.messages.front();
  }
}

TEST_F(IndexWhileLoading, ViewIndexTwiceReadsNoChapter) {
  commands_->ViewIndex();
  commands_->ViewIndex();
  EXPECT_EQ(view_.fetched.size(), 1u);
  DeliverIndex();
  EXPECT_EQ(commands_->RowCount(), 3);
  EXPECT_EQ(commands_->CurrentChapter(), -1);
  EXPECT_TRUE(view_.held.empty());
}

TEST_F(IndexWhileLoading, EscForgetsWhatTheLoadWasToDo) {
  commands_->ReadOnline();
  commands_->StopLoads();
  commands_->ViewIndex();
  DeliverIndex();
  EXPECT_EQ(commands_->RowCount(), 3);
  EXPECT_EQ(commands_->CurrentChapter(), -1) << "only 查看目录 was asked since Esc";
  EXPECT_TRUE(view_.held.empty());
}

// An index page that lists no chapters never takes the place of the stored
// index of a book with downloaded chapters: those are listed from the
// library, with a word why, and the stored index stays.
class EmptySiteIndex : public InTempLibrary {};

TEST_F(EmptySiteIndex, ABookWithDownloadsIsListedFromTheLibraryAndItsIndexKept) {
  RecordingView view;
  ServeThreeChapterBook(view);
  {
    ReadingCommands first(view, TheLibrary(), BuiltInPages());
    first.ViewIndex();
    Settle();
  }
  {
    LibraryChapterSink sink(LibraryFile(), "http://h/book/1.html", ThreeChapters);
    ASSERT_EQ(sink.StoreText(ThreeChapters[1], "stored two", false), std::nullopt);
  }
  view.pages["http://h/i/index.html"] = "<html><body>maintenance</body></html>";
  ReadingCommands commands(view, TheLibrary(), BuiltInPages());
  commands.ViewIndex();
  Settle();
  EXPECT_EQ(commands.Rows(), ThreeChapters);
  EXPECT_EQ(view.offlineNotes, 1);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_NE(view.messages[0].find("没有列出章节"), std::string::npos) << view.messages[0];

  StoredIndex stored;
  TheLibrary().LoadIndex("http://h/book/1.html", [&stored](StoredIndex index) { stored = std::move(index); });
  Settle();
  EXPECT_EQ(stored.chapters, ThreeChapters);
}

TEST_F(EmptySiteIndex, ABookWithoutDownloadsShowsAnEmptyListWithoutAWord) {
  RecordingView view;
  ServeThreeChapterBook(view);
  view.pages["http://h/i/index.html"] = "<html><body>maintenance</body></html>";
  ReadingCommands commands(view, TheLibrary(), BuiltInPages());
  commands.ReadOnline();
  Settle();
  EXPECT_EQ(commands.RowCount(), 0);
  EXPECT_TRUE(commands.Collapsed());
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(view.offlineNotes, 0);
}

class ReadingGeometry : public InTempLibrary {};

TEST_F(ReadingGeometry, CollapseEndsAtTheToggleButtonThenWidthsAreFixed) {
  RecordingView view;
  ReadingCommands commands(view, TheLibrary(), BuiltInPages());
  commands.CollapseToToggleButton();
  EXPECT_EQ(view.window, (ScreenRect{100, 50, 580, 700}));
  EXPECT_TRUE(commands.Collapsed());
  commands.TogglePane();
  EXPECT_EQ(view.window, (ScreenRect{100, 50, 1155, 700}));
  commands.TogglePane();
  EXPECT_EQ(view.window, (ScreenRect{100, 50, 660, 700}));
  EXPECT_EQ(view.moves.size(), 3u);
}

// Widening keeps the left edge where it is while the window fits the work
// area; otherwise the window moves left just enough (never past the area's
// left edge), and it is never wider than the area.
struct WideningCase {
  const char* name;
  ScreenRect area, before, expanded;
};

class WideningWithinTheWorkArea : public ReadingGeometry, public ::testing::WithParamInterface<WideningCase> {};

TEST_P(WideningWithinTheWorkArea, ExpandsTowardTheRoomThereIs) {
  RecordingView view;
  view.area = GetParam().area;
  view.window = GetParam().before;
  ReadingCommands commands(view, TheLibrary(), BuiltInPages());
  commands.TogglePane();
  EXPECT_EQ(view.window, GetParam().expanded);
  // Closing the pane keeps the left edge the expansion chose.
  commands.TogglePane();
  EXPECT_EQ(view.window, (ScreenRect{GetParam().expanded.x, GetParam().expanded.y, 660, GetParam().expanded.height}));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WideningWithinTheWorkArea,
    ::testing::Values(
        WideningCase{"LargeScreenKeepsTheLeftEdge", {0, 0, 1920, 1050}, {300, 40, 660, 700}, {300, 40, 1155, 700}},
        WideningCase{"FitsExactly", {0, 0, 1366, 740}, {211, 40, 660, 700}, {211, 40, 1155, 700}},
        WideningCase{"NearTheRightEdgeMovesLeft", {0, 0, 1366, 740}, {600, 20, 660, 700}, {211, 20, 1155, 700}},
        WideningCase{"AreaWithAPanelOnTheLeft", {60, 0, 1306, 740}, {700, 20, 660, 700}, {211, 20, 1155, 700}},
        WideningCase{"NarrowScreenTakesItsWidth", {0, 0, 1024, 740}, {300, 20, 660, 700}, {0, 20, 1024, 700}}),
    [](const auto& info) { return std::string(info.param.name); });

// A chapter kept by a download with a suspect text is shown with the note;
// 重新下载 asks the site again, and its trusted text then takes the suspect
// one's place in the library, the note gone. A block page fetched from the
// site is shown with the note too, and one read ahead is not kept.
class SuspectChapterShown : public InTempLibrary {};

TEST_F(SuspectChapterShown, IsShownWithTheNoteAndRedownloadKeepsTheTrustedTextInItsPlace) {
  RecordingView view;
  ServeThreeChapterBook(view);
  const std::string blocked = "\xB7\xC3\xCE\xCA\xCC\xAB\xC6\xB5\xB7\xB1";  // 访问太频繁
  {
    ReadingCommands first(view, TheLibrary(), BuiltInPages());
    first.ViewIndex();
    Settle();
    LibraryChapterSink sink(LibraryFile(), "http://h/book/1.html", ThreeChapters);
    ASSERT_EQ(sink.StoreText(ThreeChapters[0], blocked, true), std::nullopt);
  }
  view.pages[ThreeChapters[1].address] = ChapterPage(blocked);
  ReadingCommands commands(view, TheLibrary(), BuiltInPages());
  commands.ViewIndex();
  Settle();
  commands.MarkRow(0);
  commands.OpenSelectedChapter();
  Settle();
  ASSERT_EQ(view.shownTexts.size(), 1u);
  EXPECT_EQ(view.shownTexts.back(), blocked) << "the library's text";
  ASSERT_FALSE(view.suspectNotes.empty());
  EXPECT_EQ(view.suspectNotes.back(), SuspectChapterNote);
  EXPECT_EQ(view.fetchedAhead, std::vector<std::string>{ThreeChapters[1].address});

  view.fetched.clear();
  commands.RedownloadChapter();
  Settle();
  EXPECT_EQ(view.fetched, std::vector<std::string>{ThreeChapters[0].address});
  EXPECT_NE(view.shownTexts.back().find("text one"), std::string::npos);
  EXPECT_EQ(view.suspectNotes.back(), "");
  std::optional<std::string> kept;
  TheLibrary().LoadChapterText("http://h/book/1.html", ThreeChapters[0].address,
                               [&kept](std::optional<std::string> text) { kept = std::move(text); });
  Settle();
  ASSERT_TRUE(kept);
  EXPECT_NE(kept->find("text one"), std::string::npos);

  // The next chapter's block page, read ahead, is not kept: 下一页 asks again.
  view.fetched.clear();
  commands.GoToNextChapter();
  Settle();
  EXPECT_EQ(view.fetched, std::vector<std::string>{ThreeChapters[1].address});
  EXPECT_EQ(view.suspectNotes.back(), SuspectChapterNote);
  commands.RedownloadChapter();
  EXPECT_EQ(view.fetched.size(), 2u) << "asked again";
}

// --- reading on across chapters, and the exact place ---------------------------------

using Kind = PanePlace::Kind;

class ReadingOn : public InTempLibrary {
 protected:
  // The three-chapter book listed, nothing read yet.
  void ListBook() {
    ServeThreeChapterBook(view_);
    commands_.ViewIndex();
    ASSERT_EQ(commands_.RowCount(), 3);
  }
  void Open(int row) {
    commands_.MarkRow(row);
    commands_.OpenSelectedChapter();
  }
  RecordingView view_;
  ReadingCommands commands_{view_, TheLibrary(), BuiltInPages()};
};

// Only once the list is there and a chapter is shown: before that the keys
// only scroll, whatever the pane holds.
TEST_F(ReadingOn, NeedsTheListAndAChapterShown) {
  commands_.ReadOnFromEnd();
  commands_.ReadBackFromTop();
  ListBook();
  view_.fetched.clear();
  commands_.ReadOnFromEnd();
  commands_.ReadBackFromTop();
  EXPECT_TRUE(view_.fetched.empty());
  EXPECT_TRUE(view_.shownTexts.empty());
  EXPECT_TRUE(view_.messages.empty());
}

TEST_F(ReadingOn, GoesOnAtTheTopAndBackAtTheEndNeverPastTheBook) {
  ListBook();
  Open(0);
  commands_.ReadOnFromEnd();
  EXPECT_EQ(commands_.CurrentChapter(), 1);
  commands_.ReadOnFromEnd();
  EXPECT_EQ(commands_.CurrentChapter(), 2);
  commands_.ReadOnFromEnd();
  EXPECT_EQ(commands_.CurrentChapter(), 2);
  EXPECT_EQ(view_.messages, std::vector<std::string>{"已经是最后一页了"});
  commands_.ReadBackFromTop();
  commands_.ReadBackFromTop();
  EXPECT_EQ(commands_.CurrentChapter(), 0);
  commands_.ReadBackFromTop();
  EXPECT_EQ(view_.messages, (std::vector<std::string>{"已经是最后一页了", "已经是首页了"}));
  ASSERT_EQ(view_.shownTexts.size(), 5u);
  EXPECT_NE(view_.shownTexts[3].find("text two"), std::string::npos);
  std::vector<Kind> kinds;
  for (const PanePlace& place : view_.shownPlaces) kinds.push_back(place.kind);
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Top, Kind::Top, Kind::Top, Kind::End, Kind::End}));
}

// The book's last chapter opens where it was left: again in this window,
// and in a later one over the library reopened; another chapter opens at
// its top and becomes the one whose place is kept.
TEST_F(ReadingOn, TheLastChapterOpensAtThePlaceLeft) {
  ListBook();
  Open(1);
  view_.firstShown = 1234;
  Open(1);
  ASSERT_EQ(view_.shownPlaces.size(), 2u);
  EXPECT_EQ(view_.shownPlaces[0], (PanePlace{Kind::Top, 0}));
  EXPECT_EQ(view_.shownPlaces[1], (PanePlace{Kind::At, 1234}));
  view_.firstShown = 777;
  commands_.KeepPlace();  // the window closes
  Settle();

  ReopenLibrary();
  RecordingView later;
  ServeThreeChapterBook(later);
  ReadingCommands again(later, TheLibrary(), BuiltInPages());
  again.ViewIndex();
  Settle();
  again.MarkRow(1);
  again.OpenSelectedChapter();
  ASSERT_EQ(later.shownPlaces.size(), 1u);
  EXPECT_EQ(later.shownPlaces[0], (PanePlace{Kind::At, 777}));

  later.firstShown = 50;
  again.GoToNextChapter();
  EXPECT_EQ(later.shownPlaces.back(), (PanePlace{Kind::Top, 0}));
  later.firstShown = 0;
  again.GoToPreviousChapter();
  EXPECT_EQ(later.shownPlaces.back(), (PanePlace{Kind::Top, 0})) << "no longer the last chapter";
}

// A site read by its rules whose file names no charset, and whose pages
// name theirs only in the HTTP header: the book page that lists its
// chapters, and a chapter, are read in that charset.
class RulesSiteReading : public InTempLibrary {};

TEST_F(RulesSiteReading, PagesAreReadInTheCharsetTheirHeaderNames) {
  auto parsed = ParseRulesFile("gbk.json", R"({"name": "g", "base": "http://g.example",
      "index": {"item": "//ul/li/a", "chapter": "@href"}, "chapter": {"text": "//div[@id='text']"}})");
  ASSERT_TRUE(std::holds_alternative<SiteRules>(parsed));
  const RulesSite site(std::get<SiteRules>(std::move(parsed)));
  for (const std::string& header : {std::string("text/html; charset=gbk"), std::string()}) {
    RecordingView view;
    view.contentType = header;
    view.bookPage = "<ul><li><a href=\"1.html\">" + Utf8ToGbk("第一章") + "</a></li></ul>";
    view.pages["http://g.example/b/1.html"] = "<div id=\"text\">" + Utf8ToGbk("正文在这里") + "</div>";
    WriteHandOffFiles({"t", "l", "a", "u", "http://g.example/b/"});
    ReadingCommands commands(view, TheLibrary(), site);
    commands.ReadOnline();
    Settle();
    ASSERT_EQ(view.shownTexts.size(), 1u) << header;
    if (header.empty()) {
      EXPECT_NE(GbkToUtf8(view.shownTexts[0]), "正文在这里") << "read as UTF-8 without the header";
    } else {
      EXPECT_EQ(GbkToUtf8(commands.Rows().at(0).title), "第一章");
      EXPECT_EQ(GbkToUtf8(view.shownTexts[0]), "正文在这里");
    }
  }
}

}  // namespace
}  // namespace quillmere::testing
