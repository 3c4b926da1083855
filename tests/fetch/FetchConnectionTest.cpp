// What the server sees of a fetch: the request, the redirects it follows and
// how many connections the fetches take.
#include <string>
#include <thread>

#include "FetchFixture.h"

namespace quillmere::test {
namespace {

using quillmere::testing::LoopbackServer;

TEST_F(FetchTest, SendsTheAgentItIsGiven) {
  server.Serve("/page.html", Page("x"));
  ASSERT_TRUE(fetcher.Fetch(At("/page.html"), "Quillmere").ok);
  ASSERT_TRUE(fetcher.Fetch(At("/page.html?second=1"), "Another Agent/2.0").ok);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/page.html");
  EXPECT_EQ(requests[0].userAgent, "Quillmere");
  EXPECT_EQ(requests[1].target, "/page.html?second=1");
  EXPECT_EQ(requests[1].userAgent, "Another Agent/2.0");
}

TEST_F(FetchTest, FollowsRedirectsOnTheSameHost) {
  server.Serve("/old.html", Redirect(301, "/older.html"));
  server.Serve("/older.html", Redirect(302, At("/new.html")));
  server.Serve("/new.html", Page("moved\r\nhere"));
  const FetchResult result = Get("/old.html");
  ASSERT_TRUE(result.ok) << result.errorText;
  EXPECT_EQ(result.pageText, "movedhere");
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(FetchTest, FollowsARedirectToAnotherServer) {
  LoopbackServer other;
  other.Serve("/book/1.html", Page("elsewhere"));
  server.Serve("/book.php", Redirect(302, other.Base() + "/book/1.html"));
  const FetchResult result = Get("/book.php");
  ASSERT_TRUE(result.ok) << result.errorText;
  EXPECT_EQ(result.pageText, "elsewhere");
  ASSERT_EQ(other.Requests().size(), 1u);
  EXPECT_EQ(other.Requests()[0].userAgent, Agent);
}

TEST_F(FetchTest, KeepsTheRetryAfterOfTheLastAnswer) {
  quillmere::testing::ServedPage busy = Page("busy", 429);
  busy.headers = {{"Retry-After", "Sun, 06 Nov 1994 08:49:37 GMT"}};
  server.Serve("/busy.html", busy);
  quillmere::testing::ServedPage moved = Redirect(302, "/plain.html");
  moved.headers = {{"retry-after", "30"}};
  server.Serve("/moved.html", moved);
  server.Serve("/plain.html", Page("plain"));

  const FetchResult answered = Get("/busy.html");
  EXPECT_FALSE(answered.ok);
  EXPECT_EQ(answered.status, 429);
  EXPECT_EQ(answered.retryAfter, "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(Get("/moved.html").retryAfter, "") << "the redirect's header is not the page's";
  EXPECT_EQ(Get("/plain.html").retryAfter, "");
}

TEST_F(FetchTest, EndlessRedirectsFail) {
  server.Serve("/loop.html", Redirect(302, "/loop.html"));
  const FetchResult result = Get("/loop.html");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.pageText, "");
  EXPECT_EQ(result.errorText, "服务器 127.0.0.1:" + std::to_string(server.Port()) + " 重定向次数过多");
  // The first request and twenty redirects followed.
  EXPECT_EQ(server.Requests().size(), 21u);
}

TEST_F(FetchTest, ConsecutiveFetchesShareOneConnection) {
  // More fetches than a server's usual per-connection limit, and error
  // statuses and redirects among them: none of that needs a new connection.
  server.Serve("/list.html", Page("list"));
  server.Serve("/moved.html", Redirect(302, "/list.html"));
  for (int i = 0; i < 12; ++i) {
    const bool missing = i % 3 == 1;
    const char* target = i % 3 == 0 ? "/list.html" : missing ? "/missing.html" : "/moved.html";
    const FetchResult result = Get(target);
    ASSERT_EQ(result.ok, !missing) << target << ": " << result.errorText;
    ASSERT_EQ(result.status, missing ? 404 : 200) << target;
  }
  EXPECT_EQ(server.Requests().size(), 16u);
  EXPECT_EQ(server.ConnectionCount(), 1);
}

TEST_F(FetchTest, EachFetcherHasAConnectionOfItsOwn) {
  server.Serve("/list.html", Page("list"));
  ASSERT_TRUE(Get("/list.html").ok);
  for (int i = 0; i < 3; ++i) {
    PageFetcher fresh;
    ASSERT_TRUE(fresh.Fetch(At("/list.html"), Agent).ok);
    ASSERT_TRUE(fresh.Fetch(At("/list.html"), Agent).ok);
  }
  ASSERT_TRUE(Get("/list.html").ok);
  EXPECT_EQ(server.ConnectionCount(), 4);
}

// FetchPageText keeps one fetcher per thread. Each thread here ends before
// the server stops, taking its connection with it.
TEST_F(FetchTest, FetchPageTextKeepsOneConnectionPerThread) {
  server.Serve("/chapter.html", Page("text\r\n"));
  const auto fetchTwice = [this] {
    for (int i = 0; i < 2; ++i) {
      const FetchResult result = FetchPageText(At("/chapter.html"), Agent);
      EXPECT_TRUE(result.ok) << result.errorText;
      EXPECT_EQ(result.pageText, "text");
    }
  };
  std::thread(fetchTwice).join();
  EXPECT_EQ(server.ConnectionCount(), 1);
  std::thread(fetchTwice).join();
  EXPECT_EQ(server.ConnectionCount(), 2);
  EXPECT_EQ(server.Requests().size(), 4u);
}

}  // namespace
}  // namespace quillmere::test
