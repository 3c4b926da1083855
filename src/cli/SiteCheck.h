#pragma once
// What `Quillmere --check-site` does: walks the road a reader takes through
// the site (the first list page of category 1, its first book's page, that
// book's index, its first chapter) and says of each page what came back and
// whether it is in the layout the scrapers read, so that a user can try a
// site address before reading from it. No window, no display.
#include <cstddef>
#include <string>
#include <vector>

#include "pages/PageLayout.h"

namespace quillmere {

// Why a step failed, in the order the check looks: no page at all, a page
// with a failing status, a page in another charset than GBK, a page without
// a mark of its layout. NotReached: an earlier step gave no address for it.
enum class StepFailure { None, Network, HttpStatus, Encoding, Layout, NotReached };

struct SiteCheckStep {
  PageKind kind = PageKind::CatalogueList;
  std::string address;                // GBK bytes, as fetched
  int status = 0;                     // 0 when no status arrived
  std::size_t bytesReceived = 0;      // the body's bytes, as they arrived
  std::string declaredCharset;        // empty when the page declares none
  std::vector<MarkFinding> marks;     // empty when no page arrived
  StepFailure failure = StepFailure::None;
  std::string detail;                 // UTF-8: the fetch failure text, or why a step was not reached
};

struct SiteCheckReport {
  std::vector<SiteCheckStep> steps;  // always the four, in road order
  bool Passed() const;
};

// siteBase as Settings::siteBase; agent is the application name. Each fetch
// waits at most the fetcher's usual time limit.
SiteCheckReport CheckSite(const std::string& siteBase, const std::string& agent);

// The report as the user reads it: UTF-8 lines, one block per step, and a
// last line with the verdict.
std::string SiteCheckText(const SiteCheckReport& report);

}  // namespace quillmere
