#include "text/AddressEncoding.h"

namespace quillmere {

std::string EncodeAddressForFetch(std::string_view address) {
  return EncodeAddressForFetch(address, [](char) { return false; });
}

void AppendPercentEncoded(std::string& out, char byte) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  const auto value = static_cast<unsigned char>(byte);
  out += '%';
  out += Hex[value >> 4];
  out += Hex[value & 0x0F];
}

std::string EncodeAddressForFetch(std::string_view address, bool (*alsoEncode)(char)) {
  std::string encoded;
  encoded.reserve(address.size());
  for (const char character : address) {
    const auto byte = static_cast<unsigned char>(character);
    if (byte <= 0x20 || byte >= 0x7F || alsoEncode(character)) {
      AppendPercentEncoded(encoded, character);
    } else {
      encoded += character;
    }
  }
  return encoded;
}

}  // namespace quillmere
