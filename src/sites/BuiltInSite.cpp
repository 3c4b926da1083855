/*
 * Answers a Site's questions by handing page text to the scrapers and search words to an address
 * template. The constructor sets the members for good, so each method works from those and its
 * arguments alone. A page that is not the search results expected can still count as the one book
 * found.
 */
#include "sites/BuiltInSite.h"

#include <utility>

#include "pages/BookMeta.h"
#include "pages/ChapterText.h"
#include "site/SearchAddress.h"
#include "site/SiteAddress.h"
#include "text/GbkText.h"

namespace quillmere {

// base_ is declared before searchTemplate_, so it is already filled when DefaultSearchAddress
// reads it; the parameter base has been moved from by then.
BuiltInSite::BuiltInSite(std::string base, std::optional<std::string> searchTemplate)
    : base_(std::move(base)), searchTemplate_(searchTemplate.value_or(DefaultSearchAddress(base_))) {}

const Site& BuiltInPages() {
  static const BuiltInSite pages({}, std::string());
  return pages;
}

std::string BuiltInSite::Name() const { return BuiltInSiteName; }

std::optional<std::string> BuiltInSite::ListAddress(int category, int page) const {
  // Unqualified, the name would find this method and hide the free function.
  return quillmere::ListAddress(base_, category, page);
}

CatalogueListing BuiltInSite::ReadList(const SitePage& page) const { return ParseCataloguePage(page.text); }

SiteSearch BuiltInSite::SearchFor(std::string_view utf8Words) const {
  ExactGbk gbk = Utf8ToGbkExactly(utf8Words);
  // Words that GBK cannot hold give no address, only what was lacking.
  if (!gbk.lacking.empty()) return {{}, std::move(gbk.lacking)};
  return {SearchAddress(searchTemplate_, gbk.gbk), {}};
}

CatalogueListing BuiltInSite::ReadSearchResults(const SitePage& page) const {
  return ParseSearchResultsPage(page.text);
}

// A page of results it is not, and a book page it is when it links to the
// book's index.
std::optional<CatalogueRow> BuiltInSite::FoundBook(const SitePage& page, const std::string&,
                                                   std::string_view utf8Words) const {
  // MissingLayoutMark gives a value when a mark is absent: the first test turns away a page that
  // passes as results, the second one that fails as a book.
  if (!MissingLayoutMark(PageKind::SearchResults, page.text) || MissingLayoutMark(PageKind::Book, page.text))
    return std::nullopt;
  const BookMeta meta = ReadBookMeta(page.text);
  return CatalogueRow{meta.title.empty() ? Utf8ToGbk(utf8Words) : meta.title, meta.latestChapter, meta.author,
                      meta.updateTime, page.address};
}

SiteBookFacts BuiltInSite::ReadBook(const SitePage& page) const {
  BookMeta meta = ReadBookMeta(page.text);
  return {std::move(meta.title), std::move(meta.author),     std::move(meta.latestChapter),
          std::move(meta.updateTime), FindIndexAddress(page.text), FindTxtAddress(page.text)};
}

SiteIndexPage BuiltInSite::ReadIndexPage(const SitePage& page) const {
  // With next left empty, IndexPages stops after this one page.
  return {ParseChapterIndex(page.address, page.text), {}};
}

SiteChapterPart BuiltInSite::ReadChapterPart(const SitePage& page) const {
  return {HoldsChapterText(page.text), ExtractChapterText(page.text), {}};
}

std::string BuiltInSite::JoinChapter(const std::vector<std::string>& parts) const {
  // ReadChapterPart names no next page either, so ChapterPages gathers at most one part; there is
  // none before the first Take, and front() needs one.
  return parts.empty() ? std::string() : parts.front();
}

std::optional<std::string> BuiltInSite::LayoutMismatch(PageKind kind, const SitePage& page,
                                                       PageContent content) const {
  const std::optional<LayoutMark> missing = MissingLayoutMark(kind, page.text, content);
  if (!missing) return std::nullopt;
  return LayoutMismatchText(kind, *missing);
}

}  // namespace quillmere
