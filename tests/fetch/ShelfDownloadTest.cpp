// Whole books downloaded from the shelf without a window: a real library
// file, small books in the demo site's layout on a loopback server with
// real faults, and the real check, index fetch and download threads.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DemoSite.h"
#include "PageBuilders.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "core/LibraryFixture.h"
#include "fetch/FetchFixture.h"
#include "fetch/RecordingShelfView.h"
#include "fetch/RequestLog.h"
#include "library/ChapterTexts.h"
#include "library/LibraryStore.h"
#include "pages/ChapterText.h"
#include "support/LoopbackServer.h"
#include "text/GbkText.h"

namespace quillmere::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using test::Faulty;
using test::Page;
using test::WaitFor;

constexpr int Chapters = 12;
// A book page without the link to its index.
constexpr const char* LinklessBookPath = "/book/998.html";

class ShelfDownloadTest : public InTempLibrary {
 protected:
  void SetUp() override {
    InTempLibrary::SetUp();
    server_.SetFallback([this](const std::string& target) { return Serve(target); });
    Open();
  }
  void TearDown() override {
    Close();
    InTempLibrary::TearDown();
  }

  // Book n (from 1) of the site: twelve chapters in the demo site's layout.
  static demo::Book SiteBook(int n) {
    demo::Book book = demo::SizedBook(Chapters);
    book.id = 1000 + n;
    return book;
  }
  std::string Address(int n) const { return server_.Base() + demo::BookPath(SiteBook(n).id); }
  std::string ChapterAddress(int n, int chapter) const {
    return server_.Base() + demo::BookDirectory(SiteBook(n).id) + demo::ChapterFileName(chapter);
  }
  std::string Title(int n) const { return "书" + std::to_string(n); }

  // Book n on the shelf, as the reading window puts it there; the last one
  // put there comes first.
  void Shelve(int n) {
    TheLibrary().AddBook({Utf8ToGbk(Title(n)), "", "", "", Address(n)});
    Settle();
  }

  std::optional<ServedPage> Serve(const std::string& target) {
    if (target == LinklessBookPath) return Page(Utf8ToGbk("<html><body>网站维护中</body></html>"));
    for (int n = 1; n <= 3; ++n) {
      const demo::Book book = SiteBook(n);
      const std::string base = server_.Base();
      if (target == demo::BookPath(book.id)) return Page(demo::BookPage(base, book, demo::Introduction(book)));
      if (target == demo::IndexPath(book.id)) return Page(demo::ChapterIndexPage(base, book));
      if (!target.starts_with(demo::BookDirectory(book.id))) continue;
      const int chapter = std::stoi(target.substr(demo::BookDirectory(book.id).size()));
      if (failing_) return Page("", 500);
      const std::string page = demo::ChapterPage(base, book, chapter, demo::ChapterParagraphs(book, chapter));
      if (chapter > served_) return Faulty(Fault::DelayHeaders, 1h, page);
      return Page(page);
    }
    return std::nullopt;
  }

  // The shelf window's parts, as it opens; the shelf shown and checked.
  void Open() {
    check_.emplace(tasks_.Poster(), checkBudget_, test::Agent);
    download_.emplace(TheLibrary(), connections_, budget_, tasks_.Poster(), test::Agent);
    reread_.emplace(TheLibrary(), budget_, tasks_.Poster(), test::Agent);
    commands_.emplace(view_, TheLibrary(), *check_, *download_, *reread_);
    const int showings = view_.showings;
    commands_->Open();
    ASSERT_TRUE(tasks_.RunUntil([&] { return view_.showings > showings && !commands_->Checking(); }));
  }
  // As the window goes: nothing of them may be delivered afterwards.
  void Close() {
    commands_.reset();
    reread_.reset();
    download_.reset();
    check_.reset();
  }

  ShelfCommands& Commands() { return *commands_; }

