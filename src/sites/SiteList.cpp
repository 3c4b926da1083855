#include "sites/SiteList.h"

#include <utility>

#include "sites/RulesSite.h"

namespace quillmere {

SiteList::SiteList(BuiltInSite builtIn, std::vector<SiteRules> rules) {
  sites_.push_back(std::make_unique<BuiltInSite>(std::move(builtIn)));
  for (SiteRules& site : rules) sites_.push_back(std::make_unique<RulesSite>(std::move(site)));
  for (const std::unique_ptr<Site>& site : sites_) all_.push_back(site.get());
}

const Site* SiteList::Find(const std::string& key) const {
  for (const Site* site : all_)
    if (site->Key() == key) return site;
  return nullptr;
}

const Site& SiteList::Of(const std::string& key) const {
  const Site* site = Find(key);
  return site ? *site : *all_.front();
}

}  // namespace quillmere
