// The two forms of Retry-After, and everything else a server might send.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "site/RetryAfter.h"

namespace quillmere {
namespace {

using std::chrono::seconds;

// 1994-11-06 08:49:37 UTC, the date RFC 9110 writes its examples with.
const auto ExampleDate = std::chrono::system_clock::from_time_t(784111777);

TEST(RetryAfterWait, ReadsSecondsAndTheThreeDateForms) {
  const struct {
    const char* value;
    std::optional<seconds> wait;
  } table[] = {
      {"120", seconds(120)},
      {" 5\r", seconds(5)},
      {"0", seconds(0)},
      {"99999999999999999999999", seconds::max()},
      {"Sun, 06 Nov 1994 08:50:07 GMT", seconds(30)},
      {"Sunday, 06-Nov-94 08:50:07 GMT", seconds(30)},
      {"Sun Nov  6 08:50:07 1994", seconds(30)},
      // A date already past asks for no wait at all.
      {"Sun, 06 Nov 1994 08:00:00 GMT", seconds(0)},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"-5", std::nullopt},
      {"1.5", std::nullopt},
      {"5 s", std::nullopt},
      {"0x10", std::nullopt},
      {"tomorrow", std::nullopt},
  };
  for (const auto& row : table) EXPECT_EQ(RetryAfterWait(row.value, ExampleDate), row.wait) << '"' << row.value << '"';
}

// A date names a whole second; a moment later than a whole second still
// waits until the date, not a second less.
TEST(RetryAfterWait, ADateIsWaitedForToTheFullSecond) {
  const auto now = ExampleDate + std::chrono::milliseconds(300);
  EXPECT_EQ(RetryAfterWait("Sun, 06 Nov 1994 08:50:07 GMT", now), seconds(30));
  EXPECT_EQ(RetryAfterWait("Sun, 06 Nov 1994 08:49:38 GMT", now), seconds(1));
}

}  // namespace
}  // namespace quillmere
