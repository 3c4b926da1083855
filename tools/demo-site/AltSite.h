#pragma once
// The second demo site, served by the same program under /alt/: a site of
// another layout family (UTF-8, HTML5 lists, the chapter list on the book
// page and paged, chapters in two parts), the kind the reader reads through
// a rules file; tools/demo-site/alt.json is that file for this site.
#include <string_view>

#include "DemoSite.h"

namespace quillmere::demo {

// target starts with AltPrefix; the rest as RenderDemoPage. A search with
// exactly one hit answers 302 to that book's page.
DemoPage RenderAltPage(std::string_view target, std::string_view siteBase, int extraChapters);

}  // namespace quillmere::demo
