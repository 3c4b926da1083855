#include "site/RetryAfter.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "text/Blanks.h"

namespace quillmere {

std::optional<std::chrono::seconds> RetryAfterWait(std::string_view value, std::chrono::system_clock::time_point now) {
  value = Trim(value);
  if (value.empty()) return std::nullopt;
  if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    long long seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // A number too long to hold is a wait longer than anyone will sit out.
    if (error == std::errc::result_out_of_range) return std::chrono::seconds::max();
    return std::chrono::seconds(seconds);
  }
  // libcurl reads all three date forms HTTP allows (and a few more); a
  // string is made because it wants a terminated one.
  const time_t when = curl_getdate(std::string(value).c_str(), nullptr);
  if (when == -1) return std::nullopt;
  // Rounded up: coming back a fraction of a second before the date the site
  // named would be coming back too early.
  const auto wait = std::chrono::ceil<std::chrono::seconds>(std::chrono::system_clock::from_time_t(when) - now);
  return std::max(wait, std::chrono::seconds(0));
}

}  // namespace quillmere
