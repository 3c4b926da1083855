#include "text/ByteSearch.h"

#include <algorithm>
#include <cctype>

namespace quillmere {
namespace {

bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }

}  // namespace

long Find(std::string_view text, std::string_view marker, long start) {
  const long size = static_cast<long>(text.size());
  if (start < 0 || start >= size || marker.empty()) return -1;
  // A marker whose first byte can never be a trail byte cannot begin inside
  // a character, so stepping would give the plain search's answer.
  if (!IsTrailByte(static_cast<unsigned char>(marker.front()))) {
    const auto at = text.find(marker, static_cast<std::size_t>(start));
    return at == std::string_view::npos ? -1 : static_cast<long>(at);
  }
  const long last = size - static_cast<long>(marker.size());
  for (long i = start; i <= last;) {
    if (text.compare(static_cast<std::size_t>(i), marker.size(), marker) == 0) return i;
    const bool pair = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < size &&
                      IsTrailByte(static_cast<unsigned char>(text[i + 1]));
    i += pair ? 2 : 1;
  }
  return -1;
}

std::string TakeUntil(std::string_view text, char stop, long after) {
  const long from = after + 1;
  if (from < 0 || from >= static_cast<long>(text.size())) return {};
  const auto rest = text.substr(static_cast<std::size_t>(from));
  return std::string(rest.substr(0, rest.find(stop)));
}

std::string BytesBetween(std::string_view text, long from, long to) {
  if (from < 0 || to < from || to >= static_cast<long>(text.size())) return {};
  return std::string(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from + 1)));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  result.reserve(text.size());
  long done = 0;
  for (long at = Find(text, from, 0); at >= 0; at = Find(text, from, done)) {
    result.append(text.substr(static_cast<std::size_t>(done), static_cast<std::size_t>(at - done)));
    result.append(to);
    done = at + static_cast<long>(from.size());
  }
  result.append(text.substr(static_cast<std::size_t>(done)));
  return result;
}

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
  return text.size() >= lowerPrefix.size() &&
         std::equal(lowerPrefix.begin(), lowerPrefix.end(), text.begin(),
                    [](char p, char t) { return p == std::tolower(static_cast<unsigned char>(t)); });
}

}  // namespace quillmere
