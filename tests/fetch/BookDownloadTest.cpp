// A whole book fetched against a loopback site with real faults: what ends
// up kept, what is tried again, when the download gives up, and what the
// server's log says about how hard it was pressed.
#include <gmock/gmock.h>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FetchFixture.h"
#include "PostedTasks.h"
#include "RequestLog.h"
#include "download/BookDownload.h"
#include "pages/ChapterText.h"
#include "text/GbkText.h"

namespace quillmere::test {
namespace {

using namespace std::chrono_literals;
using quillmere::testing::Fault;
using quillmere::testing::LoopbackServer;
using quillmere::testing::ServedPage;
using ::testing::HasSubstr;

// The back-off starts at 20 ms, doubles, and stops at 80, so slow-down answers in a row are
// followed by waits of 20, 40, 80 and 80 ms. The 30 ms stands for one second of a Retry-After
// header. The timing tests below measure against these values.
const SlowDownTiming QuickTiming{20ms, 80ms, 30ms};

// A chapter page in the site's layout: "第N章" and two lines of text.
std::string ChapterPage(int number) {
  // The title's characters are written as GBK bytes, as the site sends them, whatever encoding
  // this source file has. For a one-digit number the text is ten characters without the space:
  // three in the title and seven in "line two".
  return "<html><body><div id=\"centercont\">&nbsp;&nbsp;&nbsp;&nbsp;\xB5\xDA" + std::to_string(number) +
         "\xD5\xC2<br />line two</div><div>links</div></body></html>";
}

// A page in the chapter's own layout whose text is what (UTF-8): a block
// page, or a few words where a chapter should be.
std::string PageSaying(const std::string& what) {
  // The argument is converted because the page has to be in GBK like the chapter pages; the rest
  // of the markup is plain ASCII. The text div is present, so the page is not taken for one
  // without a chapter.
  return "<html><body><div id=\"centercont\">&nbsp;&nbsp;&nbsp;&nbsp;" + Utf8ToGbk(what) +
         "</div><div>links</div></body></html>";
}
const std::string RateLimited = PageSaying("访问太频繁了，请30秒后刷新重试");

const std::string ChapterFolder = "/html/1/1/";
// ChapterTarget(3) is "/html/1/1/3.html". The server's fallback reads the number back out of this
// form, so the two must change together.
std::string ChapterTarget(int number) { return ChapterFolder + std::to_string(number) + ".html"; }

// Keeps what a download hands it, as the library does.
class KeptChapters : public ChapterSink {
 public:
  std::map<std::string, std::string> texts;  // by chapter address
  std::vector<std::string> missing;
  std::set<std::string> suspects;            // the chapters kept marked suspect
  std::int64_t median = 0;                   // what the book's kept chapters measure, as the test says
  std::optional<std::string> refusal;        // given for every chapter when set
  bool overlapped = false;                   // a call came while another was under way

  // Returning nullopt means the chapter was kept; a string is the reason it was not, and then
  // nothing is recorded. A second text for the same address would replace the first, but a suspect
  // mark once set stays until a test clears the set.
  std::optional<std::string> StoreText(const ChapterRow& chapter, std::string_view text, bool suspect) override {
    // Made before the refusal is looked at and held until return, so refused calls are watched for
    // overlap as well.
    const Call call(*this);
    if (refusal) return refusal;
    texts[chapter.address] = std::string(text);
    if (suspect) suspects.insert(chapter.address);
    return std::nullopt;
  }
  // Not guarded by a Call, so asking for the median neither sets nor trips the overlap check.
  std::int64_t MedianLength() override { return median; }
  std::optional<std::string> StoreMissing(const ChapterRow& chapter) override {
    const Call call(*this);
    if (refusal) return refusal;
    missing.push_back(chapter.address);
    return std::nullopt;
  }

