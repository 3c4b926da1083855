#pragma once
// Reading the pages of a site described by a rules file. The page is decoded
// by the file's charset (or, without one, by its BOM, its <meta> charset, the
// HTTP header, and else as UTF-8), parsed by libxml2's HTML parser and read
// by the file's XPaths. Every text handed out is in the program's own byte
// form, the one the built-in site's pages come in: GB18030 bytes (GBK where
// the character is in GBK) with '&' written "&amp;", so that every later step
// (decoding to show, the library, the export) reads it as it reads the
// built-in site's. Addresses are resolved against the page's address.
// Each function is total: any bytes in, at worst empty fields out.
//
// How a field reads what its XPath finds: a text field (a title, an author)
// the first node's text on one line; a text block (an introduction, a
// chapter's text) every node's text, a blank line between them; an address
// the first node's string value, or its href when that node is an element
// (so "a" reads as "a/@href"). An XPath that gives a string, number or
// boolean gives its string value.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/BookPage.h"
#include "pages/CataloguePage.h"
#include "sites/Site.h"
#include "sites/SiteRules.h"

namespace quillmere {


// A category list page (rules.list, rules.lastPage; lastPage 0 when the file
// gives no lastPage XPath or it finds no number) and a page of search results
// (rules.search; lastPage from rules.lastPage too, 0 without). The last page
// is the last number in what rules.lastPage finds ("共 12 页", "/sort/3_12/");
// a found item whose book address is empty is no row.
CatalogueListing ReadRulesList(const SiteRules& rules, const SitePage& page);
CatalogueListing ReadRulesSearch(const SiteRules& rules, const SitePage& page);

struct RulesBook {
  std::string title, author, latest, updated, intro;
  std::string indexAddress;  // the index page; the book page itself without rules.book.index
  std::string txtAddress;    // empty without one
};
RulesBook ReadRulesBook(const SiteRules& rules, const SitePage& page);

// A chapter row is an item whose rules.index.chapter gives an address; its
// title is rules.index.title's, or the item's own text without one.
struct RulesIndexPage {
  std::vector<ChapterRow> chapters;
  std::string next;  // the index's next page, empty without one (or when it is this page)
};
RulesIndexPage ReadRulesIndex(const SiteRules& rules, const SitePage& page);

// One part of a chapter: the title and next part read, then
// rules.chapter.remove applied (a removal may take the page's links with
// it), then the text read as UTF-8 with "\n" between lines (a blank line
// between paragraphs), not yet joined or replaced.
struct RulesChapterPart {
  bool holdsText = false;  // rules.chapter.text found an element
  std::string text;        // UTF-8
  std::string title;       // program bytes, empty without rules.chapter.title
  std::string next;        // the next part's address, empty without one (or when it is this page)
};
RulesChapterPart ReadRulesChapterPart(const SiteRules& rules, const SitePage& page);

// The parts joined in order (a blank line between them),
// rules.chapter.replace applied to the whole in turn (each with a match
// limit: a pattern that runs away, or a replacement PCRE2 refuses, leaves
// the text as it was before it), the lines tidied again (what a pattern
// emptied leaves no run of blank lines), in program bytes with CR LF
// between lines.
std::string JoinRulesChapter(const SiteRules& rules, const std::vector<std::string>& utf8Parts);

// The most parts a chapter is joined from.
inline constexpr int MostChapterParts = 20;

// The typed words (UTF-8) in the site's charset (rules.charset; UTF-8 when
// it has none), percent-encoded, as {key} stands for them.
std::string RulesSearchKey(const SiteRules& rules, std::string_view utf8Words);

// The search address (rules.searchAddress with {base} and {key} put in) for
// the typed words; empty when the file gives no search.
std::string RulesSearchAddress(const SiteRules& rules, std::string_view utf8Words);

// Page page (1 for the first) of rules.categories[category]; nullopt when
// the file has no such category.
std::optional<std::string> RulesCategoryAddress(const SiteRules& rules, std::size_t category, int page);

// What --check-site says of a page: each XPath field of the page's part of
// the file, and whether it found anything. field as in RulesFileError.
struct RulesFieldFinding {
  std::string field;
  std::string xpath;
  bool found = false;
};
enum class RulesPageKind { List, Search, Book, Index, Chapter };
std::vector<RulesFieldFinding> CheckRulesPage(const SiteRules& rules, RulesPageKind kind, const SitePage& page);

}  // namespace quillmere
