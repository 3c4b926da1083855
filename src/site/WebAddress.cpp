#include "site/WebAddress.h"

#include "text/AddressEncoding.h"
#include "text/ByteSearch.h"

namespace quillmere {

bool IsWebAddress(std::string_view address) {
  return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
}

// Quotes and backslashes too: xdg-open hands the address on to scripts.
std::string BrowserArgument(std::string_view address) {
  return EncodeAddressForFetch(address, [](char c) { return c == '"' || c == '\'' || c == '\\'; });
}

}  // namespace quillmere
