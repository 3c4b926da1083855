// The loopback server the other tests stand on: what it serves for which
// target, and what it records.
#include <gmock/gmock.h>
#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "FetchFixture.h"

namespace quillmere::test {
namespace {

using quillmere::testing::Fault;
using quillmere::testing::GzipBombBytes;
using quillmere::testing::LoopbackServer;
using quillmere::testing::ServedPage;

// Inflates gzip data, counting the bytes and checking that each is a line
// end; returns the count, or 0 when the data is not whole gzip.
std::size_t InflatedLineEnds(const std::string& packed) {
  // Zeroing the struct leaves the allocator hooks null, which makes zlib use its own allocation
  // functions.
  z_stream stream{};
  // Window bits of 15 allow the largest window, and the added 16 makes zlib accept only a gzip
  // wrapper, so raw deflate or zlib data fails here or in the loop.
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return 0;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  // One 64 KiB buffer is refilled on each pass, so the inflated data is counted without ever being
  // held whole in memory.
  std::string out(1 << 16, '\0');
  std::size_t count = 0;
  int status = Z_OK;
  // inflate returns Z_OK while it makes progress. Input that is cut short ends the loop with
  // Z_BUF_ERROR once nothing more can be produced, and damaged input ends it with Z_DATA_ERROR.
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    status = inflate(&stream, Z_NO_FLUSH);
    // avail_out is what inflate left unused, so a pass that leaves 536 of the 65536 bytes free
    // produced 65000. Only that front part is checked, since the rest may be left from an earlier
    // pass.
    const std::size_t produced = out.size() - stream.avail_out;
    if (!std::all_of(out.begin(), out.begin() + static_cast<long>(produced), [](char c) { return c == '\n'; })) break;
    count += produced;
  }
  inflateEnd(&stream);
  // Z_STREAM_END comes only after the gzip trailer's checksum and length have matched, so a
  // partial count is never returned for truncated data.
  return status == Z_STREAM_END ? count : 0;
}

TEST_F(FetchTest, ServerMatchesTheExactTargetBeforeThePath) {
  server.Serve("/list.php", Page("any query"));
  server.Serve("/list.php?page=2", Page("page two"));
  EXPECT_EQ(Get("/list.php?page=2").pageText, "page two");
  // No entry has this query, so the one stored under the bare path answers.
  EXPECT_EQ(Get("/list.php?page=3").pageText, "any query");
  EXPECT_EQ(Get("/list.php").pageText, "any query");
}

TEST_F(FetchTest, ServerAsksTheFallbackOnlyForUnservedTargets) {
  std::vector<std::string> asked;
  server.Serve("/fixed.html", Page("fixed"));
  server.SetFallback([&asked](const std::string& target) -> std::optional<ServedPage> {
    asked.push_back(target);
    // The fallback is handed the target with its query, which is why the expected text below ends
    // in ?x=1.
    if (target.starts_with("/gen/")) return Page("made for " + target);
    return std::nullopt;
  });
  EXPECT_EQ(Get("/fixed.html").pageText, "fixed");
  EXPECT_EQ(Get("/gen/7.html?x=1").pageText, "made for /gen/7.html?x=1");
  const FetchResult missing = Get("/other.html");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.status, 404);
  // /fixed.html is absent because its own entry answered it. /other.html was asked for, and the
  // fallback's nullopt became the 404.
  EXPECT_EQ(asked, (std::vector<std::string>{"/gen/7.html?x=1", "/other.html"}));
}

TEST_F(FetchTest, ServerRecordsRequestsUntilCleared) {
  server.Serve("/a.html", Page("a"));
  Get("/a.html");
  // Nothing is served at this target, yet the request must still be logged.
  Get("/b.html");
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[1].target, "/b.html");
  server.ClearRequests();
  EXPECT_TRUE(server.Requests().empty());
  Get("/a.html");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/a.html");
}

TEST_F(FetchTest, ServerRecordsWhenAndOverWhichConnectionEachRequestCame) {
  using namespace std::chrono_literals;
  // The 30 ms delay puts a measurable gap between a request's arrival and its answer.
  server.Serve("/slow.html", Faulty(Fault::DelayHeaders, 30ms, "slow"));
  const auto before = std::chrono::steady_clock::now();
  Get("/slow.html");
  Get("/slow.html");
  PageFetcher another;
  another.Fetch(At("/slow.html"), Agent);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_GE(requests[0].received, before);
  for (const auto& request : requests) EXPECT_GE(request.answered - request.received, 30ms);
  // Get returns only once the answer is in, so the second request cannot arrive before the first
  // was answered.
  EXPECT_GE(requests[1].received, requests[0].answered);
  EXPECT_EQ(requests[0].clientPort, requests[1].clientPort) << "one kept-alive connection";
  EXPECT_NE(requests[2].clientPort, requests[0].clientPort);
}

