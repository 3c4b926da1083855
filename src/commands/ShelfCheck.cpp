#include "commands/ShelfCheck.h"

namespace quillmere {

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
  lane->Start(book, agent_, [this, &lane, book](FetchResult bookPage) {
    if (!bookPage.ok) {
      Done(lane, book, std::nullopt);
      return;
    }
    const std::string indexAddress = FindIndexAddress(bookPage.pageText);
    lane->Start(indexAddress, agent_, [this, &lane, book, indexAddress](FetchResult index) {
      if (!index.ok) {
        Done(lane, book, std::nullopt);
        return;
      }
      Done(lane, book, SiteIndex{indexAddress, ParseChapterIndex(indexAddress, index.pageText)});
    });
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
