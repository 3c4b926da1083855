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

CatalogueListing ParseCataloguePage(std::string_view pageText);

}  // namespace quillmere
