#include "jobs/SiteIndexRead.h"

#include "pages/PageLayout.h"
#include "site/HostBudget.h"

namespace quillmere {
namespace {

// A 404 or a 403 is the site's answer about one book; no answer, a page cut
// off, or an answer that the site is in trouble or wants fewer requests,
// says something of the host.
bool HostFailed(const FetchResult& result) {
  return result.status < 400 || AsksToSlowDown(result.status) || result.status >= 500;
}

void FetchIndexPage(BackgroundFetcher& fetcher, const std::string& indexAddress, const std::string& agent,
                    SiteIndexFetched done) {
  fetcher.Start(indexAddress, agent, [indexAddress, done = std::move(done)](FetchResult index) {
    if (!index.ok) {
      done(std::nullopt, {index.errorText, HostFailed(index), index.timedOut});
      return;
    }
    done(SiteIndex{indexAddress, ParseChapterIndex(indexAddress, index.pageText)}, {});
  });
}

}  // namespace

void FetchSiteIndex(BackgroundFetcher& fetcher, const std::string& book, const std::string& agent,
                    SiteIndexFetched done, const std::string& indexAddress) {
  if (!indexAddress.empty()) {
    FetchIndexPage(fetcher, indexAddress, agent, std::move(done));
    return;
  }
  fetcher.Start(book, agent, [&fetcher, agent, done = std::move(done)](FetchResult bookPage) {
    if (!bookPage.ok) {
      done(std::nullopt, {bookPage.errorText, HostFailed(bookPage), bookPage.timedOut});
      return;
    }
    // The index link is the book page's one mark of its layout.
    if (const std::optional<LayoutMark> missing = MissingLayoutMark(PageKind::Book, bookPage.pageText)) {
      done(std::nullopt, {LayoutMismatchText(PageKind::Book, *missing), false});
      return;
    }
    FetchIndexPage(fetcher, FindIndexAddress(bookPage.pageText), agent, done);
  });
}

}  // namespace quillmere
