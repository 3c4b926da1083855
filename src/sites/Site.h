#pragma once
// One site the reader reads. The built-in site is read by its byte-exact
// scrapers, exactly as it always was; a site described by a rules file is
// read by its XPaths. Everything above this layer (the commands, the jobs,
// the command line) asks a Site, never a scraper, so that a book reads the
// same whichever site it comes from. Every text a Site hands out is in the
// program's byte form (GBK, or GB18030 where a character is not in GBK),
// as the built-in site's pages come.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/BookPage.h"
#include "pages/CataloguePage.h"
#include "pages/PageLayout.h"

namespace quillmere {

// A page as it arrived: where from, its body (CR and LF removed, as the
// fetcher hands it over) and its Content-Type header (empty where the
// caller has none).
struct SitePage {
  std::string address;
  std::string_view text;
  std::string contentType;
};

// What a book page says of its book; addresses absolute.
struct SiteBookFacts {
  std::string title, author, latestChapter, updateTime;
  std::string indexAddress;  // empty when the page gives none
  std::optional<std::string> txtAddress;
};

// One page of a book's chapter index and the page after it (empty for none).
struct SiteIndexPage {
  std::vector<ChapterRow> chapters;
  std::string next;
};

// One page of a chapter: its part of the text, in a form only the site's
// JoinChapter reads, and the address of the chapter's next part (empty for
// none).
struct SiteChapterPart {
  bool holdsText = false;
  std::string text;
  std::string next;
};

// The address of a search for the words typed, or the first character the
// site's charset lacks (UTF-8), so the user can be told which one.
struct SiteSearch {
  std::string address;
  std::string lacking;
};

class Site {
 public:
  virtual ~Site() = default;

  // What the library and Site= call the site: empty for the built-in one,
  // the rules file's NAME for the others.
  virtual const std::string& Key() const = 0;
  // UTF-8, for menus and the shelf's 站点 column.
  virtual std::string Name() const = 0;
  // Scheme and host: where the site is now.
  virtual const std::string& Base() const = 0;

  // The catalogue's categories in button order (UTF-8); empty when the
  // window's own captions name them.
  virtual std::vector<std::string> CategoryNames() const = 0;
  // nullopt for a category the site does not have.
  virtual std::optional<std::string> ListAddress(int category, int page) const = 0;
  virtual CatalogueListing ReadList(const SitePage& page) const = 0;

  virtual bool SearchOn() const = 0;
  virtual SiteSearch SearchFor(std::string_view utf8Words) const = 0;
  virtual CatalogueListing ReadSearchResults(const SitePage& page) const = 0;
  // A search the site answered with the one book found, by sending the
  // reader to its page (from: where the answer came from; asked: the search
  // address): that book's row, with the words typed standing for a title
  // the page does not give.
  virtual std::optional<CatalogueRow> FoundBook(const SitePage& page, const std::string& asked,
                                                std::string_view utf8Words) const = 0;

  virtual SiteBookFacts ReadBook(const SitePage& page) const = 0;
  virtual SiteIndexPage ReadIndexPage(const SitePage& page) const = 0;
  virtual SiteChapterPart ReadChapterPart(const SitePage& page) const = 0;
  // The chapter's text from its parts, in order: CR LF between lines.
  virtual std::string JoinChapter(const std::vector<std::string>& parts) const = 0;

  // What the user is told (UTF-8) when a page that arrived whole is not in
  // the site's layout; nullopt when it is, empty or not.
  virtual std::optional<std::string> LayoutMismatch(PageKind kind, const SitePage& page,
                                                    PageContent content = PageContent::MayBeEmpty) const = 0;
};

// The most pages one index is read from: a site whose "next page" never
// ends is read no further.
inline constexpr int MostIndexPages = 500;

}  // namespace quillmere
