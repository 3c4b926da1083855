#include "commands/WebAddress.h"

#include <algorithm>
#include <cctype>

namespace quillmere {

bool IsWebAddress(std::string_view address) {
  const auto startsWith = [address](std::string_view scheme) {
    return address.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), address.begin(),
                      [](char s, char a) { return s == std::tolower(static_cast<unsigned char>(a)); });
  };
  return startsWith("http://") || startsWith("https://");
}

std::string BrowserArgument(std::string_view address) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '\'' || c == '\\') {
      encoded += '%';
      encoded += hex[byte >> 4];
      encoded += hex[byte & 0x0F];
    } else {
      encoded += c;
    }
  }
  return encoded;
}

}  // namespace quillmere
