#include "text/AddressEncoding.h"

namespace quillmere {

std::string EncodeAddressForFetch(std::string_view address) {
  return EncodeAddressForFetch(address, [](char) { return false; });
}

std::string EncodeAddressForFetch(std::string_view address, bool (*alsoEncode)(char)) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(address.size());
  for (const char character : address) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte <= 0x20 || byte >= 0x7F || alsoEncode(character)) {
      encoded += '%';
      encoded += Hex[byte >> 4];
      encoded += Hex[byte & 0x0F];
    } else {
      encoded += character;
    }
  }
  return encoded;
}

}  // namespace quillmere
