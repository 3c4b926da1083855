// The list parser on any bytes: it must end, stay inside the text, and give
// exactly what the literal cut-and-restart parse gives.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "LiteralCatalogueParse.h"
#include "pages/CataloguePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  const quillmere::CatalogueListing listing = quillmere::ParseCataloguePage(page);
  // The literal parse is quadratic; keep it to pages it can check quickly.
  if (size <= 8192 && !(listing == quillmere::testing::LiteralCatalogueParse(page))) std::abort();
  return 0;
}