// An answer held back is not ready until the server lets it go, here not
// before it stops; a client that gave up on it changes nothing of that.
TEST_F(FetchTest, ServerLetsATestWaitForAnAnswer) {
  using namespace std::chrono_literals;
  server.Serve("/held.html", Faulty(Fault::DelayHeaders, 1h, "held"));
  server.Serve("/a.html", Page("a"));
  httplib::Client impatient("127.0.0.1", server.Port());
  // The arguments are seconds and microseconds: 0 s and 200000 µs give up after 200 ms, far short
  // of the hour the answer is held.
  impatient.set_read_timeout(0, 200000);
  EXPECT_FALSE(impatient.Get("/held.html"));
  Get("/a.html");
  EXPECT_TRUE(server.WaitUntilAnswered("/a.html"));
  EXPECT_FALSE(server.WaitUntilAnswered("/held.html", 100ms));
  EXPECT_FALSE(server.WaitUntilAnswered("/never-asked.html", 0ms));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // A default time_point marks a request that has no answer yet.
  EXPECT_EQ(requests[0].answered, std::chrono::steady_clock::time_point{}) << "still held back";
  EXPECT_NE(requests[1].answered, std::chrono::steady_clock::time_point{});
}

TEST_F(FetchTest, ServerSendsTheHeadersItIsGiven) {
  ServedPage busy = Page("busy", 503);
  busy.headers = {{"Retry-After", "120"}, {"X-Extra", "yes"}};
  server.Serve("/busy.html", busy);
  httplib::Client client("127.0.0.1", server.Port());
  const auto response = client.Get("/busy.html");
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, 503);
  EXPECT_EQ(response->get_header_value("Retry-After"), "120");
  EXPECT_EQ(response->get_header_value("X-Extra"), "yes");
}

// A reset gives the client nothing: no status, no byte, and the request is
// in the log all the same.
TEST_F(FetchTest, AResetConnectionAnswersNothing) {
  server.Serve("/reset.html", Faulty(Fault::Reset, std::chrono::milliseconds(0), "never sent"));
  const FetchResult result = Get("/reset.html");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.errorText, ServerName() + " 没有回应就断开了连接");
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(LoopbackServerFaults, GzipBombIsSmallOnTheWireAndHugeInflated) {
  LoopbackServer server;
  server.Serve("/bomb", Faulty(Fault::GzipBomb, std::chrono::milliseconds(0), ""));
  httplib::Client client("127.0.0.1", server.Port());
  // Without this the client could unpack the body itself, and the size check below would measure
  // the inflated data.
  client.set_decompress(false);
  const auto response = client.Get("/bomb");
  ASSERT_TRUE(response);
  EXPECT_EQ(response->get_header_value("Content-Encoding"), "gzip");
  // 200u << 10 is 204800 bytes, or 200 KiB.
  EXPECT_LT(response->body.size(), 200u << 10);
  EXPECT_EQ(InflatedLineEnds(response->body), GzipBombBytes);
}

TEST(LoopbackServerPort, AFixedPortIsUsedAndCannotBeTakenTwice) {
  int port = 0;
  {
    LoopbackServer first;
    // The first server is destroyed at the end of this block, which frees a port number known to
    // have been usable.
    port = first.Port();
  }
  LoopbackServer fixed(port);
  EXPECT_EQ(fixed.Port(), port);
  EXPECT_EQ(fixed.Base(), "http://127.0.0.1:" + std::to_string(port));
  fixed.Serve("/", Page("root"));
  PageFetcher fetcher;
  EXPECT_EQ(fetcher.Fetch(fixed.Base() + "/", Agent).pageText, "root");
  // The braces matter: with parentheses this statement would declare a new default-constructed
  // server named port, and nothing would throw. The fixed server is still alive here and holds the
  // port.
  EXPECT_THROW(LoopbackServer{port}, std::runtime_error);
}

}  // namespace
}  // namespace quillmere::test
