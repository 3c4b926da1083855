#pragma once
// A demo-site book as the library holds it once the whole book is downloaded:
// its pages rendered as the site serves them and read through the reader's
// own scrapers, with no server in between. For the export tests and the
// benchmark.
#include <string_view>

#include "SiteContent.h"
#include "export/ExportedBook.h"

namespace quillmere::demo {

// The book page, the chapter index and every chapter page, at siteBase.
ExportedBook ReadWholeBook(const Book& book, std::string_view siteBase);

}  // namespace quillmere::demo
