#pragma once
// The one box the catalogue and the reading window show for a page that
// arrived whole but is not in the layout the scrapers read
// (pages/PageLayout.h): it names the page and the mark not found, so the
// user can tell a changed site from an empty list or text. The command that
// fetched the page then ends as after a failed fetch.
#include <string_view>

#include "commands/BoxIcon.h"
#include "pages/PageLayout.h"
#include "sites/Site.h"

namespace quillmere {

// True, after the box, when page is not in the layout of kind's pages of
// site. View is either window's view: anything with Message(text, icon).
template <typename View>
bool SaysLayoutChanged(View& view, const Site& site, PageKind kind, const SitePage& page) {
  const std::optional<std::string> mismatch = site.LayoutMismatch(kind, page);
  if (!mismatch) return false;
  view.Message(*mismatch, BoxIcon::Exclamation);
  return true;
}

}  // namespace quillmere
