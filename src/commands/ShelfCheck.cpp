#include "commands/ShelfCheck.h"

namespace quillmere {

void FetchSiteIndex(BackgroundFetcher& fetcher, const std::string& book, const std::string& agent,
                    SiteIndexFetched done) {
  fetcher.Start(book, agent, [&fetcher, agent, done = std::move(done)](FetchResult bookPage) {
    if (!bookPage.ok) {
      done(std::nullopt, bookPage.errorText);
      return;
    }
    const std::string indexAddress = FindIndexAddress(bookPage.pageText);
    if (indexAddress.empty()) {
      done(std::nullopt, "书页上没有章节目录的链接");
      return;
    }
    fetcher.Start(indexAddress, agent, [indexAddress, done](FetchResult index) {
      if (!index.ok) {
        done(std::nullopt, index.errorText);
        return;
      }
      done(SiteIndex{indexAddress, ParseChapterIndex(indexAddress, index.pageText)}, {});
    });
  });
}

ShelfCheck::ShelfCheck(BackgroundFetcher::Post post, std::string agent)
    : post_(std::move(post)), agent_(std::move(agent)) {
  // The check is no fetch the user waits on page by page: it shares the
  // site's politeness budget with read-ahead and downloads.
  for (Lane& lane : lanes_) lane = std::make_unique<BackgroundFetcher>(post_, &HostBudget::Shared());
}

void ShelfCheck::Start(std::vector<std::string> books, Checked checked) {
  Cancel();
  books_ = std::move(books);
  next_ = 0;
  checked_ = std::move(checked);
  for (Lane& lane : lanes_) Next(lane);
}

void ShelfCheck::Cancel() {
  for (Lane& lane : lanes_) {
    lane->Cancel();
  }
  running_ = 0;
  books_.clear();
  next_ = 0;
}

void ShelfCheck::Next(Lane& lane) {
  if (next_ >= books_.size()) return;
  const std::string book = books_[next_++];
  ++running_;
  FetchSiteIndex(*lane, book, agent_, [this, &lane, book](std::optional<SiteIndex> index, const std::string&) {
    Done(lane, book, std::move(index));
  });
}

// The lane goes on with the next book first, so that it is fetching while
// the caller records this one.
void ShelfCheck::Done(Lane& lane, const std::string& book, std::optional<SiteIndex> index) {
  --running_;
  Next(lane);
  checked_(book, std::move(index));
}

}  // namespace quillmere
