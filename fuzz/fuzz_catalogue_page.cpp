// The list parser on any bytes: it must end, stay inside the text, and give
// exactly what the literal cut-and-restart parse gives; the layout check
// must end too, and agree with the rows read.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "LiteralCatalogueParse.h"
#include "pages/CataloguePage.h"
#include "pages/PageLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  const quillmere::CatalogueListing listing = quillmere::ParseCataloguePage(page);
  // The literal parse is quadratic; keep it to pages it can check quickly.
  if (size <= 8192 && !(listing == quillmere::testing::LiteralCatalogueParse(page))) std::abort();
  // Rows are read only from a page that carries the marks rows call for.
  if (!listing.rows.empty()) {
    for (const quillmere::MarkFinding& finding : quillmere::FindLayoutMarks(quillmere::PageKind::CatalogueList, page)) {
      if (finding.mark.name != "书目表头单元格" && finding.state != quillmere::MarkState::Found) std::abort();
    }
  }
  return 0;
}
