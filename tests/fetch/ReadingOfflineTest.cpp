// The reading commands with chapters downloaded into a real library file and
// a real site on the loopback address that can be stopped: what is in the
// library is read from there without a request, what is not is fetched, and
// a site that cannot be reached leaves the downloaded chapters readable.
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/ReadingCommands.h"
#include "sites/BuiltInSite.h"
#include "core/LibraryFixture.h"
#include "library/ChapterTexts.h"
#include "site/BackgroundFetcher.h"
#include "support/LoopbackServer.h"

namespace quillmere::testing {
namespace {

constexpr const char* FailureText = "network failure";

// A window whose loads go to the site through real background fetchers, one
// for each kind and one for read-ahead, answering on the test's thread; a
// failed load shows its two boxes before done hears nullopt.
class SiteView : public ReadingView {
 public:
  explicit SiteView(test::PostedTasks& tasks) : tasks_(tasks) {}

  std::vector<ChapterRow> rows;
  std::vector<std::string> texts, titles, messages;
  int offlineNotes = 0;

  void ShowRows(const std::vector<ChapterRow>& shown) override { rows = shown; }
  void SelectRow(int) override {}
  void RedrawRow(int) override {}
  void RedrawAllRows() override {}
  void ShowBookFacts(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  void ShowChapterTitle(const std::string& title) override { titles.push_back(title); }
  void ShowChapterText(const std::string& text, PanePlace) override { texts.push_back(text); }
  std::int64_t FirstShownCharacter() const override { return 0; }
  void ShowOfflineNote() override { ++offlineNotes; }
  void ShowSuspectNote(const std::string& note) override { suspectNotes.push_back(note); }
  std::vector<std::string> suspectNotes;  // every note shown over the pane, empty ones too
  ScreenRect WindowRect() const override { return {}; }
  ScreenRect WorkArea() const override { return {0, 0, 1920, 1080}; }
  ScreenRect ToggleButtonRect() const override { return {}; }
  void MoveWindow(const ScreenRect&) override {}
  void SetToggleCaption(const std::string&) override {}
  void Fetch(const std::string& address, Load load, PageArrived done) override {
    fetchers_.at(load).Start(address, "offline-test", [this, done = std::move(done)](FetchResult result) {
      if (!result.ok) {
        messages.push_back(result.errorText);
        messages.push_back(FailureText);
      }
      done(result.ok ? std::optional<std::string>(std::move(result.pageText)) : std::nullopt);
    });
  }
  void StopFetch(Load load) override { fetchers_.at(load).Cancel(); }
  void FetchAhead(const std::string& address, PageArrived done) override {
    aheadDone_ = false;
    ahead_.Start(address, "offline-test", [this, done = std::move(done)](FetchResult result) {
      aheadDone_ = true;
      done(result.ok ? std::optional<std::string>(std::move(result.pageText)) : std::nullopt);
    });
  }
  void StopFetchAhead() override { ahead_.Cancel(); }
  void Message(const std::string& text, BoxIcon) override { messages.push_back(text); }
  bool OpenInBrowser(const std::string&) override { return false; }

  bool AheadArrived() const { return aheadDone_; }

 private:
  test::PostedTasks& tasks_;
  std::map<Load, BackgroundFetcher> fetchers_ = [this] {
    std::map<Load, BackgroundFetcher> fetchers;
    for (Load load : {Load::Index, Load::Chapter, Load::TxtBookPage}) fetchers.try_emplace(load, tasks_.Poster());
    return fetchers;
  }();
  BackgroundFetcher ahead_{tasks_.Poster()};
  bool aheadDone_ = false;
};

ServedPage Html(std::string body) {
  ServedPage page;
  page.body = std::move(body);
  return page;
}

std::string ChapterPage(const std::string& text) { return "<div id=\"centercont\">" + text + "</div>"; }

class ReadingOffline : public InTempLibrary {
 protected:
  void SetUp() override {
    InTempLibrary::SetUp();
    server_.emplace();
    base_ = server_->Base();
    book_ = base_ + "/book/1.html";
    std::ofstream("Address.txt", std::ios::binary) << book_;
    server_->Serve("/book/1.html", Html("<li><a class=\"btnlink\" href=\"" + base_ + "/i/index.html\">a</a></li>"));
    server_->Serve("/i/index.html", Html("<table><td class=\"ccss\"><a href=\"1.html\">one</a></td>"
                                             "<td class=\"ccss\"><a href=\"2.html\">two</a></td>"
                                             "<td class=\"ccss\"><a href=\"3.html\">three</a></td></table>"));
    for (int k = 1; k <= 3; ++k) {
      chapters_.push_back({Chapter(k), std::vector<const char*>{"one", "two", "three"}[k - 1]});
      server_->Serve("/i/" + std::to_string(k) + ".html", Html(ChapterPage("site text " + std::to_string(k))));
    }
  }
  void TearDown() override {
    commands_.reset();
    InTempLibrary::TearDown();
  }

