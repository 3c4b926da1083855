#include "site/SearchAddress.h"

#include "text/AddressEncoding.h"

namespace quillmere {
namespace {

bool IsUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string DefaultSearchAddress(std::string_view siteBase) {
  return std::string(siteBase) + "/modules/article/search.php?searchtype=articlename&searchkey=" +
         std::string(SearchKeyPlaceholder);
}

std::string SearchKey(std::string_view words) {
  return EncodeAddressForFetch(words, [](char c) { return !IsUnreserved(c); });
}

std::string SearchAddress(std::string_view addressTemplate, std::string_view gbkWords) {
  const std::string key = SearchKey(gbkWords);
  std::string address;
  for (;;) {
    const std::size_t at = addressTemplate.find(SearchKeyPlaceholder);
    address.append(addressTemplate.substr(0, at));
    if (at == std::string_view::npos) return address;
    address.append(key);
    addressTemplate.remove_prefix(at + SearchKeyPlaceholder.size());
  }
}

std::string SearchResultsPageAddress(std::string_view searchAddress, int page) {
  return std::string(searchAddress) + "&page=" + std::to_string(page);
}

}  // namespace quillmere
