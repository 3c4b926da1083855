// Programs running at once, each with a HostBudget of its own given the same
// folder, keep to one budget together: real processes against one loopback
// site, whose log shows the pace they kept between them.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "FetchFixture.h"
#include "RequestLog.h"
#include "site/HostBudget.h"

extern char** environ;

namespace quillmere::test {
namespace {

using namespace std::chrono_literals;
using quillmere::testing::Fault;
using quillmere::testing::LoopbackServer;

class HostBudgetAcrossPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmere-pace-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // A program fetching `pages` pages of the server within its budget.
  pid_t StartProgram(int pages, int connections, std::chrono::milliseconds pause) {
    std::vector<std::string> arguments = {QUILLMERE_PACE_CLIENT, folder_.string(), server.Base(),
                                          std::to_string(pages), std::to_string(connections),
                                          std::to_string(pause.count())};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    EXPECT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    return child;
  }

  // Its exit status; -1 when it did not exit.
  static int Ended(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  LoopbackServer server;
  std::filesystem::path folder_;
};

// Each alone would ask twice as often as its pause allows both together;
// three unshared would have six requests under way and a hundred a second.
TEST_F(HostBudgetAcrossPrograms, ThreeProgramsTogetherKeepToTheConnectionsAndThePauseOfOne) {
  server.SetFallback([](const std::string&) { return Faulty(Fault::DelayHeaders, 10ms, "page"); });
  constexpr int Programs = 3, PagesEach = 20, Connections = 2;
  constexpr auto Pause = 50ms;
  std::vector<pid_t> programs;
  for (int program = 0; program < Programs; ++program) programs.push_back(StartProgram(PagesEach, Connections, Pause));
  for (const pid_t program : programs) EXPECT_EQ(Ended(program), 0);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), std::size_t{Programs * PagesEach});
  EXPECT_LE(MostAtOnce(requests), Connections);
  EXPECT_GE(ShortestSpacing(requests, Connections), Pause);
  EXPECT_LE(MostInOneSecond(requests), Connections * (1000 / static_cast<int>(Pause.count())) + Connections);
}

TEST_F(HostBudgetAcrossPrograms, ASlowDownOneProgramWasAskedForHoldsTheOthersBack) {
  quillmere::testing::ServedPage busy = Page("busy", 503);
  busy.headers = {{"Retry-After", "1"}};
  server.Serve("/busy.html", busy);
  server.SetFallback([](const std::string&) { return Page("page"); });
  HostBudget budget({2, 0ms});
  budget.ShareAcrossPrograms(folder_);
  PageFetcher fetcher;
  ASSERT_EQ(budget.Fetch(fetcher, server.Base() + "/busy.html", Agent).status, 503);
  EXPECT_EQ(Ended(StartProgram(1, 2, 0ms)), 0);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_GE(requests[1].received - requests[0].answered, 1s);
}

// Two budgets in two sets of turns of the same files (the downloads' and the
// shelf check's): the one's pause holds no fetch of the other back, but a
// slow-down the site asked of the one holds the other back too.
TEST_F(HostBudgetAcrossPrograms, BudgetsOfTwoTurnSetsKeepTheirOwnTurnsAndShareTheSlowDown) {
  quillmere::testing::ServedPage busy = Page("busy", 429);
  busy.headers = {{"Retry-After", "1"}};
  server.Serve("/busy.html", busy);
  server.SetFallback([](const std::string&) { return Page("page"); });
  HostBudget downloads({1, std::chrono::milliseconds(std::chrono::hours(1))}), checks({1, 0ms});
  downloads.ShareAcrossPrograms(folder_, 0);
  checks.ShareAcrossPrograms(folder_, 1);
  PageFetcher fetcher;
  ASSERT_TRUE(downloads.Fetch(fetcher, server.Base() + "/page.html", Agent).ok);
  // The downloads' one turn now waits an hour; the check's is its own.
  std::atomic<bool> cancel{false};
  std::thread stopper([&cancel] {
    for (int tenth = 0; tenth < 300 && !cancel; ++tenth) std::this_thread::sleep_for(100ms);
    cancel = true;
  });
  FetchOptions options;
  options.cancel = &cancel;
  const FetchResult checked = checks.Fetch(fetcher, server.Base() + "/busy.html", Agent, options);
  cancel = true;
  stopper.join();
  ASSERT_EQ(checked.status, 429) << "the check was held back by the downloads' pause";

  HostBudget laterDownloads({1, 0ms});
  laterDownloads.ShareAcrossPrograms(folder_, 0);
  PageFetcher another;
  EXPECT_TRUE(laterDownloads.Fetch(another, server.Base() + "/page.html", Agent).ok);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_GE(requests[2].received - requests[1].answered, 1s) << "the check's slow-down holds the downloads back";
}

// Held back by another program's slow-down, which this one's own budget
// knows nothing of, a fetch still ends when cancelled, and asks nothing.
TEST_F(HostBudgetAcrossPrograms, AFetchWaitingForTheOtherProgramsEndsWhenCancelled) {
  quillmere::testing::ServedPage busy = Page("busy", 503);
  busy.headers = {{"Retry-After", "3600"}};
  server.Serve("/busy.html", busy);
  server.SetFallback([](const std::string&) { return Page("page"); });
  HostBudget other({1, 0ms}), own({1, 0ms});
  other.ShareAcrossPrograms(folder_);
  own.ShareAcrossPrograms(folder_);
  PageFetcher fetcher;
  ASSERT_EQ(other.Fetch(fetcher, server.Base() + "/busy.html", Agent).status, 503);
  EXPECT_GT(own.SlowedUntil(server.Base() + "/page.html"), std::chrono::steady_clock::now() + 59min);

  std::atomic<bool> cancel{false};
  FetchResult result;
  std::thread waiting([&] {
    FetchOptions options;
    options.cancel = &cancel;
    PageFetcher ownFetcher;
    result = own.Fetch(ownFetcher, server.Base() + "/page.html", Agent, options);
  });
  std::this_thread::sleep_for(100ms);
  cancel = true;
  waiting.join();
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(server.Requests().size(), 1u);
}

// The kernel lifts the lock of a turn when its program ends, however it
// ends: a program killed in the middle of a request keeps no turn.
TEST_F(HostBudgetAcrossPrograms, AProgramKilledInTheMiddleOfARequestKeepsNoTurn) {
  server.SetFallback([](const std::string&) { return Faulty(Fault::DelayHeaders, 1h, "held"); });
  const pid_t killed = StartProgram(1, 1, 0ms);
  ASSERT_TRUE(WaitFor([&] { return server.Requests().size() == 1; }));
  kill(killed, SIGKILL);
  EXPECT_EQ(Ended(killed), -1);
  server.SetFallback([](const std::string&) { return Page("page"); });
  EXPECT_EQ(Ended(StartProgram(2, 1, 0ms)), 0);
  EXPECT_EQ(server.Requests().size(), 3u);
}

}  // namespace
}  // namespace quillmere::test