  std::string Chapter(int k) const { return base_ + "/i/" + std::to_string(k) + ".html"; }

  // The book on the shelf with its index as the site has it, and these
  // chapters (from 1) downloaded with their text, as a download keeps them.
  void Download(const std::vector<int>& numbers) {
    TheLibrary().AddBook({"book", "three", "author", "time", book_});
    TheLibrary().RecordIndex(book_, base_ + "/i/index.html", chapters_);
    Settle();
    LibraryStore store(LibraryFile());
    for (int k : numbers)
      StoreChapterText(store.Db(), book_, chapters_[k - 1], k - 1, StoredText(k), LibraryNow());
  }
  static std::string StoredText(int k) { return "kept text " + std::to_string(k) + "\r\nline two"; }

  ReadingCommands& Open() { return commands_.emplace(view_, TheLibrary(), BuiltInPages()); }
  void WaitUntil(const std::function<bool()>& condition) { ASSERT_TRUE(tasks_.RunUntil(condition, test::TestPatience)); }
  void ListIndex(ReadingCommands& commands) {
    commands.ViewIndex();
    WaitUntil([&] { return !commands.Loading(); });
    Settle();  // the book's record too, which may come after the site's index
  }
  void Read(ReadingCommands& commands, int row) {
    const std::size_t before = view_.texts.size();
    commands.MarkRow(row);
    commands.OpenSelectedChapter();
    WaitUntil([&] { return view_.texts.size() > before || !commands.Loading(); });
  }
  int RequestsFor(const std::string& path) const {
    int count = 0;
    for (const RecordedRequest& request : server_->Requests()) count += request.target == path ? 1 : 0;
    return count;
  }
  void StopSite() { server_.reset(); }