 private:
  struct Call {
    explicit Call(KeptChapters& kept) : kept_(kept) {
      // exchange gives back the value before it, so a call that enters while another is inside
      // sees true and records the overlap for good. The sleep holds each call open for a
      // millisecond; without it two calls could easily miss each other and the check would pass by
      // luck.
      if (kept_.inCall_.exchange(true)) kept_.overlapped = true;
      std::this_thread::sleep_for(1ms);
    }
    ~Call() { kept_.inCall_ = false; }
    KeptChapters& kept_;
  };
  std::atomic<bool> inCall_{false};
};

// A loopback site, a sink and a budget around one download. Script queues faults for a chapter,
// Start launches the download, and RunUntilEnded runs the posted tasks through which the listener
// fills progress and outcome. The tests then compare the outcome, the sink and the server's
// request log.
class BookDownloadTest : public ::testing::Test {
 protected:
  BookDownloadTest() {
    server.SetFallback([this](const std::string& target) -> std::optional<ServedPage> {
      {
        std::lock_guard lock(scriptMutex_);
        // A queue that has run dry stays in the map, so emptiness is checked too and the request
        // falls through to the ordinary page. Each request takes one answer: with two scripted,
        // the third request gets the real chapter.
        if (auto it = script_.find(target); it != script_.end() && !it->second.empty()) {
          ServedPage page = it->second.front();
          it->second.pop_front();
          return page;
        }
      }
      if (!target.starts_with(ChapterFolder) || !target.ends_with(".html")) return std::nullopt;
      // stoi stops at the dot, so "12.html" gives 12. A name in the chapter folder that does not
      // begin with a number would make it throw, so tests ask for numbered pages only.
      return Page(ChapterPage(std::stoi(target.substr(ChapterFolder.size()))));
    });
  }

  // The next answers for target, before its chapter page.
  void Script(int chapter, std::vector<ServedPage> answers) {
    std::lock_guard lock(scriptMutex_);
    auto& queue = script_[ChapterTarget(chapter)];
    queue.insert(queue.end(), answers.begin(), answers.end());
  }

  // The base is separate from the fixture's server so that a test can aim the same chapters at an
  // address where nothing listens.
  std::vector<ChapterRow> Chapters(int count, const std::string& base) const {
    std::vector<ChapterRow> rows;
    for (int number = 1; number <= count; ++number)
      rows.push_back({base + ChapterTarget(number), "\xB5\xDA" + std::to_string(number) + "\xD5\xC2"});
    return rows;
  }

  void Start(int count, int connections, const std::string& base) {
    // The new download is built before the assignment destroys the old one, so a test that starts
    // several resets download first. It must reset outcome too, or RunUntilEnded would find the
    // earlier result.
    download = std::make_unique<BookDownload>(
        Chapters(count, base), connections, kept, budget, Agent, tasks.Poster(),
        BookDownload::Listener{[this](const DownloadProgress& now) { progress.push_back(now); },
                               [this](const DownloadOutcome& end) { outcome = end; }});
  }
  void Start(int count, int connections = 2) { Start(count, connections, server.Base()); }

  bool RunUntilEnded() {
    return tasks.RunUntil([this] { return outcome.has_value(); }, 60s);
  }

  int RequestsFor(int chapter) const {
    int count = 0;
    for (const auto& request : server.Requests()) count += request.target == ChapterTarget(chapter);
    return count;
  }

  LoopbackServer server;
  PostedTasks tasks;
  KeptChapters kept;
  HostBudget budget{{2, 0ms}, QuickTiming};
  std::vector<DownloadProgress> progress;
  std::optional<DownloadOutcome> outcome;
  std::unique_ptr<BookDownload> download;  // last: stopped before what it uses goes

