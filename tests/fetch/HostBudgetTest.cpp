// One politeness budget for every background fetch of a host: the server's
// request log shows the connections, the pause and the slow-downs held.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FetchFixture.h"
#include "PostedTasks.h"
#include "RequestLog.h"
#include "site/BackgroundFetcher.h"
#include "site/HostBudget.h"

namespace quillmere::test {
namespace {

using namespace std::chrono_literals;
using quillmere::testing::Fault;
using quillmere::testing::LoopbackServer;
using quillmere::testing::ServedPage;
using Clock = std::chrono::steady_clock;

ServedPage SlowDown(int status, std::string retryAfter = {}) {
  ServedPage page = Page("busy", status);
  if (!retryAfter.empty()) page.headers = {{"Retry-After", std::move(retryAfter)}};
  return page;
}

// An HTTP date `ahead` from now.
std::string HttpDate(std::chrono::seconds ahead) {
  const std::time_t when = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + ahead);
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return text;
}

// Short waits, so that a test sits out milliseconds where the site's
// would be seconds.
const SlowDownTiming QuickTiming{40ms, 100ms, 50ms};

class HostBudgetTest : public ::testing::Test {
 protected:
  LoopbackServer server;
  PageFetcher fetcher;

  std::string At(const std::string& target) const { return server.Base() + target; }
};

TEST_F(HostBudgetTest, FetchersSharingItNeverExceedItsConnectionsOrItsPause) {
  server.SetFallback([](const std::string&) { return Faulty(Fault::DelayHeaders, 15ms, "page"); });
  HostBudget budget({2, 40ms});
  PostedTasks tasks;
  constexpr int Fetchers = 4, PagesEach = 4;
  int delivered = 0;
  std::vector<std::unique_ptr<BackgroundFetcher>> fetchers;
  std::function<void(BackgroundFetcher&, int)> fetchFrom = [&](BackgroundFetcher& from, int page) {
    from.Start(At("/page" + std::to_string(page) + ".html"), Agent, [&, page](FetchResult result) {
      EXPECT_TRUE(result.ok) << result.errorText;
      ++delivered;
      if (page + 1 < PagesEach) fetchFrom(from, page + 1);
    });
  };
  for (int count = 0; count < Fetchers; ++count) {
    fetchers.push_back(std::make_unique<BackgroundFetcher>(tasks.Poster(), &budget));
    fetchFrom(*fetchers.back(), 0);
  }
  ASSERT_TRUE(tasks.RunUntil([&] { return delivered == Fetchers * PagesEach; }, 30s));

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), std::size_t{Fetchers * PagesEach});
  EXPECT_LE(MostAtOnce(requests), 2);
  EXPECT_GE(ShortestSpacing(requests, 2), 40ms);
}

// A pause given as a range is drawn anew for each request: never shorter
// than its shortest, and not the same each time. (Twenty draws all in the
// lower half of the range would happen once in half a million runs.)
TEST_F(HostBudgetTest, APauseRangeIsDrawnAnewForEachRequestWithinTheRange) {
  server.SetFallback([](const std::string&) { return Page("page"); });
  HostBudget budget({1, {40ms, 100ms}});
  constexpr int Fetches = 21;
  for (int k = 0; k < Fetches; ++k) ASSERT_TRUE(budget.Fetch(fetcher, At("/p.html"), Agent).ok);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), std::size_t{Fetches});
  Clock::duration longest{};
  for (std::size_t k = 1; k < requests.size(); ++k) {
    const Clock::duration pause = requests[k].received - requests[k - 1].answered;
    EXPECT_GE(pause, 40ms) << k;
    longest = std::max(longest, pause);
  }
  EXPECT_GE(longest, 70ms) << "a fixed pause of the shortest";
}

TEST_F(HostBudgetTest, ASlowDownAnswerHoldsBackEveryFetchOfTheHostForAsLongAsAsked) {
  const struct {
    const char* name;
    std::function<std::string()> retryAfter;
    Clock::duration atLeast;
  } table[] = {
      {"seconds", [] { return std::string("3"); }, 3 * QuickTiming.retryAfterSecond},
      // A date names a whole second, so three seconds ahead is more than two
      // however late in its second it is written, and read within a second.
      {"HTTP date", [] { return HttpDate(3s); }, 2 * QuickTiming.retryAfterSecond},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    HostBudget budget({2, 0ms}, QuickTiming);
    server.ClearRequests();
    server.Serve("/busy.html", SlowDown(503, row.retryAfter()));
    server.Serve("/other.html", Page("other"));
    EXPECT_EQ(budget.Fetch(fetcher, At("/busy.html"), Agent).status, 503);
    // Another fetcher, another page: the host is slowed down, not the page.
    PageFetcher another;
    EXPECT_TRUE(budget.Fetch(another, At("/other.html"), Agent).ok);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_GE(requests[1].received - requests[0].answered, row.atLeast);
  }
}

