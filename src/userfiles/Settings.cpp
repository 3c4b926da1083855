#include "userfiles/Settings.h"

#include <algorithm>

#include "site/SearchAddress.h"

namespace quillmere {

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
