/*
 * Declares the Site that works from one rules file: its key, name, base address and whether it can
 * search come straight from the stored rules, and everything about a page is worked out in the
 * source file.
 */
#pragma once
// A site read by the XPaths and patterns of its rules file.
#include "sites/Site.h"
#include "sites/SiteRules.h"

namespace quillmere {

class RulesSite final : public Site {
 public:
  explicit RulesSite(SiteRules rules);

  const SiteRules& Rules() const { return rules_; }
  const std::string& Key() const override { return rules_.fileName; }
  std::string Name() const override { return rules_.name; }
  const std::string& Base() const override { return rules_.base; }
  std::vector<std::string> CategoryNames() const override;
  std::optional<std::string> ListAddress(int category, int page) const override;
  CatalogueListing ReadList(const SitePage& page) const override;
  // Both halves are needed: an address to send the words to, and the XPaths that read the results.
  bool SearchOn() const override { return rules_.search.has_value() && !rules_.searchAddress.empty(); }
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
  // Key, Base and Rules return references into this member, so they hold as long as the object
  // does. Being const, it also rules out assigning one RulesSite to another.
  const SiteRules rules_;
};

}  // namespace quillmere
