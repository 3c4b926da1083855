#pragma once
// Whether a page that arrived whole is in the layout its scraper reads. The
// scrapers take a page without their markers as an empty one, which is right
// for an empty list or index but hides a site that has changed its pages:
// these checks tell the two apart, by the marks each layout always carries.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// Search results come in the list page's layout, but a single page of them
// carries no pager.
enum class PageKind { CatalogueList, SearchResults, Book, ChapterIndex, Chapter };

struct LayoutMark {
  std::string_view name;   // UTF-8: what the mark is, in the user's words
  std::string_view bytes;  // GBK: the bytes searched for
  bool operator==(const LayoutMark& other) const { return name == other.name && bytes == other.bytes; }
};

// NotCalledFor: the page may lack the mark, because what would carry it is
// not there (a list page without book rows needs no row cell, an index of a
// book without chapters no chapter cell).
enum class MarkState { Found, Missing, NotCalledFor };

// Whether the caller knows the page cannot be empty: an index page is
// otherwise read as the index of a book without chapters when it holds no
// chapter cell, but a book known to have chapters must have them listed.
enum class PageContent { MayBeEmpty, Required };

struct MarkFinding {
  LayoutMark mark;
  MarkState state = MarkState::Missing;
};

// Every mark of kind's layout, in a fixed order, with what the page holds.
std::vector<MarkFinding> FindLayoutMarks(PageKind kind, std::string_view page,
                                         PageContent content = PageContent::MayBeEmpty);

// The first mark found missing; nullopt when the page is in its layout,
// empty or not.
std::optional<LayoutMark> MissingLayoutMark(PageKind kind, std::string_view page,
                                            PageContent content = PageContent::MayBeEmpty);

// What the user is told about a page of kind that lacks mark: UTF-8,
// naming the page, the mark and its bytes.
std::string LayoutMismatchText(PageKind kind, const LayoutMark& mark);

// "列表页", "搜索结果页", "书页", "目录页", "章节页".
std::string_view PageKindName(PageKind kind);

}  // namespace quillmere
