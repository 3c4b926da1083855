#pragma once
// Reading a request's target the way the sites the demo stands in for read
// it; both demo sites take their numbers and query values through here so
// that they refuse the same odd targets.
#include <optional>
#include <string>
#include <string_view>

namespace quillmere::demo {

// Ids and page or chapter numbers in paths: plain decimal as the site writes
// them, so "007" or "+7" name no page.
std::optional<int> PathNumber(std::string_view text);

// The raw value of key in a query ("a=1&b=2"); empty for a bare "key".
std::optional<std::string_view> QueryValue(std::string_view query, std::string_view key);

// A query value as a browser's form sends it: %XX for a byte, '+' for a
// blank. A '%' without two hex digits after it stays as it is.
std::string FormDecoded(std::string_view value);

}  // namespace quillmere::demo
