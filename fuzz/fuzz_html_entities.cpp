#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/HtmlEntities.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string shown = quillmere::DecodeHtmlEntities(text);
  // Bytes outside references are copied once, and no reference stands for
  // more than 6/5 of its own length: "&nGt;" (five bytes for six) gains the
  // most of the names, and a number never gains ("&#0" is three bytes for
  // U+FFFD's three, "&#x80" five for the euro sign's three).
  if (shown.size() * 5 > size * 6) std::abort();
  // Without an '&' there is no reference: the text comes back byte for byte.
  std::string plain(text);
  std::erase(plain, '&');
  if (quillmere::DecodeHtmlEntities(plain) != plain) std::abort();
  return 0;
}
