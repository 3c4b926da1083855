#include "commands/PageNumber.h"

#include <charconv>

#include "text/Blanks.h"

namespace quillmere {
namespace {

// What the page edit takes around a number (PageNumber.h): narrower than
// the search words' TypedBlanks, as the edit has always been.
constexpr std::string_view PageNumberBlanks[] = {" ", "\t"};

}  // namespace

std::optional<int> ParsePageNumber(std::string_view text) {
  text = Trim(text, PageNumberBlanks);
  // from_chars takes a minus sign but not a plus sign.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace quillmere