 private:
  std::mutex scriptMutex_;
  std::map<std::string, std::deque<ServedPage>> script_;
};

TEST_F(BookDownloadTest, KeepsEveryChapterFetchedOverKeptAliveConnectionsWithinTheLimits) {
  budget.SetLimits({2, 20ms});
  Start(30, 2);
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(outcome->end, DownloadEnd::Finished);
  EXPECT_EQ(outcome->progress.toFetch, 30);
  EXPECT_EQ(outcome->progress.stored, 30);
  EXPECT_EQ(outcome->progress.failed + outcome->progress.missing, 0);
  // One page's body is at least 112 bytes, so 50 a page is a loose lower bound that only shows the
  // bytes are being counted.
  EXPECT_GT(outcome->progress.bytes, 30u * 50);
  ASSERT_EQ(kept.texts.size(), 30u);
  for (int number = 1; number <= 30; ++number)
    EXPECT_EQ(kept.texts[server.Base() + ChapterTarget(number)], ExtractChapterText(ChapterPage(number)));
  EXPECT_FALSE(kept.overlapped) << "the sink is called one chapter at a time";

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 30u);
  std::set<int> connections;
  // A reopened connection would come from a new client port, so the distinct ports count the
  // connections made.
  for (const auto& request : requests) connections.insert(request.clientPort);
  EXPECT_EQ(connections.size(), 2u) << "one kept-alive connection per worker";
  EXPECT_LE(MostAtOnce(requests), 2);
  EXPECT_GE(ShortestSpacing(requests, 2), 20ms);

  ASSERT_FALSE(progress.empty());
  for (std::size_t at = 1; at < progress.size(); ++at) EXPECT_GE(progress[at].Ended(), progress[at - 1].Ended());
}

TEST_F(BookDownloadTest, APageWithoutTheChapterTextIsKeptAsMissingAndAnEmptyTextAsText) {
  // Only one bad answer is scripted. Had the chapter been asked for again, the real page would
  // have come back and its text been kept, so the checks below also show that a missing chapter is
  // not retried.
  Script(3, {Page("<html><body>\xCE\xAC\xBB\xA4\xD6\xD0</body></html>")});  // "维护中", no text markers
  Script(4, {Page("<html><div id=\"centercont\"></div></html>")});
  Start(5);
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(outcome->end, DownloadEnd::Finished);
  EXPECT_EQ(kept.missing, std::vector<std::string>{server.Base() + ChapterTarget(3)});
  EXPECT_EQ(kept.texts.count(server.Base() + ChapterTarget(3)), 0u);
  EXPECT_EQ(kept.texts.at(server.Base() + ChapterTarget(4)), "");
  EXPECT_EQ(outcome->progress.stored, 4);
  EXPECT_EQ(outcome->progress.missing, 1);
}

TEST_F(BookDownloadTest, AFailedChapterIsTriedThreeTimesMoreThenCountedAsNotDownloaded) {
  // Ten is more than the four requests the chapter is allowed, so it can never reach its real
  // page. Chapter 5 fails twice and then succeeds, three requests in all. Together that is six
  // failures, more than the five in a row that pause a download, so the successes in between have
  // to break the run.
  Script(2, std::vector<ServedPage>(10, Page("", 500)));
  Script(5, {Page("", 404), Faulty(Fault::CloseMidBody, 0ms, ChapterPage(5))});
  Start(10);
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(outcome->end, DownloadEnd::Finished) << outcome->reason;
  EXPECT_EQ(outcome->progress.failed, 1);
  EXPECT_EQ(outcome->progress.stored, 9);
  EXPECT_EQ(kept.texts.count(server.Base() + ChapterTarget(2)), 0u);
  EXPECT_EQ(kept.texts.at(server.Base() + ChapterTarget(5)), ExtractChapterText(ChapterPage(5)));
  EXPECT_EQ(RequestsFor(2), 1 + RetriesPerChapter);
  EXPECT_EQ(RequestsFor(5), 3);
}

TEST_F(BookDownloadTest, SlowDownAnswersAreWaitedOutAndNotHeldAgainstTheChapter) {
  ServedPage busy = Page("", 429);
  busy.headers = {{"Retry-After", "1"}};
  // More than the chapter's retries, one fewer than the failures in a row
  // that pause the download.
  static_assert(FailuresBeforePause - 1 > RetriesPerChapter);
  // Four slow-down answers, then the two chapter pages, make the six requests expected below. If a
  // 429 used up one of the chapter's three retries, chapter 1 would end as failed.
  Script(1, std::vector<ServedPage>(FailuresBeforePause - 1, busy));
  Start(2, 1);
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(outcome->end, DownloadEnd::Finished) << outcome->reason;
  EXPECT_EQ(outcome->progress.stored, 2);
  EXPECT_EQ(outcome->progress.failed, 0);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), std::size_t{FailuresBeforePause + 1});
  // The bound at + 2 covers the gaps after the four busy answers and leaves out the one after
  // chapter 1's page, which asks for no wait.
  for (std::size_t at = 0; at + 2 < requests.size(); ++at)
    EXPECT_GE(requests[at + 1].received - requests[at].answered, QuickTiming.retryAfterSecond);
}

