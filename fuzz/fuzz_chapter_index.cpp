// The first line of the input is the index address, the rest the index page.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pages/BookPage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string_view address = input.substr(0, newline);
  const std::string_view page = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  const auto rows = quillmere::ParseChapterIndex(address, page);
  // Every row takes at least one whole cell marker of the page.
  if (rows.size() * 17 > page.size()) std::abort();
  return 0;
}