  void Download(int row) {
    Commands().RowSelected(row);
    Commands().DownloadSelectedBook();
  }
  bool RunUntilDownloadsEnd() {
    return tasks_.RunUntil([&] { return !Commands().Downloading(); }, 60s);
  }
  bool RunUntilRowSays(int row, const std::string& text) {
    return tasks_.RunUntil([&] { return view_.downloads.at(static_cast<std::size_t>(row)) == text; }, 60s);
  }

  // The chapters of book n the library keeps with their text.
  std::set<std::string> Kept(int n) {
    Settle();
    LibraryStore store(LibraryFile());
    const auto kept = DownloadedChapters(store.Db(), Address(n));
    return {kept.begin(), kept.end()};
  }
  std::vector<std::string> ChapterTargetsAsked() const {
    std::vector<std::string> targets;
    for (const RecordedRequest& request : server_.Requests())
      if (!request.target.ends_with(demo::IndexFileName) && request.target.starts_with("/html/"))
        targets.push_back(request.target);
    return targets;
  }
  std::vector<std::string> ChapterTargets(int n, int first, int last) const {
    std::vector<std::string> targets;
    for (int chapter = first; chapter <= last; ++chapter)
      targets.push_back(demo::BookDirectory(SiteBook(n).id) + demo::ChapterFileName(chapter));
    return targets;
  }

  LoopbackServer server_;
  std::atomic<int> served_{Chapters};  // chapters after this one are held back for an hour
  std::atomic<bool> failing_{false};   // every chapter answers 500
  int connections_ = 2;
  HostBudget budget_{{2, 0ms}};
  // The check's own, with the default limits: a download's chapters held
  // back by the server keep the download's turns.
  HostBudget checkBudget_{Politeness{}};
  RecordingShelfView view_;
  std::optional<ShelfCheck> check_;
  std::optional<ShelfDownload> download_;
  std::optional<ChapterReread> reread_;
  std::optional<ShelfCommands> commands_;
};

TEST_F(ShelfDownloadTest, DownloadsEveryChapterOneBookAfterTheOtherShowingHowFarEachHasCome) {
  Shelve(1);
  Shelve(2);
  Close();
  Open();
  ASSERT_EQ(view_.books.size(), 2u);
  EXPECT_EQ(view_.downloads, (std::vector<std::string>{"", ""})) << "nothing downloaded yet";

  Download(1);  // 书1
  EXPECT_EQ(view_.downloads[1], "准备下载");
  EXPECT_EQ(view_.downloadStatus.back(), "正在读取《书1》的章节目录…（Esc 暂停）");
  Download(0);  // 书2 waits its turn
  EXPECT_EQ(view_.downloads[0], "等待下载");
  Download(0);  // asked again: still once
  ASSERT_TRUE(RunUntilRowSays(1, "下载中 0/12"));
  EXPECT_EQ(view_.downloads[0], "等待下载");
  ASSERT_TRUE(RunUntilRowSays(1, "已下载"));
  ASSERT_TRUE(RunUntilDownloadsEnd());
  EXPECT_EQ(view_.downloads, (std::vector<std::string>{"已下载", "已下载"}));
  EXPECT_THAT(view_.downloadStatus.back(), StartsWith("下载结束：《书2》已下载 12/12 章，每秒 "));
  EXPECT_NE(std::find_if(view_.downloadStatus.begin(), view_.downloadStatus.end(),
                         [](const std::string& line) { return line.starts_with("《书1》已下载 ") && line.ends_with("（Esc 暂停）"); }),
            view_.downloadStatus.end());
  EXPECT_TRUE(view_.messages.empty());

  for (int n = 1; n <= 2; ++n) {
    const demo::Book book = SiteBook(n);
    LibraryStore store(LibraryFile());
    for (int chapter = 1; chapter <= Chapters; ++chapter) {
      const std::string page = demo::ChapterPage(server_.Base(), book, chapter, demo::ChapterParagraphs(book, chapter));
      EXPECT_EQ(LoadChapterText(store.Db(), Address(n), ChapterAddress(n, chapter)),
                ExtractChapterText(demo::AsPageText(page)))
          << n << " " << chapter;
    }
  }
  std::vector<std::string> expected = ChapterTargets(1, 1, Chapters);
  const std::vector<std::string> second = ChapterTargets(2, 1, Chapters);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_THAT(ChapterTargetsAsked(), ::testing::UnorderedElementsAreArray(expected)) << "each chapter once";

  // The shelf says so as it opens next time; a download then asks the
  // site for its index and nothing more.
  Close();
  ReopenLibrary();
  Open();
  EXPECT_EQ(view_.downloads, (std::vector<std::string>{"已下载", "已下载"}));
  server_.ClearRequests();
  Download(0);
  ASSERT_TRUE(RunUntilDownloadsEnd());
  EXPECT_EQ(view_.downloads[0], "已下载");
  EXPECT_EQ(view_.downloadStatus.back(), "《书2》的章节都已下载");
  EXPECT_TRUE(ChapterTargetsAsked().empty());
}

