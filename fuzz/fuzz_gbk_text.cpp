#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/GbkText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view gbk(reinterpret_cast<const char*>(data), size);
  const std::string utf8 = quillmere::GbkToUtf8(gbk);
  // Never empty for a non-empty input: a bad byte costs one replacement.
  if (size > 0 && utf8.empty()) std::abort();
  return 0;
}