  std::optional<LoopbackServer> server_;
  std::string base_, book_;
  std::vector<ChapterRow> chapters_;
  SiteView view_{tasks_};
  std::optional<ReadingCommands> commands_;
};

TEST_F(ReadingOffline, DownloadedChaptersAndTheirReadAheadComeFromTheLibraryTheRestFromTheSite) {
  Download({1, 2});
  ReadingCommands& commands = Open();
  ListIndex(commands);
  ASSERT_EQ(view_.rows, chapters_);
  EXPECT_TRUE(commands.WasDownloaded(chapters_[0]));
  EXPECT_FALSE(commands.WasDownloaded(chapters_[2]));
  server_->ClearRequests();

  Read(commands, 0);
  ASSERT_EQ(view_.texts, std::vector<std::string>{StoredText(1)}) << "the library's text, CR LF and all";
  EXPECT_EQ(commands.CurrentChapter(), 0);
  EXPECT_TRUE(commands.WasOpened(chapters_[0]));
  Settle();  // the read-ahead of chapter 2, from the library
  EXPECT_TRUE(server_->Requests().empty()) << "neither the chapter nor its read-ahead asked the site";

  commands.GoToNextChapter();
  ASSERT_EQ(view_.texts.size(), 2u) << "the chapter read ahead from the library is shown at once";
  EXPECT_EQ(view_.texts[1], StoredText(2));
  EXPECT_EQ(view_.titles.back(), "two");
  WaitUntil([&] { return view_.AheadArrived(); });
  EXPECT_EQ(RequestsFor("/i/3.html"), 1) << "chapter 3 was not downloaded: read ahead from the site";
  EXPECT_EQ(server_->Requests().size(), 1u);

  commands.GoToNextChapter();
  ASSERT_EQ(view_.texts.size(), 3u);
  EXPECT_EQ(view_.texts[2], "site text 3");
  EXPECT_EQ(commands.CurrentChapter(), 2);
  EXPECT_TRUE(view_.messages.empty());
  EXPECT_EQ(view_.offlineNotes, 0) << "the site answered";
}

TEST_F(ReadingOffline, WithTheSiteStoppedTheIndexComesFromTheLibraryUnderTheNote) {
  Download({2, 3});
  ReadingCommands& commands = Open();
  StopSite();
  ListIndex(commands);
  ASSERT_EQ(view_.rows, chapters_) << "the index as the library last saw it";
  EXPECT_EQ(view_.offlineNotes, 1);
  ASSERT_EQ(view_.messages.size(), 2u) << "the failure is said once, with the usual two boxes";
  EXPECT_NE(view_.messages[0].find("127.0.0.1"), std::string::npos) << view_.messages[0];
  EXPECT_EQ(view_.messages[1], FailureText);
  view_.messages.clear();

  Read(commands, 1);
  EXPECT_EQ(view_.texts, std::vector<std::string>{StoredText(2)});
  EXPECT_TRUE(view_.messages.empty()) << "a downloaded chapter needs no site";
  Settle();
  commands.GoToNextChapter();
  EXPECT_EQ(view_.texts.back(), StoredText(3)) << "read ahead from the library";
  EXPECT_EQ(commands.CurrentChapter(), 2);

  Read(commands, 0);
  EXPECT_EQ(view_.messages.size(), 2u) << "a chapter not downloaded is still asked of the site, and that fails";
  EXPECT_EQ(view_.titles.back(), "one");
  EXPECT_EQ(view_.texts.size(), 2u);
  EXPECT_EQ(commands.CurrentChapter(), 2);

  view_.messages.clear();
  commands.ViewIndex();
  EXPECT_EQ(view_.messages, std::vector<std::string>{"目录已经显示"});
}

TEST_F(ReadingOffline, ReadOnlineWithTheSiteStoppedReadsTheFirstChapterFromTheLibrary) {
  Download({1});
  ReadingCommands& commands = Open();
  StopSite();
  commands.ReadOnline();
  WaitUntil([&] { return !view_.texts.empty(); });
  EXPECT_EQ(view_.texts, std::vector<std::string>{StoredText(1)});
  EXPECT_FALSE(commands.Collapsed());
  EXPECT_EQ(view_.offlineNotes, 1);
}

// Without a chapter downloaded the library's index would list only what
// cannot be read: the list stays empty, as after any failed index.
TEST_F(ReadingOffline, ABookWithoutDownloadsStaysEmptyWithTheSiteStopped) {
  Download({});
  ReadingCommands& commands = Open();
  StopSite();
  ListIndex(commands);
  EXPECT_TRUE(view_.rows.empty());
  EXPECT_EQ(view_.offlineNotes, 0);
  EXPECT_EQ(view_.messages.size(), 2u);
}

// A library read is a load like a fetch: a newer chapter command or Esc
// drops it, and its text never replaces what came after it.
TEST_F(ReadingOffline, ANewerCommandOrEscDropsAChapterOnItsWayFromTheLibrary) {
  Download({1});
  ReadingCommands& commands = Open();
  ListIndex(commands);
  commands.MarkRow(0);
  commands.OpenSelectedChapter();
  EXPECT_TRUE(commands.Loading());
  commands.MarkRow(2);
  commands.OpenSelectedChapter();  // not downloaded: from the site
  WaitUntil([&] { return !view_.texts.empty(); });
  Settle();
  EXPECT_EQ(view_.texts, std::vector<std::string>{"site text 3"});
  EXPECT_EQ(commands.CurrentChapter(), 2);

  commands.MarkRow(0);
  commands.OpenSelectedChapter();
  EXPECT_TRUE(commands.StopLoads());
  EXPECT_EQ(view_.titles.back(), "three") << "the title of the chapter shown";
  Settle();
  EXPECT_EQ(view_.texts.size(), 1u) << "the library's answer came after Esc and is dropped";
  EXPECT_EQ(commands.CurrentChapter(), 2);
  EXPECT_FALSE(commands.Loading());
}

}  // namespace
}  // namespace quillmere::testing
