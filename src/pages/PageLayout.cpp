#include "pages/PageLayout.h"

#include "pages/BookPage.h"
#include "pages/SiteMarkers.h"
#include "text/ByteSearch.h"
#include "text/GbkText.h"

namespace quillmere {
namespace {

constexpr LayoutMark HeaderCellMark{"书目表头单元格", markers::HeaderCell};
constexpr LayoutMark RowCellMark{"书目行单元格", markers::RowCell};
constexpr LayoutMark LastPageMark{"末页链接", markers::LastPage};
constexpr LayoutMark IndexLinkMark{"目录链接", markers::ListItemLink};
constexpr LayoutMark ChapterCellMark{"章节单元格", markers::ChapterCell};
constexpr LayoutMark TextStartMark{"正文开始标记", markers::TextStart};

MarkState StateOf(bool found) { return found ? MarkState::Found : MarkState::Missing; }

// A book row opens with exactly "<tr>" after the header cell (the header
// row's own tag comes before it). Without a header cell any "<tr>" counts.
bool HasBookRows(std::string_view page) {
  const long header = Find(page, markers::HeaderCell, 0);
  return Find(page, markers::RowStart, header < 0 ? 0 : header) >= 0;
}

// A page with book rows must let the scraper read them: it takes rows only
// from a page with the last-page link (a list page's; search results need
// none), starting at a row cell.
std::vector<MarkFinding> CatalogueListMarks(std::string_view page, bool pagerNeeded) {
  const bool rows = HasBookRows(page);
  const auto ofRows = [&](const LayoutMark& mark) {
    if (Find(page, mark.bytes, 0) >= 0) return MarkFinding{mark, MarkState::Found};
    return MarkFinding{mark, rows ? MarkState::Missing : MarkState::NotCalledFor};
  };
  std::vector<MarkFinding> marks{{HeaderCellMark, StateOf(Find(page, markers::HeaderCell, 0) >= 0)},
                                  ofRows(RowCellMark)};
  if (pagerNeeded) marks.push_back(ofRows(LastPageMark));
  return marks;
}

}  // namespace

// The index link counts only when it gives an address: a list-item link
// without an absolute target leaves the reader nothing to fetch.
// An index page is read by its chapter cells alone, so those are its only
// mark, and a page without any is an empty index unless content is required.
std::vector<MarkFinding> FindLayoutMarks(PageKind kind, std::string_view page, PageContent content) {
  switch (kind) {
    case PageKind::CatalogueList:
      return CatalogueListMarks(page, true);
    case PageKind::SearchResults:
      return CatalogueListMarks(page, false);
    case PageKind::Book:
      return {{IndexLinkMark, StateOf(!FindIndexAddress(page).empty())}};
    case PageKind::ChapterIndex:
      // From byte 1, as the index is read.
      if (Find(page, markers::ChapterCell, 1) >= 0) return {{ChapterCellMark, MarkState::Found}};
      return {{ChapterCellMark, content == PageContent::Required ? MarkState::Missing : MarkState::NotCalledFor}};
    case PageKind::Chapter:
      return {{TextStartMark, StateOf(Find(page, markers::TextStart, 0) >= 0)}};
  }
  return {};
}

std::optional<LayoutMark> MissingLayoutMark(PageKind kind, std::string_view page, PageContent content) {
  for (const MarkFinding& finding : FindLayoutMarks(kind, page, content)) {
    if (finding.state == MarkState::Missing) return finding.mark;
  }
  return std::nullopt;
}

std::string LayoutMismatchText(PageKind kind, const LayoutMark& mark) {
  return "网站的" + std::string(PageKindName(kind)) + "不是本程序认得的格式：页面中找不到" + std::string(mark.name) +
         "“" + GbkToUtf8(mark.bytes) + "”。网站可能已经改版。";
}

std::string_view PageKindName(PageKind kind) {
  switch (kind) {
    case PageKind::CatalogueList:
      return "列表页";
    case PageKind::SearchResults:
      return "搜索结果页";
    case PageKind::Book:
      return "书页";
    case PageKind::ChapterIndex:
      return "目录页";
    case PageKind::Chapter:
      return "章节页";
  }
  return "页面";
}

}  // namespace quillmere