// A site that only ever asks to wait, however it says so, is asked five
// times, with the back-off between, and then left alone.
TEST_F(BookDownloadTest, SlowDownAnswersInARowPauseTheDownloadToo) {
  // A Retry-After of zero and a date long past both ask for no wait at all, yet the rows share one
  // expectation: the back-off applies as if the header were absent.
  const struct {
    const char* name;
    int status;
    const char* retryAfter;
    const char* said;
  } table[] = {
      {"429, Retry-After: 0", 429, "0", "返回错误 429"},
      {"503, a date past", 503, "Sun, 06 Nov 1994 08:49:37 GMT", "返回错误 503"},
      {"503, no Retry-After", 503, nullptr, "返回错误 503"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    ServedPage busy = Page("", row.status);
    if (row.retryAfter) busy.headers = {{"Retry-After", row.retryAfter}};
    server.SetFallback([busy](const std::string&) { return busy; });
    server.ClearRequests();
    outcome.reset();
    // Each row gets its own budget so that its back-off starts again at 20 ms instead of carrying
    // on from the row before.
    HostBudget own{{1, 0ms}, QuickTiming};
    download = std::make_unique<BookDownload>(Chapters(10, server.Base()), 1, kept, own, Agent, tasks.Poster(),
                                              BookDownload::Listener{{}, [this](const DownloadOutcome& end) { outcome = end; }});
    ASSERT_TRUE(RunUntilEnded());
    // The download uses the budget declared in this pass of the loop, so it has to be gone before
    // that budget is.
    download.reset();
    EXPECT_EQ(outcome->end, DownloadEnd::Paused);
    EXPECT_THAT(outcome->reason, HasSubstr("连续 5 次"));
    EXPECT_THAT(outcome->reason, HasSubstr(row.said));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), std::size_t{FailuresBeforePause});
    const std::chrono::milliseconds backOff[] = {20ms, 40ms, 80ms, 80ms};
    for (std::size_t at = 0; at + 1 < requests.size(); ++at)
      EXPECT_GE(requests[at + 1].received - requests[at].answered, backOff[at]) << "after request " << at;
    EXPECT_TRUE(kept.texts.empty());
  }
}

// A block page is answered as a 429 would be: the host is left alone for
// the back-off, doubled the second time, and the chapter's real text is
// what is kept.
TEST_F(BookDownloadTest, ABlockPageIsFetchedAgainAfterTheBackOffAndTheRealTextKept) {
  // The two block pages use two of the chapter's tries and the third request brings the real text,
  // which is why nothing ends up marked suspect.
  Script(3, {Page(RateLimited), Page(RateLimited)});
  Start(5, 1);
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(outcome->end, DownloadEnd::Finished) << outcome->reason;
  EXPECT_EQ(kept.texts.at(server.Base() + ChapterTarget(3)), ExtractChapterText(ChapterPage(3)));
  EXPECT_TRUE(kept.suspects.empty());
  EXPECT_EQ(outcome->progress.stored, 5);
  EXPECT_EQ(outcome->progress.suspect, 0);
  EXPECT_EQ(RequestsFor(3), 3);
  const auto requests = server.Requests();
  std::vector<std::size_t> third;
  // Positions in the whole log, so that the gaps can be measured between chapter 3's own requests
  // whatever was fetched around them.
  for (std::size_t at = 0; at < requests.size(); ++at)
    if (requests[at].target == ChapterTarget(3)) third.push_back(at);
  ASSERT_EQ(third.size(), 3u);
  EXPECT_GE(requests[third[1]].received - requests[third[0]].answered, QuickTiming.firstBackoff);
  EXPECT_GE(requests[third[2]].received - requests[third[1]].answered, 2 * QuickTiming.firstBackoff);
}

