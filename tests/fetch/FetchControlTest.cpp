// A fetch watched and stopped from another thread: progress as the body
// arrives, and cancellation, also while the server sends nothing.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "FetchFixture.h"

namespace quillmere::test {
namespace {

using namespace std::chrono_literals;
using quillmere::testing::Fault;
using Clock = std::chrono::steady_clock;

TEST_F(FetchTest, ProgressCountsEveryBodyByteAsItArrives) {
  const std::string body(3u << 20, 'x');
  server.Serve("/big.html", Page(body));
  std::vector<std::size_t> counts;
  FetchOptions options;
  options.progress = [&counts](std::size_t received) { counts.push_back(received); };
  const FetchResult result = fetcher.Fetch(At("/big.html"), Agent, options);
  ASSERT_TRUE(result.ok) << result.errorText;
  ASSERT_GT(counts.size(), 1u);
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
  EXPECT_GT(counts.front(), 0u);
  EXPECT_EQ(counts.back(), body.size());
}

struct CancelCase {
  const char* name;
  quillmere::testing::ServedPage page;
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }

class Cancelling : public FetchTest, public ::testing::WithParamInterface<CancelCase> {};

// The server has received the request and sends nothing more; libcurl would
// look at its progress callback only once a second here.
TEST_P(Cancelling, EndsAStalledFetchAtOnce) {
  const quillmere::testing::ServedPage& page = GetParam().page;
  server.Serve("/stalled.html", page);
  std::atomic<bool> cancel{false};
  std::atomic<std::size_t> received{0};
  FetchOptions options;
  options.cancel = &cancel;
  options.progress = [&received](std::size_t bytes) { received = bytes; };
  auto fetch = std::async(std::launch::async, [&] { return fetcher.Fetch(At("/stalled.html"), Agent, options); });
  // Into the stall: the request is in, and what comes before the stall has
  // arrived.
  const std::size_t beforeTheStall = page.fault == Fault::StallMidBody ? page.body.size() / 2 : 0;
  ASSERT_TRUE(WaitFor([&] { return server.Requests().size() == 1 && received >= beforeTheStall; }));
  ASSERT_EQ(fetch.wait_for(0s), std::future_status::timeout) << "the fetch should still be waiting";

  cancel = true;
  ASSERT_EQ(fetch.wait_for(1s), std::future_status::ready) << "cancel should end the fetch well within a second";
  const FetchResult result = fetch.get();
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.pageText, "");
  EXPECT_EQ(result.errorText, "已取消读取" + ServerName() + " 的页面");

  // The half-read connection is closed, not kept for the next fetch.
  server.Serve("/next.html", Page("next"));
  const FetchResult next = Get("/next.html");
  ASSERT_TRUE(next.ok) << next.errorText;
  EXPECT_EQ(next.pageText, "next");
  EXPECT_EQ(server.ConnectionCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Stalls, Cancelling,
    ::testing::Values(CancelCase{"BeforeTheHeaders", Faulty(Fault::DelayHeaders, 1h, "late")},
                      CancelCase{"InTheMiddleOfTheBody", Faulty(Fault::StallMidBody, 1h, std::string(100000, 'x'))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FetchTest, CancelledBeforeItStartsAFetchAsksNothing) {
  server.Serve("/page.html", Page("page"));
  const std::atomic<bool> cancel{true};
  FetchOptions options;
  options.cancel = &cancel;
  const FetchResult result = fetcher.Fetch(At("/page.html"), Agent, options);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.errorText, "已取消读取" + ServerName() + " 的页面");
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace quillmere::test