TEST_F(ShelfDownloadTest, StoppedOrCutOffWithTheProgramALaterDownloadFetchesOnlyWhatIsMissing) {
  Shelve(1);
  Close();
  Open();
  served_ = 6;
  Download(0);
  ASSERT_TRUE(RunUntilRowSays(0, "下载中 6/12"));
  // Esc: the two chapters under way are given up and stay missing.
  EXPECT_TRUE(Commands().Stop());
  ASSERT_TRUE(RunUntilDownloadsEnd());
  EXPECT_EQ(view_.downloads[0], "6 章未下载");
  EXPECT_THAT(view_.downloadStatus.back(), StartsWith("已暂停下载：《书1》已下载 6/12 章"));
  EXPECT_EQ(Kept(1).size(), 6u);
  EXPECT_FALSE(Commands().Stop()) << "nothing left to stop";

  // Again, and this time the program goes away in the middle.
  server_.ClearRequests();
  Download(0);
  ASSERT_TRUE(RunUntilRowSays(0, "下载中 6/12"));
  ASSERT_TRUE(WaitFor([&] { return ChapterTargetsAsked().size() == 2; }));
  EXPECT_THAT(ChapterTargetsAsked(), ::testing::IsSubsetOf(ChapterTargets(1, 7, Chapters))) << "only what was missing";
  const std::vector<std::string> statusBefore = view_.downloadStatus;
  Close();  // the download's workers joined
  Settle();  // and what the library was still doing for it answered
  EXPECT_EQ(view_.downloadStatus, statusBefore) << "nothing delivered once the window is gone";
  EXPECT_EQ(view_.downloads[0], "下载中 6/12");

  ReopenLibrary();
  Open();
  EXPECT_EQ(view_.downloads[0], "6 章未下载") << "as the library keeps it";
  served_ = Chapters;
  server_.ClearRequests();
  Download(0);
  ASSERT_TRUE(RunUntilDownloadsEnd());
  EXPECT_EQ(view_.downloads[0], "已下载");
  EXPECT_THAT(ChapterTargetsAsked(), ::testing::UnorderedElementsAreArray(ChapterTargets(1, 7, Chapters)));
  EXPECT_EQ(Kept(1).size(), std::size_t{Chapters});
  EXPECT_TRUE(view_.messages.empty());
}

TEST_F(ShelfDownloadTest, AskedForAgainWhileItStopsTheDownloadStartsAgainOnceStopped) {
  Shelve(1);
  Close();
  Open();
  served_ = 6;
  Download(0);
  ASSERT_TRUE(RunUntilRowSays(0, "下载中 6/12"));
  Commands().PauseDownload();
  ASSERT_TRUE(Commands().Downloading()) << "its requests are still being cancelled";
  Download(0);
  EXPECT_EQ(view_.downloads[0], "下载中 6/12");
  served_ = Chapters;
  ASSERT_TRUE(RunUntilRowSays(0, "准备下载")) << "started again";
  ASSERT_TRUE(RunUntilRowSays(0, "已下载"));
  EXPECT_EQ(Kept(1).size(), std::size_t{Chapters});
}

