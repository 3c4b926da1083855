#pragma once
// The one box the catalogue and the reading window show for a page that
// arrived whole but is not in the layout the scrapers read
// (pages/PageLayout.h): it names the page and the mark not found, so the
// user can tell a changed site from an empty list or text. The command that
// fetched the page then ends as after a failed fetch.
#include <string_view>

#include "commands/BoxIcon.h"
#include "pages/PageLayout.h"

namespace quillmere {

// True, after the box, when page lacks a mark of kind's layout. View is
// either window's view: anything with Message(text, icon).
template <typename View>
bool SaysLayoutChanged(View& view, PageKind kind, std::string_view page) {
  const std::optional<LayoutMark> missing = MissingLayoutMark(kind, page);
  if (!missing) return false;
  view.Message(LayoutMismatchText(kind, *missing), BoxIcon::Exclamation);
  return true;
}

}  // namespace quillmere
