// Pages fetched on the background fetcher's worker and handed back through
// the posted tasks, which the test runs as the user-interface thread would.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "FetchFixture.h"
#include "PostedTasks.h"
#include "site/BackgroundFetcher.h"

namespace quillmere::test {
namespace {

using namespace std::chrono_literals;
using quillmere::testing::Fault;
using quillmere::testing::LoopbackServer;
using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

std::size_t ThreadsOfThisProcess() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

class BackgroundFetchTest : public ::testing::Test {
 protected:
  LoopbackServer server;
  PostedTasks tasks;
  std::vector<FetchResult> delivered;
  std::vector<std::size_t> progress;
  bool progressAfterDone = false;
  // Last: destroyed first, while the queue it posts to still exists.
  std::unique_ptr<BackgroundFetcher> fetcher = std::make_unique<BackgroundFetcher>(tasks.Poster());

  std::string At(const std::string& target) const { return server.Base() + target; }
  std::string ServerName() const { return "服务器 127.0.0.1:" + std::to_string(server.Port()); }

  void Start(BackgroundFetcher& on, const std::string& target) {
    on.Start(
        At(target), Agent, [this](FetchResult result) { delivered.push_back(std::move(result)); },
        [this](std::size_t received) {
          progressAfterDone = progressAfterDone || !delivered.empty();
          progress.push_back(received);
        });
  }
  void Start(const std::string& target) { Start(*fetcher, target); }

  bool RunUntilDelivered(std::size_t count, std::chrono::milliseconds limit = 10s) {
    return tasks.RunUntil([&] { return delivered.size() >= count; }, limit);
  }
};

TEST_F(BackgroundFetchTest, DeliversThePageOnTheThreadThatRunsThePostedTasks) {
  server.Serve("/page.html", Page("<p>\r\n第一章</p>"));
  std::thread::id ranOn;
  fetcher->Start(At("/page.html"), Agent, [&](FetchResult result) {
    ranOn = std::this_thread::get_id();
    delivered.push_back(std::move(result));
  });
  EXPECT_TRUE(fetcher->Busy());
  ASSERT_TRUE(RunUntilDelivered(1));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  ASSERT_TRUE(delivered[0].ok) << delivered[0].errorText;
  EXPECT_EQ(delivered[0].pageText, "<p>第一章</p>");
  EXPECT_FALSE(fetcher->Busy());
}

TEST_F(BackgroundFetchTest, DeliversAFailureWithItsText) {
  server.Serve("/busy.html", Page("", 503));
  Start("/busy.html");
  ASSERT_TRUE(RunUntilDelivered(1));
  EXPECT_FALSE(delivered[0].ok);
  EXPECT_FALSE(delivered[0].cancelled);
  EXPECT_EQ(delivered[0].errorText, ServerName() + " 返回错误 503（Service Unavailable）");
  EXPECT_FALSE(fetcher->Busy());
}

// The first fetch is superseded while its server is still thinking; its
// answer comes after the second page was delivered and goes nowhere.
TEST_F(BackgroundFetchTest, SecondStartWinsOverAFetchUnderWay) {
  server.Serve("/first.html", Faulty(Fault::DelayHeaders, 500ms, "first"));
  server.Serve("/second.html", Page("second"));
  Start("/first.html");
  ASSERT_TRUE(WaitFor([&] { return server.Requests().size() == 1; }));
  Start("/second.html");
  ASSERT_TRUE(RunUntilDelivered(1));
  ASSERT_TRUE(server.WaitUntilAnswered("/first.html"));
  RunPosted(tasks);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].pageText, "second");
  EXPECT_FALSE(fetcher->Busy());
}

// The first result is already on its way to the user-interface thread when
// the second fetch starts: it must not arrive.
TEST_F(BackgroundFetchTest, SecondStartWinsOverAResultAlreadyPosted) {
  server.Serve("/first.html", Page("first"));
  server.Serve("/second.html", Page("second"));
  Start("/first.html");
  ASSERT_TRUE(WaitFor([&] { return tasks.Waiting() > 0; }));
  Start("/second.html");
  ASSERT_TRUE(RunUntilDelivered(1));
  RunPosted(tasks);  // the first result was posted before the second
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].pageText, "second");
}

enum class Abandon { Cancel, Destroy };

struct AbandonCase {
  const char* name;
  Abandon how;
};

void PrintTo(const AbandonCase& c, std::ostream* out) { *out << c.name; }

class Abandoned : public BackgroundFetchTest, public ::testing::WithParamInterface<AbandonCase> {
 protected:
  void AbandonFetch() {
    if (GetParam().how == Abandon::Cancel)
      fetcher->Cancel();
    else
      fetcher.reset();
  }
};

TEST_P(Abandoned, ResultAlreadyPostedIsNeverDelivered) {
  server.Serve("/page.html", Page("page"));
  Start("/page.html");
  ASSERT_TRUE(WaitFor([&] { return tasks.Waiting() > 0; }));
  AbandonFetch();
  RunPosted(tasks);
  EXPECT_TRUE(delivered.empty());
}