TEST_F(ShelfDownloadTest, FiveFailuresInARowPauseTheDownloadWithABoxAndTheBooksWaitingAreLeft) {
  Shelve(1);
  Shelve(2);
  Close();
  connections_ = 1;  // one request at a time: none is under way as the fifth fails
  Open();
  failing_ = true;
  Download(1);
  Download(0);
  ASSERT_TRUE(RunUntilDownloadsEnd());
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_THAT(view_.messages[0], HasSubstr("《书1》"));
  EXPECT_THAT(view_.messages[0], HasSubstr("连续 5 次读取失败"));
  EXPECT_THAT(view_.messages[0], HasSubstr("500"));
  EXPECT_EQ(view_.downloads[1], "12 章未下载");
  EXPECT_EQ(view_.downloads[0], "") << "书2 no longer waits";
  EXPECT_THAT(view_.downloadStatus.back(), StartsWith("下载已暂停：《书1》已下载 0/12 章"));
  EXPECT_EQ(ChapterTargetsAsked().size(), std::size_t{FailuresBeforePause}) << "no more once paused";
  Settle();
  EXPECT_EQ(ChapterTargetsAsked().size(), std::size_t{FailuresBeforePause}) << "and 书2 not started";
}

// A book the site does not have, and one whose page lacks the link to its
// index (the book page's one mark of its layout: the site has changed its
// pages).
TEST_F(ShelfDownloadTest, ABookWhoseIndexCannotBeReadIsSaidInABoxAndItsRowIsLeftAsItWas) {
  const struct {
    std::string title, path;
    const char* why;
  } table[] = {
      {"无书", "/book/999.html", "404"},
      {"无目录", LinklessBookPath, "网站的书页不是本程序认得的格式：页面中找不到目录链接"},
  };
  for (const auto& row : table) {
    view_.messages.clear();
    TheLibrary().AddBook({Utf8ToGbk(row.title), "", "", "", server_.Base() + row.path});
    Settle();
    Close();
    Open();
    Download(0);
    ASSERT_TRUE(RunUntilDownloadsEnd()) << row.title;
    ASSERT_EQ(view_.messages.size(), 1u) << row.title;
    EXPECT_THAT(view_.messages[0], StartsWith("无法下载《" + row.title + "》：读不到它的章节目录。\n"));
    EXPECT_THAT(view_.messages[0], HasSubstr(row.why));
    EXPECT_EQ(view_.downloads[0], "") << row.title;
    EXPECT_EQ(view_.downloadStatus.back(), "无法下载《" + row.title + "》");
    TheLibrary().RemoveBook(server_.Base() + row.path);
  }
}

// The shelf's check and a download of the same site go through the one
// budget of the session: together they stay within its limits.
TEST_F(ShelfDownloadTest, TheChecksAndTheDownloadsFetchesTogetherStayWithinTheSharedBudget) {
  for (int n = 1; n <= 3; ++n) Shelve(n);
  Close();
  const Politeness limits{2, 30ms};
  budget_.SetLimits(limits);
  server_.ClearRequests();
  check_.emplace(tasks_.Poster(), budget_, test::Agent);
  download_.emplace(TheLibrary(), 2, budget_, tasks_.Poster(), test::Agent);
  reread_.emplace(TheLibrary(), budget_, tasks_.Poster(), test::Agent);
  commands_.emplace(view_, TheLibrary(), *check_, *download_, *reread_);
  const int showings = view_.showings;
  commands_->Open();
  ASSERT_TRUE(tasks_.RunUntil([&] { return view_.showings > showings; }));
  Download(0);
  ASSERT_TRUE(Commands().Checking()) << "the check is still under way";
  ASSERT_TRUE(tasks_.RunUntil([&] { return !Commands().Downloading() && !Commands().Checking(); }, 60s));
  EXPECT_EQ(view_.downloads[0], "已下载");

  const auto requests = server_.Requests();
  EXPECT_EQ(requests.size(), std::size_t{3 * 2 + 2 + Chapters}) << "three checked, one downloaded";
  EXPECT_LE(test::MostAtOnce(requests), limits.connections);
  EXPECT_GE(test::ShortestSpacing(requests, limits.connections), limits.pause.shortest);
}

}  // namespace
}  // namespace quillmere::testing
