#include "jobs/SiteIndexRead.h"

#include <memory>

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

bool NoSuchPage(const FetchResult& result) { return result.status == 404 || result.status == 410; }

SiteIndexFailure FailureOf(const FetchResult& result, std::uint64_t bytesBefore) {
  return {result.errorText, HostFailed(result), result.timedOut, bytesBefore + result.bytesReceived};
}

// The book page, then the index it links to.
void FetchThroughBookPage(BackgroundFetcher& fetcher, const std::string& book, const std::string& agent,
                          SiteIndexFetched done, std::uint64_t bytesBefore);

// bytesBefore: what the read received before this page. fallBack: read the
// book page when the site has no such index page.
void FetchIndexPage(BackgroundFetcher& fetcher, const std::string& book, const std::string& agent,
                    const KnownIndex& known, SiteIndexFetched done, std::uint64_t bytesBefore, bool fallBack) {
  const std::string indexAddress = known.indexAddress;
  const bool conditional = !known.validators.Empty();
  fetcher.Start(
      indexAddress, agent,
      [&fetcher, book, agent, indexAddress, done = std::move(done), bytesBefore, fallBack, conditional](FetchResult index) {
        const std::uint64_t bytes = bytesBefore + index.bytesReceived;
        if (!index.ok) {
          if (fallBack && NoSuchPage(index)) return FetchThroughBookPage(fetcher, book, agent, done, bytes);
          done(std::nullopt, FailureOf(index, bytesBefore));
          return;
        }
        // Only an answer to validators asked with means "as it was"; any
        // other page is read (a 304 asked for nothing is an empty page).
        SiteIndex read{indexAddress, {}, conditional && index.status == NotModified, ValidatorsOf(index), bytes};
        if (!read.unchanged) read.chapters = ParseChapterIndex(indexAddress, index.pageText);
        done(std::move(read), {});
      },
      {}, ConditionalHeaders(known.validators));
}

void FetchThroughBookPage(BackgroundFetcher& fetcher, const std::string& book, const std::string& agent,
                          SiteIndexFetched done, std::uint64_t bytesBefore) {
  fetcher.Start(book, agent, [&fetcher, book, agent, done = std::move(done), bytesBefore](FetchResult bookPage) {
    if (!bookPage.ok) {
      done(std::nullopt, FailureOf(bookPage, bytesBefore));
      return;
    }
    const std::uint64_t bytes = bytesBefore + bookPage.bytesReceived;
    // The index link is the book page's one mark of its layout.
    if (const std::optional<LayoutMark> missing = MissingLayoutMark(PageKind::Book, bookPage.pageText)) {
      done(std::nullopt, {LayoutMismatchText(PageKind::Book, *missing), false, false, bytes});
      return;
    }
    FetchIndexPage(fetcher, book, agent, {FindIndexAddress(bookPage.pageText), {}}, done, bytes, false);
  });
}

}  // namespace

void FetchSiteIndex(BackgroundFetcher& fetcher, const std::string& book, const std::string& agent,
                    SiteIndexFetched done, const KnownIndex& known) {
  if (known.indexAddress.empty()) return FetchThroughBookPage(fetcher, book, agent, std::move(done), 0);
  FetchIndexPage(fetcher, book, agent, known, std::move(done), 0, true);
}

void FetchSiteIndex(BackgroundFetcher& fetcher, const std::string& book, const std::string& agent,
                    SiteIndexFetched done, const std::string& indexAddress) {
  FetchSiteIndex(fetcher, book, agent, std::move(done), KnownIndex{indexAddress, {}});
}

}  // namespace quillmere
