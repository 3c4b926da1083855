// A page asked for only if it changed: the request header lines a fetch is
// given, the validators the answer names, the bytes it cost, against a
// loopback server that answers 304 to a request naming the page as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FetchFixture.h"
#include "site/ConditionalRequest.h"

namespace quillmere::test {
namespace {

constexpr const char* LastModified = "Tue, 15 Dec 2026 05:00:00 GMT";

class ConditionalFetch : public FetchTest {
 protected:
  void SetUp() override {
    quillmere::testing::ServedPage page = Page(std::string(4000, 'x'));
    // Sent as it is: the server compresses no octet stream, so the bytes
    // received are the body's own.
    page.contentType = "application/octet-stream";
    page.etag = "\"a\"";
    page.lastModified = LastModified;
    server.Serve("/index.html", page);
  }
  FetchResult Asking(const PageValidators& validators) {
    FetchOptions options;
    options.headers = ConditionalHeaders(validators);
    return fetcher.Fetch(At("/index.html"), Agent, options);
  }
};

TEST_F(ConditionalFetch, ThePageComesWithItsValidatorsAndWhatItCost) {
  const FetchResult page = Get("/index.html");
  ASSERT_TRUE(page.ok) << page.errorText;
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(ValidatorsOf(page), (PageValidators{"\"a\"", LastModified}));
  EXPECT_GT(page.bytesReceived, 4000u) << "the body and the header lines";
  EXPECT_LT(page.bytesReceived, 4600u);
  EXPECT_EQ(server.Requests().at(0).ifNoneMatch, "") << "nothing asked with when nothing was given";
  EXPECT_EQ(page.contentType, "application/octet-stream") << "the charset a rules site's page may name";
}

// Each set of validators as the request sends it, and the answer.
TEST_F(ConditionalFetch, ValidatorsNamingThePageAsItIsGetA304WithoutABody) {
  const struct {
    const char* name;
    PageValidators asked;
    int status;
  } table[] = {
      {"the ETag", {"\"a\"", ""}, 304},
      {"the Last-Modified", {"", LastModified}, 304},
      {"both", {"\"a\"", LastModified}, 304},
      {"another ETag", {"\"b\"", LastModified}, 200},
      {"another date", {"", "Mon, 14 Dec 2026 05:00:00 GMT"}, 200},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    server.ClearRequests();
    const FetchResult answer = Asking(row.asked);
    ASSERT_TRUE(answer.ok) << answer.errorText;
    EXPECT_EQ(answer.status, row.status);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].ifNoneMatch, row.asked.etag);
    EXPECT_EQ(requests[0].ifModifiedSince, row.asked.lastModified);
    if (row.status == 304) {
      EXPECT_EQ(answer.pageText, "");
      EXPECT_GT(answer.bytesReceived, 0u);
      EXPECT_LT(answer.bytesReceived, 400u) << "the header lines alone";
    } else {
      EXPECT_EQ(answer.pageText.size(), 4000u);
    }
  }
}

// A header line holding a line end would add a header of its own: it is
// not sent, and the fetch goes on without it.
TEST_F(ConditionalFetch, AHeaderLineHoldingALineEndIsNotSent) {
  for (const std::string line : {"If-None-Match: \"a\"\r\nX-Other: 1", "If-None-Match: \"a\"\nX-Other: 1"}) {
    server.ClearRequests();
    FetchOptions options;
    options.headers = {line};
    const FetchResult answer = fetcher.Fetch(At("/index.html"), Agent, options);
    ASSERT_TRUE(answer.ok) << answer.errorText;
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(server.Requests().at(0).ifNoneMatch, "");
  }
  EXPECT_EQ(ConditionalHeaders({}), std::vector<std::string>{}) << "nothing to ask with";
}

// The validators are those of the last answer: a redirect's are not the
// page's, and the next fetch with the same fetcher starts with none.
TEST_F(ConditionalFetch, TheValidatorsAreTheLastAnswersOwn) {
  quillmere::testing::ServedPage moved = Page("", 302);
  moved.location = At("/plain.html");
  moved.etag = "\"moved\"";
  server.Serve("/moved.html", moved);
  server.Serve("/plain.html", Page("plain"));
  const FetchResult page = Get("/moved.html");
  ASSERT_TRUE(page.ok) << page.errorText;
  EXPECT_EQ(page.pageText, "plain");
  EXPECT_TRUE(ValidatorsOf(page).Empty());
  EXPECT_EQ(page.contentType, Page("plain").contentType) << "the page's own, not the redirect's";
  ASSERT_TRUE(Get("/index.html").ok);
  EXPECT_TRUE(ValidatorsOf(Get("/plain.html")).Empty());
}

}  // namespace
}  // namespace quillmere::test
