#include "userfiles/Settings.h"

#include <algorithm>
#include <cctype>

#include "text/ByteSearch.h"
#include "site/SearchAddress.h"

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

bool IsSearchAddressTemplate(std::string_view text) {
  const std::size_t scheme = text.find("://");
  if (scheme == std::string_view::npos || text.find(SearchKeyPlaceholder) == std::string_view::npos) return false;
  const std::string_view base = text.substr(0, text.find_first_of("/?#", scheme + 3));
  return NormaliseBase(base).has_value();
}

bool IsContactNumber(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace quillmere
