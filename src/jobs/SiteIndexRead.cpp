#include "jobs/SiteIndexRead.h"

#include <memory>

#include "pages/PageLayout.h"
#include "sites/ChapterPages.h"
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

// Everything one read needs, shared by the steps of its fetches.
struct IndexRead {
  BackgroundFetcher& fetcher;
  const Site& site;
  std::string book, agent;
  SiteIndexFetched done;
};
using Read = std::shared_ptr<const IndexRead>;

void FetchThroughBookPage(const Read& read, std::uint64_t bytesBefore);

// The index's further pages, after its first (already taken by pages).
void FetchFurtherPages(const Read& read, std::shared_ptr<IndexPages> pages, SiteIndex index) {
  read->fetcher.Start(pages->Address(), read->agent, [read, pages, index = std::move(index)](FetchResult page) mutable {
    index.bytesReceived += page.bytesReceived;
    if (!page.ok) {
      read->done(std::nullopt, FailureOf(page, index.bytesReceived - page.bytesReceived));
      return;
    }
    if (pages->Take(page.pageText, page.contentType))
      return FetchFurtherPages(read, std::move(pages), std::move(index));
    index.chapters = pages->TakeChapters();
    read->done(std::move(index), {});
  });
}

// Reads the index's first page, and the pages after it.
void ReadIndex(const Read& read, SiteIndex index, const FetchResult& indexPage) {
  auto pages = std::make_shared<IndexPages>(read->site, index.indexAddress);
  if (pages->Take(indexPage.pageText, indexPage.contentType))
    return FetchFurtherPages(read, std::move(pages), std::move(index));
  index.chapters = pages->TakeChapters();
  read->done(std::move(index), {});
}

// bytesBefore: what the read received before this page. fallBack: read the
// book page when the site has no such index page.
void FetchIndexPage(const Read& read, const KnownIndex& known, std::uint64_t bytesBefore, bool fallBack) {
  const std::string indexAddress = known.indexAddress;
  const bool conditional = !known.validators.Empty();
  read->fetcher.Start(
      indexAddress, read->agent,
      [read, indexAddress, bytesBefore, fallBack, conditional](FetchResult index) {
        const std::uint64_t bytes = bytesBefore + index.bytesReceived;
        if (!index.ok) {
          if (fallBack && NoSuchPage(index)) return FetchThroughBookPage(read, bytes);
          read->done(std::nullopt, FailureOf(index, bytesBefore));
          return;
        }
        // Only an answer to validators asked with means "as it was"; any
        // other page is read (a 304 asked for nothing is an empty page).
        SiteIndex found{indexAddress, {}, conditional && index.status == NotModified, ValidatorsOf(index), bytes};
        if (found.unchanged) return read->done(std::move(found), {});
        ReadIndex(read, std::move(found), index);
      },
      {}, ConditionalHeaders(known.validators));
}

// A book page that is its own index (the chapters listed on it) is read at
// once, not asked for again.
void FetchThroughBookPage(const Read& read, std::uint64_t bytesBefore) {
  read->fetcher.Start(read->book, read->agent, [read, bytesBefore](FetchResult bookPage) {
    if (!bookPage.ok) {
      read->done(std::nullopt, FailureOf(bookPage, bytesBefore));
      return;
    }
    const std::uint64_t bytes = bytesBefore + bookPage.bytesReceived;
    const SitePage page{read->book, bookPage.pageText, bookPage.contentType};
    if (std::optional<std::string> mismatch = read->site.LayoutMismatch(PageKind::Book, page)) {
      read->done(std::nullopt, {std::move(*mismatch), false, false, bytes});
      return;
    }
    const std::string indexAddress = read->site.ReadBook(page).indexAddress;
    if (indexAddress == read->book) return ReadIndex(read, {indexAddress, {}, false, {}, bytes}, bookPage);
    FetchIndexPage(read, {indexAddress, {}}, bytes, false);
  });
}

}  // namespace

void FetchSiteIndex(BackgroundFetcher& fetcher, const Site& site, const std::string& book, const std::string& agent,
                    SiteIndexFetched done, const KnownIndex& known) {
  SiteIndexFetched told = [&site, done = std::move(done)](std::optional<SiteIndex> index,
                                                          const SiteIndexFailure& failure) {
    if (index) index->site = &site;
    done(std::move(index), failure);
  };
  const Read read = std::make_shared<const IndexRead>(IndexRead{fetcher, site, book, agent, std::move(told)});
  if (known.indexAddress.empty()) return FetchThroughBookPage(read, 0);
  FetchIndexPage(read, known, 0, true);
}

void FetchSiteIndex(BackgroundFetcher& fetcher, const Site& site, const std::string& book, const std::string& agent,
                    SiteIndexFetched done, const std::string& indexAddress) {
  FetchSiteIndex(fetcher, site, book, agent, std::move(done), KnownIndex{indexAddress, {}});
}

}  // namespace quillmere
