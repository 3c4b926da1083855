#include "commands/WebAddress.h"

#include <algorithm>
#include <cctype>

#include "text/AddressEncoding.h"

namespace quillmere {

bool IsWebAddress(std::string_view address) {
  const auto startsWith = [address](std::string_view scheme) {
    return address.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), address.begin(),
                      [](char s, char a) { return s == std::tolower(static_cast<unsigned char>(a)); });
  };
  return startsWith("http://") || startsWith("https://");
}

// Quotes and backslashes too: xdg-open hands the address on to scripts.
std::string BrowserArgument(std::string_view address) {
  return EncodeAddressForFetch(address, [](char c) { return c == '"' || c == '\'' || c == '\\'; });
}

}  // namespace quillmere