// Still suspect after three more tries, a chapter is kept marked with its
// text; a block page and a page of a few words where the book's chapters
// are long alike.
TEST_F(BookDownloadTest, AChapterStillSuspectAfterThreeTriesMoreIsKeptMarked) {
  const struct {
    const char* name;
    std::string page;
  } table[] = {{"a block page", RateLimited}, {"a few words", PageSaying("待")}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    server.ClearRequests();
    kept.texts.clear();
    kept.suspects.clear();
    outcome.reset();
    // Each test chapter has ten characters.
    kept.median = 100;
    // Exactly as many answers as the chapter is asked for, so the queue is empty again when the
    // next row scripts its own page. Four in a row is also one short of pausing the download.
    Script(2, std::vector<ServedPage>(1 + RetriesPerChapter, Page(row.page)));
    Start(4, 1);
    ASSERT_TRUE(RunUntilEnded());
    download.reset();
    EXPECT_EQ(outcome->end, DownloadEnd::Finished) << outcome->reason;
    EXPECT_EQ(RequestsFor(2), 1 + RetriesPerChapter);
    EXPECT_EQ(kept.suspects, std::set<std::string>{server.Base() + ChapterTarget(2)});
    EXPECT_EQ(kept.texts.at(server.Base() + ChapterTarget(2)), ExtractChapterText(row.page));
    EXPECT_EQ(outcome->progress.stored, 4);
    EXPECT_EQ(outcome->progress.suspect, 1);
  }
}

TEST_F(BookDownloadTest, ASiteThatOnlyServesBlockPagesIsLeftAloneAfterFive) {
  server.SetFallback([](const std::string&) { return Page(RateLimited); });
  Start(10, 1);
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(outcome->end, DownloadEnd::Paused);
  EXPECT_THAT(outcome->reason, HasSubstr("连续 5 次"));
  EXPECT_THAT(outcome->reason, HasSubstr("的页面不像正文：像是网站的拦截页（含“访问太频繁”）"));
  EXPECT_EQ(server.Requests().size(), std::size_t{FailuresBeforePause});
  // Chapter 1 takes four of the five requests and is kept marked. The fifth is chapter 2's first
  // try, which pauses the download, so keeping a suspect text does not break the run of bad
  // answers.
  EXPECT_EQ(kept.suspects.size(), 1u) << "the first chapter, after its tries";
}

TEST_F(BookDownloadTest, FiveFailuresInARowPauseTheDownloadAndSayWhy) {
  server.SetFallback([](const std::string&) { return Page("", 500); });
  // A single connection makes the count of five exact; with a second worker another request could
  // already be under way when the fifth failure arrives.
  Start(10, 1);
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(outcome->end, DownloadEnd::Paused);
  EXPECT_THAT(outcome->reason, HasSubstr("连续 5 次"));
  EXPECT_THAT(outcome->reason, HasSubstr("返回错误 500"));
  EXPECT_EQ(server.Requests().size(), std::size_t{FailuresBeforePause});
  EXPECT_TRUE(kept.texts.empty());
}

TEST_F(BookDownloadTest, ASiteThatStoppedAnsweringPausesTheDownload) {
  std::string deadBase;
  {
    // This server lives only long enough to give an address. The fixture's own server is running
    // meanwhile, so the port cannot be its port, and once the block ends nobody answers there.
    LoopbackServer gone;
    deadBase = gone.Base();
  }
  Start(10, 2, deadBase);
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(outcome->end, DownloadEnd::Paused);
  EXPECT_THAT(outcome->reason, HasSubstr("无法连接"));
  EXPECT_EQ(outcome->progress.stored, 0);
}

