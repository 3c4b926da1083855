#pragma once
// The sites of a run: the built-in one and every site the user's rules
// files describe, and which of them the catalogue reads. A book is read
// from the site the library recorded for it, whichever the catalogue shows.
#include <memory>
#include <string>
#include <vector>

#include "sites/BuiltInSite.h"
#include "sites/SiteRules.h"

namespace quillmere {

class SiteList {
 public:
  SiteList(BuiltInSite builtIn, std::vector<SiteRules> rules);

  // The built-in site first, then the rules sites by file name.
  const std::vector<const Site*>& All() const { return all_; }
  // nullptr for a key no site has.
  const Site* Find(const std::string& key) const;
  // A book's site; the built-in one for a book whose rules file is gone,
  // which reads its pages as best it can and says which mark it misses.
  const Site& Of(const std::string& key) const;

 private:
  std::vector<std::unique_ptr<Site>> sites_;
  std::vector<const Site*> all_;
};

}  // namespace quillmere
