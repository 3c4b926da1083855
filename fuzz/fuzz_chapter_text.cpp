#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pages/ChapterText.h"
#include "pages/PageLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  const std::string text = quillmere::ExtractChapterText(page);
  // "<br />" (6 bytes) becomes 2 bytes and nothing else grows.
  if (text.size() > size) std::abort();
  // A page without the text's start holds no text.
  if (quillmere::MissingLayoutMark(quillmere::PageKind::Chapter, page) && !text.empty()) std::abort();
  return 0;
}