TEST_F(HostBudgetTest, WithoutRetryAfterTheWaitDoublesUpToTheLongestAndStartsAgainAfterAnAnswer) {
  HostBudget budget({1, 0ms}, QuickTiming);
  server.Serve("/busy.html", SlowDown(429));
  server.Serve("/fine.html", Page("fine"));
  // The wait each 429 sets, in turn: 40, 80, then 100 (not 160), 100.
  for (const auto wait : {40ms, 80ms, 100ms, 100ms}) {
    EXPECT_EQ(budget.Fetch(fetcher, At("/busy.html"), Agent).status, 429);
    EXPECT_LE(budget.SlowedUntil(At("/busy.html")) - Clock::now(), wait);
  }
  EXPECT_TRUE(budget.Fetch(fetcher, At("/fine.html"), Agent).ok);
  EXPECT_EQ(budget.Fetch(fetcher, At("/busy.html"), Agent).status, 429);
  EXPECT_LE(budget.SlowedUntil(At("/busy.html")) - Clock::now(), 40ms);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 6u);
  const std::chrono::milliseconds waited[] = {40ms, 80ms, 100ms, 100ms, 0ms};
  for (std::size_t at = 0; at + 1 < requests.size(); ++at)
    EXPECT_GE(requests[at + 1].received - requests[at].answered, waited[at]) << "after request " << at;
}

// Taken at its word, a wait of none would have the site asked again at
// once, for as long as it keeps answering so.
TEST_F(HostBudgetTest, ARetryAfterOfNoneOrADatePastIsNoRetryAfterAndTheBackOffApplies) {
  const struct {
    const char* name;
    int status;
    std::string retryAfter;
  } table[] = {
      {"429, Retry-After: 0", 429, "0"},
      {"503, a date a minute past", 503, HttpDate(-60s)},
      {"503, a date long past", 503, "Sun, 06 Nov 1994 08:49:37 GMT"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    HostBudget budget({1, 0ms}, QuickTiming);
    server.ClearRequests();
    server.Serve("/busy.html", SlowDown(row.status, row.retryAfter));
    for (int asked = 0; asked < 4; ++asked) EXPECT_EQ(budget.Fetch(fetcher, At("/busy.html"), Agent).status, row.status);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    const std::chrono::milliseconds backOff[] = {40ms, 80ms, 100ms};
    for (std::size_t at = 0; at + 1 < requests.size(); ++at)
      EXPECT_GE(requests[at + 1].received - requests[at].answered, backOff[at]) << "after request " << at;
  }
}

TEST_F(HostBudgetTest, OtherHostsAreNotHeldBack) {
  LoopbackServer other;
  other.Serve("/page.html", Page("other host"));
  server.Serve("/busy.html", SlowDown(503, "3600"));
  HostBudget budget({1, 0ms});
  EXPECT_EQ(budget.Fetch(fetcher, At("/busy.html"), Agent).status, 503);
  PageFetcher another;
  EXPECT_EQ(budget.Fetch(another, other.Base() + "/page.html", Agent).pageText, "other host");
}

TEST_F(HostBudgetTest, AFetchWaitingItsTurnEndsWhenCancelledAndAsksNothing) {
  server.Serve("/busy.html", SlowDown(503, "3600"));
  server.Serve("/page.html", Page("page"));
  HostBudget budget({1, 0ms});
  EXPECT_EQ(budget.Fetch(fetcher, At("/busy.html"), Agent).status, 503);

  std::atomic<bool> cancel{false};
  FetchResult result;
  std::thread waiting([&] {
    FetchOptions options;
    options.cancel = &cancel;
    PageFetcher own;
    result = budget.Fetch(own, At("/page.html"), Agent, options);
  });
  std::this_thread::sleep_for(100ms);
  cancel = true;
  waiting.join();
  EXPECT_TRUE(result.cancelled);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(HostBudgetTest, ABackgroundFetcherCancelledInTheQueueDeliversNothing) {
  server.Serve("/busy.html", SlowDown(503, "3600"));
  server.Serve("/page.html", Page("page"));
  HostBudget budget({1, 0ms});
  EXPECT_EQ(budget.Fetch(fetcher, At("/busy.html"), Agent).status, 503);
  PostedTasks tasks;
  bool delivered = false;
  {
    BackgroundFetcher background(tasks.Poster(), &budget);
    background.Start(At("/page.html"), Agent, [&](FetchResult) { delivered = true; });
    tasks.RunFor(100ms);
    background.Cancel();
    EXPECT_FALSE(background.Busy());
    background.Start(At("/page.html"), Agent, [&](FetchResult) { delivered = true; });
  }  // destroyed while its fetch waits: must not hang, and its thread is joined
  RunPosted(tasks);
  EXPECT_FALSE(delivered);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(HostBudgetTest, ARaisedLimitLetsFetchesAlreadyWaitingGo) {
  // Answers held back until the fetches are cancelled.
  server.SetFallback([](const std::string&) { return Faulty(Fault::DelayHeaders, 1h, "page"); });
  HostBudget budget({1, 0ms});
  std::atomic<bool> cancel{false};
  std::vector<std::thread> fetching;
  for (int count = 0; count < 3; ++count)
    fetching.emplace_back([&, count] {
      FetchOptions options;
      options.cancel = &cancel;
      PageFetcher own;
      budget.Fetch(own, At("/page" + std::to_string(count) + ".html"), Agent, options);
    });
  const auto arrived = [&](std::size_t count) {
    WaitFor([&] { return server.Requests().size() >= count; });
    return server.Requests().size();
  };
  EXPECT_EQ(arrived(1), 1u);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(server.Requests().size(), 1u) << "one connection at a time";
  budget.SetLimits({3, 0ms});
  EXPECT_EQ(arrived(3), 3u);
  cancel = true;
  for (std::thread& thread : fetching) thread.join();
}

}  // namespace
}  // namespace quillmere::test
