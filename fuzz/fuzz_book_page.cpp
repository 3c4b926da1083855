#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pages/BookMeta.h"
#include "pages/BookPage.h"
#include "pages/PageLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  const std::string index = quillmere::FindIndexAddress(page);
  if (!index.empty() && page.find(index) == std::string_view::npos) std::abort();
  if (const auto txt = quillmere::FindTxtAddress(page); txt && !txt->empty() && page.find(*txt) == std::string_view::npos) {
    std::abort();
  }
  // The index link is missing exactly when there is no index address.
  if (quillmere::MissingLayoutMark(quillmere::PageKind::Book, page).has_value() != index.empty()) std::abort();
  // Every fact the head gives is bytes of the page.
  const quillmere::BookMeta meta = quillmere::ReadBookMeta(page);
  for (const std::string* fact : {&meta.title, &meta.author, &meta.latestChapter, &meta.updateTime})
    if (page.find(*fact) == std::string_view::npos) std::abort();
  return 0;
}
