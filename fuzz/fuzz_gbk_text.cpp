#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/GbkText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view gbk(reinterpret_cast<const char*>(data), size);
  const std::string utf8 = quillmere::GbkToUtf8(gbk);
  // Never empty for a non-empty input: a bad byte costs one replacement.
  if (size > 0 && utf8.empty()) std::abort();
  // Read as typed words: either all of it is encoded, or one character (at
  // most four bytes of the input) is named and nothing is encoded.
  const quillmere::ExactGbk exact = quillmere::Utf8ToGbkExactly(gbk);
  if (!exact.lacking.empty() && (!exact.gbk.empty() || exact.lacking.size() > 4 ||
                                 gbk.find(exact.lacking) == std::string_view::npos))
    std::abort();
  if (exact.lacking.empty() && size > 0 && exact.gbk.empty()) std::abort();
  return 0;
}
