#pragma once
// Looks for new chapters of the books on the shelf: for each book its page,
// then the chapter index the page links to. At most two books are fetched at
// once, each lane with a BackgroundFetcher of its own so that its connection
// is kept alive from book to book. Cancel stops both lanes at once; nothing
// of a cancelled check is delivered.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pages/BookPage.h"
#include "site/BackgroundFetcher.h"

namespace quillmere {

struct SiteIndex {
  std::string indexAddress;
  std::vector<ChapterRow> chapters;
};

// The book's chapter index as the site has it now: the book page, then the
// index it links to, fetched with fetcher. done runs on the fetcher's
// posting thread with the index, or with nullopt and why not (UTF-8).
using SiteIndexFetched = std::function<void(std::optional<SiteIndex> index, const std::string& failure)>;
void FetchSiteIndex(BackgroundFetcher& fetcher, const std::string& book, const std::string& agent,
                    SiteIndexFetched done);

class ShelfCheck {
 public:
  static constexpr std::size_t Lanes = 2;

  // book: its address; index: nullopt when the book page or the index could
  // not be fetched. Runs on the posting thread, once per book.
  using Checked = std::function<void(const std::string& book, std::optional<SiteIndex> index)>;

  // post and agent as for BackgroundFetcher.
  ShelfCheck(BackgroundFetcher::Post post, std::string agent);

  // Checks the books in order (a check under way is cancelled first).
  void Start(std::vector<std::string> books, Checked checked);
  void Cancel();
  bool Busy() const { return running_ > 0; }

 private:
  using Lane = std::unique_ptr<BackgroundFetcher>;
  void Next(Lane& lane);
  void Done(Lane& lane, const std::string& book, std::optional<SiteIndex> index);

  BackgroundFetcher::Post post_;
  std::string agent_;
  std::array<Lane, Lanes> lanes_;
  std::vector<std::string> books_;
  std::size_t next_ = 0;
  std::size_t running_ = 0;
  Checked checked_;
};

}  // namespace quillmere
