/*
 * Answers the Site interface by handing each page, together with rules_, to the functions of
 * RulesPages and moving the results into the Site's own types. The rules are the object's only
 * state and do not change after construction, so no call depends on an earlier one, and a page is
 * parsed anew for each question asked about it. Decided here are the numbering of categories, when
 * a search answer counts as a book, and which fields a page must fill to match the layout.
 */
#include "sites/RulesSite.h"

#include <utility>

#include "site/SiteAddress.h"
#include "sites/RulesPages.h"
#include "sites/ProgramText.h"

namespace quillmere {

RulesSite::RulesSite(SiteRules rules) : rules_(std::move(rules)) {}

std::vector<std::string> RulesSite::CategoryNames() const {
  std::vector<std::string> names;
  for (const RulesCategory& category : rules_.categories) {
    // Names past CategoryCount are left out; ListAddress does not apply that limit.
    if (static_cast<int>(names.size()) == CategoryCount) break;
    names.push_back(category.name);
  }
  return names;
}

std::optional<std::string> RulesSite::ListAddress(int category, int page) const {
  // Categories are numbered from 1 here and from 0 in the rules, so category 1 reads
  // categories[0]. A number past the last gets its nullopt from RulesCategoryAddress.
  if (category < 1 || !rules_.list) return std::nullopt;
  return RulesCategoryAddress(rules_, static_cast<std::size_t>(category - 1), page);
}

CatalogueListing RulesSite::ReadList(const SitePage& page) const { return ReadRulesList(rules_, page); }

SiteSearch RulesSite::SearchFor(std::string_view utf8Words) const {
  return {RulesSearchAddress(rules_, utf8Words), {}};
}

CatalogueListing RulesSite::ReadSearchResults(const SitePage& page) const {
  return ReadRulesSearch(rules_, page);
}

// Only an answer that came from elsewhere than the search asked is taken
// for a book's page: a page of results with no hits is no book.
std::optional<CatalogueRow> RulesSite::FoundBook(const SitePage& page, const std::string& asked,
                                                 std::string_view utf8Words) const {
  if (page.address == asked) return std::nullopt;
  RulesBook book = ReadRulesBook(rules_, page);
  // When the file has a title XPath, finding no title means the page is not a book's. A file
  // without one cannot make this test, and the typed words become the title.
  if (book.title.empty() && rules_.book.title.Present()) return std::nullopt;
  // The fields are filled by position, and the latest chapter comes before the author here, the
  // other way round from RulesBook.
  return CatalogueRow{book.title.empty() ? ProgramText(utf8Words) : std::move(book.title), std::move(book.latest),
                      std::move(book.author), std::move(book.updated), page.address};
}

SiteBookFacts RulesSite::ReadBook(const SitePage& page) const {
  RulesBook book = ReadRulesBook(rules_, page);
  std::optional<std::string> txt;
  if (!book.txtAddress.empty()) txt = std::move(book.txtAddress);
  return {std::move(book.title),   std::move(book.author),       std::move(book.latest),
          std::move(book.updated), std::move(book.indexAddress), std::move(txt)};
}

SiteIndexPage RulesSite::ReadIndexPage(const SitePage& page) const {
  RulesIndexPage read = ReadRulesIndex(rules_, page);
  return {std::move(read.chapters), std::move(read.next)};
}

SiteChapterPart RulesSite::ReadChapterPart(const SitePage& page) const {
  RulesChapterPart part = ReadRulesChapterPart(rules_, page);
  // The text is still UTF-8 at this point, as JoinChapter expects it. The title that was read is
  // not passed on.
  return {part.holdsText, std::move(part.text), std::move(part.next)};
}

std::string RulesSite::JoinChapter(const std::vector<std::string>& parts) const {
  return JoinRulesChapter(rules_, parts);
}

// A rules site's pages are checked field by field by --check-site; in the
// windows a page only fails when the field that finds its items, or its
// text, finds nothing where something must be.
std::optional<std::string> RulesSite::LayoutMismatch(PageKind kind, const SitePage& page,
                                                     PageContent content) const {
  switch (kind) {
    case PageKind::Chapter:
      if (ReadRulesChapterPart(rules_, page).holdsText) return std::nullopt;
      return "章节页里没有找到正文：站点规则文件 " + rules_.fileName + ".json 的 chapter.text（" +
             rules_.chapter.text.text + "）什么也没有找到";
    case PageKind::ChapterIndex:
      // The content is tested first, so a page that may be empty is accepted without being parsed.
      if (content == PageContent::MayBeEmpty || !ReadRulesIndex(rules_, page).chapters.empty())
        return std::nullopt;
      return "目录页里没有找到章节：站点规则文件 " + rules_.fileName + ".json 的 index.item（" +
             rules_.index.item.text + "）什么也没有找到";
    case PageKind::Book:
      // A file without book.title has nothing to test a book page by, so the page passes.
      if (!rules_.book.title.Present() || !ReadRulesBook(rules_, page).title.empty()) return std::nullopt;
      return "书页里没有找到书名：站点规则文件 " + rules_.fileName + ".json 的 book.title（" +
             rules_.book.title.text + "）什么也没有找到";
    case PageKind::CatalogueList:
    // A list or a result page without rows is accepted as it is.
    case PageKind::SearchResults:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace quillmere
