#include "jobs/SiteIndexRead.h"

#include "site/HostBudget.h"

namespace quillmere {
namespace {

// A 404 or a 403 is the site's answer about one book; no answer, a page cut
// off, or an answer that the site is in trouble or wants fewer requests,
// says something of the host.
bool HostFailed(const FetchResult& result) {
  return result.status < 400 || AsksToSlowDown(result.status) || result.status >= 500;
}

}  // namespace

void FetchSiteIndex(BackgroundFetcher& fetcher, const std::string& book, const std::string& agent,
                    SiteIndexFetched done) {
  fetcher.Start(book, agent, [&fetcher, agent, done = std::move(done)](FetchResult bookPage) {
    if (!bookPage.ok) {
      done(std::nullopt, {bookPage.errorText, HostFailed(bookPage), bookPage.timedOut});
      return;
    }
    const std::string indexAddress = FindIndexAddress(bookPage.pageText);
    if (indexAddress.empty()) {
      done(std::nullopt, {"书页上没有章节目录的链接", false});
      return;
    }
    fetcher.Start(indexAddress, agent, [indexAddress, done](FetchResult index) {
      if (!index.ok) {
        done(std::nullopt, {index.errorText, HostFailed(index), index.timedOut});
        return;
      }
      done(SiteIndex{indexAddress, ParseChapterIndex(indexAddress, index.pageText)}, {});
    });
  });
}

}  // namespace quillmere
