// Input: one byte of start offset, one byte of marker length, the marker,
// then the text. The stepping search must agree with a walk done the slow
// way, character by character.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/ByteSearch.h"

namespace {

bool Lead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool Trail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }

long SlowFind(std::string_view text, std::string_view marker, long start) {
  if (start < 0 || marker.empty()) return -1;
  for (long i = start; i < static_cast<long>(text.size());) {
    if (text.substr(static_cast<std::size_t>(i)).starts_with(marker)) return i;
    i += Lead(static_cast<unsigned char>(text[i])) && i + 1 < static_cast<long>(text.size()) &&
                 Trail(static_cast<unsigned char>(text[i + 1]))
             ? 2
             : 1;
  }
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const long start = static_cast<long>(static_cast<std::int8_t>(data[0]));
  const std::size_t markerLength = std::min<std::size_t>(data[1] % 16, size - 2);
  const std::string_view marker(reinterpret_cast<const char*>(data) + 2, markerLength);
  const std::string_view text(reinterpret_cast<const char*>(data) + 2 + markerLength, size - 2 - markerLength);
  if (quillmere::Find(text, marker, start) != SlowFind(text, marker, start)) std::abort();
  (void)quillmere::ReplaceAll(text, marker, "\r\n");
  return 0;
}
