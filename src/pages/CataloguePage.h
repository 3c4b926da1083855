#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// One book of a catalogue list page; every field holds the page's GBK bytes
// unchanged (no trimming, no entity decoding).
struct CatalogueRow {
  std::string title, latestChapter, author, updateTime, bookAddress;
  bool operator==(const CatalogueRow&) const = default;
};

struct CatalogueListing {
  int lastPage = 0;
  std::vector<CatalogueRow> rows;
  bool operator==(const CatalogueListing&) const = default;
};

// The rows are read only from a page whose pager gives a last page number.
CatalogueListing ParseCataloguePage(std::string_view pageText);

// A page of search results, in the list page's layout: a site shows no pager
// when all results fit on one page, so the rows are read whether or not
// there is one, and the last page number is 0 without it.
CatalogueListing ParseSearchResultsPage(std::string_view pageText);

}  // namespace quillmere
