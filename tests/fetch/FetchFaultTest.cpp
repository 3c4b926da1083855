// Servers that misbehave while sending a page, and error statuses: each
// ends in a page or in the sentence that says what happened, and where.
#include <gmock/gmock.h>

#include <chrono>
#include <ostream>
#include <string>

#include "FetchFixture.h"

namespace quillmere::test {
namespace {

using namespace std::chrono_literals;
using quillmere::testing::Fault;
using quillmere::testing::ServedPage;
using ::testing::HasSubstr;

struct FaultCase {
  const char* name;
  ServedPage page;
  std::chrono::seconds timeLimit;
  std::string expectedPage;  // when expectedText is empty
  std::string expectedText;  // part of the failure text, "{server}" standing for the server's name
  int status;                // the status the result reports
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

ServedPage WithStatus(ServedPage page, int status) {
  page.status = status;
  return page;
}

class Faults : public FetchTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(Faults, EndInThePageOrSayWhatHappened) {
  const FaultCase& c = GetParam();
  server.Serve("/page.html", c.page);
  FetchOptions options;
  options.timeLimit = c.timeLimit;
  const FetchResult result = fetcher.Fetch(At("/page.html"), Agent, options);

  EXPECT_EQ(result.status, c.status);
  EXPECT_FALSE(result.cancelled);
  if (c.expectedText.empty()) {
    ASSERT_TRUE(result.ok) << result.errorText;
    EXPECT_EQ(result.pageText, c.expectedPage);
    EXPECT_EQ(result.errorText, "");
  } else {
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.pageText, "");
    std::string expected = c.expectedText;
    if (const auto at = expected.find("{server}"); at != std::string::npos) expected.replace(at, 8, ServerName());
    EXPECT_THAT(result.errorText, HasSubstr(expected));
  }
}

const std::string Body = "<p>\r\n第一章\r\n</p>";
const std::string Text = "<p>第一章</p>";
constexpr std::chrono::hours Forever{1};  // cut short when the server stops

INSTANTIATE_TEST_SUITE_P(
    Servers, Faults,
    ::testing::Values(
        FaultCase{"DelayShorterThanTheLimit", Faulty(Fault::DelayHeaders, 300ms, Body), 5s, Text, "", 200},
        FaultCase{"DelayLongerThanTheLimit", Faulty(Fault::DelayHeaders, Forever, Body), 1s, "",
                  "{server} 1 秒没有回应", 0},
        FaultCase{"StallShorterThanTheLimit", Faulty(Fault::StallMidBody, 300ms, Body), 5s, Text, "", 200},
        FaultCase{"StallLongerThanTheLimit", Faulty(Fault::StallMidBody, Forever, Body), 1s, "",
                  "{server} 1 秒没有回应", 200},
        FaultCase{"CloseMidBody", Faulty(Fault::CloseMidBody, 0ms, Body), 60s, "", "{server} 中途断开了连接", 200},
        // A few bytes a second is slow, not silent: the page arrives, after
        // longer than the limit. libcurl measures the speed in whole seconds,
        // so a limit of one second would be its first measure alone.
        FaultCase{"Drip", Faulty(Fault::Drip, 150ms, Body), 2s, Text, "", 200},
        FaultCase{"EndlessBody", Faulty(Fault::EndlessBody, 0ms, "<p>\r\n"), 60s, "", "{server} 的页面超过 64 MiB",
                  200},
        FaultCase{"GzipBomb", Faulty(Fault::GzipBomb, 0ms, ""), 60s, "", "{server} 的页面超过 64 MiB", 200},
        FaultCase{"NotFound", WithStatus(Page(Body), 404), 60s, "", "{server} 返回错误 404（Not Found）", 404},
        FaultCase{"ServerError", WithStatus(Page(""), 500), 60s, "", "{server} 返回错误 500（Internal Server Error）",
                  500},
        FaultCase{"Unavailable", WithStatus(Page(Body), 503), 60s, "", "{server} 返回错误 503（Service Unavailable）",
                  503},
        FaultCase{"StatusWithoutPhrase", WithStatus(Page(Body), 599), 60s, "", "{server} 返回错误 599", 599},
        FaultCase{"RedirectLoop", Redirect(302, "/page.html"), 60s, "", "{server} 重定向次数过多", 302},
        // A slow start changes nothing about an error status.
        FaultCase{"ErrorStatusAfterDelay", WithStatus(Faulty(Fault::DelayHeaders, 200ms, Body), 503), 5s, "",
                  "{server} 返回错误 503（Service Unavailable）", 503}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmere::test
