/*
 * Checks the scheme first and then each byte of the host, and hands the text back in the letter
 * case it came in.
 */
#include "site/SiteBase.h"

#include <algorithm>
#include <cctype>

#include "text/ByteSearch.h"

namespace quillmere {
namespace {

// Letters, digits and the punctuation of host names, IPv6 literals and ports.
bool IsHostByte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == ':' || c == '[' ||
         c == ']';
}

}  // namespace

std::optional<std::string> NormaliseBase(std::string_view text) {
  std::size_t schemeLength = 0;
  if (StartsWithNoCase(text, "http://")) schemeLength = 7;
  else if (StartsWithNoCase(text, "https://")) schemeLength = 8;
  else return std::nullopt;
  if (text.size() > schemeLength && text.back() == '/') text.remove_suffix(1);
  const std::string_view host = text.substr(schemeLength);
  if (host.empty() || host.front() == ':' || !std::all_of(host.begin(), host.end(), IsHostByte)) return std::nullopt;
  return std::string(text);
}

}  // namespace quillmere
