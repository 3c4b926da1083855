#pragma once
// The site the reader was made for, read by its byte-exact scrapers: a list
// page by ParseCataloguePage, a book page by FindIndexAddress and
// FindTxtAddress, and so on, each as it always was.
#include <optional>
#include <string>

#include "sites/Site.h"

namespace quillmere {

class BuiltInSite final : public Site {
 public:
  // base: SiteBase; searchTemplate: SearchAddress (nullopt for the site's
  // own search below base, empty for none).
  BuiltInSite(std::string base, std::optional<std::string> searchTemplate);

  const std::string& Key() const override { return key_; }
  std::string Name() const override;
  const std::string& Base() const override { return base_; }
  std::vector<std::string> CategoryNames() const override { return {}; }
  std::optional<std::string> ListAddress(int category, int page) const override;
  CatalogueListing ReadList(const SitePage& page) const override;
  bool SearchOn() const override { return !searchTemplate_.empty(); }
  SiteSearch SearchFor(std::string_view utf8Words) const override;
  CatalogueListing ReadSearchResults(const SitePage& page) const override;
  std::optional<CatalogueRow> FoundBook(const SitePage& page, const std::string& asked,
                                        std::string_view utf8Words) const override;
  SiteBookFacts ReadBook(const SitePage& page) const override;
  SiteIndexPage ReadIndexPage(const SitePage& page) const override;
  SiteChapterPart ReadChapterPart(const SitePage& page) const override;
  std::string JoinChapter(const std::vector<std::string>& parts) const override;
  std::optional<std::string> LayoutMismatch(PageKind kind, const SitePage& page, PageContent content) const override;

 private:
  const std::string key_;
  const std::string base_;
  const std::string searchTemplate_;
};

// The built-in site's scrapers, for reading its pages where no address is
// built: what a download or a check that was given no site reads with.
const Site& BuiltInPages();

// The built-in site's name in menus and the shelf.
inline constexpr const char* BuiltInSiteName = "内置网站";

}  // namespace quillmere