TEST_F(BookDownloadTest, ASinkThatCannotKeepAChapterPausesTheDownloadWithItsReason) {
  kept.refusal = "磁盘已满";
  Start(10, 1);
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(outcome->end, DownloadEnd::Paused);
  EXPECT_THAT(outcome->reason, HasSubstr("磁盘已满"));
  EXPECT_EQ(outcome->progress.stored, 0);
  // One request shows that a refusal by the sink pauses at once: the page is not fetched again,
  // and the download does not wait for five failures.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(BookDownloadTest, StopEndsRequestsUnderWayAtOnceAndKeepsNothingOfThem) {
  server.SetFallback([](const std::string&) { return Faulty(Fault::DelayHeaders, 1h, "held"); });
  Start(10, 2);
  // Waiting for both requests to arrive makes sure that each worker is held by the server when
  // Stop is called.
  ASSERT_TRUE(WaitFor([this] { return server.Requests().size() == 2; }));
  download->Stop();
  ASSERT_TRUE(RunUntilEnded());
  EXPECT_EQ(outcome->end, DownloadEnd::Stopped);
  // The requests cut off count neither as stored nor as failed or missing. That the end comes
  // within RunUntilEnded's 60 seconds shows the hour's delay was not waited out.
  EXPECT_EQ(outcome->progress.Ended(), 0);
  EXPECT_TRUE(kept.texts.empty());
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(BookDownloadTest, DestroyedWhileRunningDeliversNothingMore) {
  server.SetFallback([](const std::string&) { return Faulty(Fault::DelayHeaders, 1h, "held"); });
  Start(10, 2);
  ASSERT_TRUE(WaitFor([this] { return !server.Requests().empty(); }));
  download.reset();  // its workers joined
  // Runs whatever the workers had posted before they were joined; even a task already queued must
  // not reach the listener now.
  RunPosted(tasks);
  EXPECT_FALSE(outcome.has_value());
}

// Read-ahead and a download of the same site, each within the budget, are
// within it together too.
TEST_F(BookDownloadTest, SharesTheSitesBudgetWithReadAhead) {
  // The 10 ms delay keeps requests open long enough to overlap. The number on the page does not
  // matter here, so the length of the target serves, and the read-ahead addresses are answered the
  // same way.
  server.SetFallback([](const std::string& target) { return Faulty(Fault::DelayHeaders, 10ms, ChapterPage(static_cast<int>(target.size())));
  });
  budget.SetLimits({2, 10ms});
  // The same budget object goes to the fetcher and to the download. With one each, the download's
  // two connections and the read-ahead could have three requests open at once.
  BackgroundFetcher readAhead(tasks.Poster(), &budget);
  int readAheadPages = 0;
  std::function<void()> readNext = [&] {
    readAhead.Start(server.Base() + "/ahead" + std::to_string(readAheadPages) + ".html", Agent, [&](FetchResult) {
      // Each result starts the next fetch, so read-ahead has one page under way at a time. The
      // count goes up before the comparison, so the tenth result ends the chain, and 10 pages with
      // the 20 chapters give the 30 requests below.
      if (++readAheadPages < 10) readNext();
    });
  };
  readNext();
  Start(20, 2);
  ASSERT_TRUE(tasks.RunUntil([&] { return outcome.has_value() && readAheadPages == 10; }, 60s));
  EXPECT_EQ(outcome->progress.stored, 20);
  const auto requests = server.Requests();
  EXPECT_EQ(requests.size(), 30u);
  EXPECT_LE(MostAtOnce(requests), 2);
  EXPECT_GE(ShortestSpacing(requests, 2), 10ms);
}

}  // namespace
}  // namespace quillmere::test