// The worker is in the middle of a body whose server has gone quiet.
TEST_P(Abandoned, StalledFetchStopsAtOnceAndDeliversNothing) {
  server.Serve("/stalled.html", Faulty(Fault::StallMidBody, 1h, std::string(200000, 'x')));
  Start("/stalled.html");
  ASSERT_TRUE(tasks.RunUntil([&] { return !progress.empty(); }, test::TestPatience));
  const std::size_t progressSeen = progress.size();

  const auto abandoned = Clock::now();
  AbandonFetch();
  EXPECT_LT(Clock::now() - abandoned, 1s);
  if (fetcher) {
    EXPECT_FALSE(fetcher->Busy());
    // The worker is free again: the next page comes without waiting out the stall.
    server.Serve("/next.html", Page("next"));
    fetcher->Start(At("/next.html"), Agent, [this](FetchResult result) { delivered.push_back(std::move(result)); });
    ASSERT_TRUE(RunUntilDelivered(1, 2s));
    EXPECT_EQ(delivered[0].pageText, "next");
  }
  // The worker took the next page only once done with the stalled one, or
  // is gone.
  RunPosted(tasks);
  EXPECT_EQ(delivered.size(), fetcher ? 1u : 0u);
  EXPECT_EQ(progress.size(), progressSeen);
}

INSTANTIATE_TEST_SUITE_P(Ways, Abandoned,
                         ::testing::Values(AbandonCase{"Cancelled", Abandon::Cancel},
                                           AbandonCase{"Destroyed", Abandon::Destroy}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackgroundFetchTest, DestroyedDuringAStallLeavesNoThreadBehind) {
  server.Serve("/warm.html", Page("warm"));
  Start("/warm.html");
  ASSERT_TRUE(RunUntilDelivered(1));  // the server's workers are all up now
  const std::size_t threadsBefore = ThreadsOfThisProcess();

  server.Serve("/stalled.html", Faulty(Fault::StallMidBody, 1h, std::string(200000, 'x')));
  auto stalled = std::make_unique<BackgroundFetcher>(tasks.Poster());
  Start(*stalled, "/stalled.html");
  ASSERT_TRUE(tasks.RunUntil([&] { return !progress.empty(); }, test::TestPatience));
  EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore + 1);

  const auto destroyed = Clock::now();
  stalled.reset();
  EXPECT_LT(Clock::now() - destroyed, 1s);
  // A joined thread may linger in /proc for a moment after it has ended.
  EXPECT_TRUE(WaitFor([&] { return ThreadsOfThisProcess() == threadsBefore; }));
  RunPosted(tasks);
  EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(BackgroundFetchTest, ProgressOfALargePageComesBeforeItAndAtMostTenTimesASecond) {
  // Half the page, a pause, the other half: the window sees the count grow.
  const std::string body(2u << 20, 'x');
  server.Serve("/big.html", Faulty(Fault::StallMidBody, 300ms, body));
  const auto started = Clock::now();
  Start("/big.html");
  ASSERT_TRUE(RunUntilDelivered(1));
  const auto took = Clock::now() - started;
  ASSERT_TRUE(delivered[0].ok) << delivered[0].errorText;
  EXPECT_EQ(delivered[0].pageText.size(), body.size());

  ASSERT_FALSE(progress.empty());
  EXPECT_FALSE(progressAfterDone);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_GT(progress.front(), 0u);
  EXPECT_LE(progress.back(), body.size());
  EXPECT_LE(progress.front(), body.size() / 2) << "the first half should be reported during the pause";
  // Every body read (16 KiB) would be a hundred and more notifications.
  EXPECT_LE(progress.size(), static_cast<std::size_t>(took / 100ms) + 2);
}

TEST_F(BackgroundFetchTest, ConsecutiveFetchesShareOneKeptAliveConnection) {
  server.Serve("/one.html", Page("one"));
  server.Serve("/two.html", Page("two"));
  Start("/one.html");
  ASSERT_TRUE(RunUntilDelivered(1));
  Start("/two.html");
  ASSERT_TRUE(RunUntilDelivered(2));
  EXPECT_EQ(delivered[0].pageText, "one");
  EXPECT_EQ(delivered[1].pageText, "two");
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.ConnectionCount(), 1);
}

// A reader stepping through chapters starts the next fetch from done.
TEST_F(BackgroundFetchTest, DoneMayStartTheNextFetch) {
  server.Serve("/1.html", Page("one"));
  server.Serve("/2.html", Page("two"));
  fetcher->Start(At("/1.html"), Agent, [this](FetchResult result) {
    EXPECT_FALSE(fetcher->Busy());
    delivered.push_back(std::move(result));
    Start("/2.html");
    EXPECT_TRUE(fetcher->Busy());
  });
  ASSERT_TRUE(RunUntilDelivered(2));
  EXPECT_EQ(delivered[0].pageText, "one");
  EXPECT_EQ(delivered[1].pageText, "two");
  EXPECT_FALSE(fetcher->Busy());
}

}  // namespace
}  // namespace quillmere::test
