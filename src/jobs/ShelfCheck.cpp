#include "jobs/ShelfCheck.h"

#include <algorithm>

#include "download/BookDownload.h"
#include "site/FetchFailureText.h"
#include "sites/BuiltInSite.h"

namespace quillmere {

std::string PausedHostsNote(const std::vector<std::string>& hosts) {
  if (hosts.empty()) return {};
  std::string names;
  for (const std::string& host : hosts) names += (names.empty() ? "" : "、") + host;
  return "；已暂停服务器 " + names + "：连续 " + std::to_string(FailuresBeforePause) +
         " 次读取失败或长时间没有回应，其余的书这次没有检查";
}

namespace {

// Bytes as people read them: whole bytes below 10 KB, then KB or MB with
// one decimal.
std::string ReadableBytes(std::uint64_t bytes) {
  constexpr std::uint64_t Kilo = 1024, Mega = 1024 * 1024;
  if (bytes < 10 * Kilo) return std::to_string(bytes) + " 字节";
  const std::uint64_t unit = bytes < 10 * Mega ? Kilo : Mega;
  const std::uint64_t tenths = (bytes * 10 + unit / 2) / unit;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + (unit == Kilo ? " KB" : " MB");
}

}  // namespace

std::string CheckFiguresText(const CheckFigures& figures) {
  return "查询 " + std::to_string(figures.checked) + " 本，其中 " + std::to_string(figures.notModified) +
         " 本目录未变（304），收到 " + ReadableBytes(figures.bytesReceived);
}

ShelfCheck::ShelfCheck(Post post, HostBudget& budget, std::string agent, std::chrono::seconds timeLimit)
    : agent_(std::move(agent)), lanes_(static_cast<std::size_t>(std::max(1, budget.Limits().connections))) {
  // The check is no fetch the user waits on page by page: it keeps to the
  // politeness budget it is given.
  for (Lane& lane : lanes_) lane.fetcher = std::make_unique<BackgroundFetcher>(post, &budget, timeLimit);
}

std::vector<std::string> ShelfCheck::BeingChecked() const {
  std::vector<const Lane*> busy;
  for (const Lane& lane : lanes_)
    if (!lane.book.empty()) busy.push_back(&lane);
  std::sort(busy.begin(), busy.end(), [](const Lane* a, const Lane* b) { return a->started < b->started; });
  std::vector<std::string> books;
  for (const Lane* lane : busy) books.push_back(lane->book);
  return books;
}

void ShelfCheck::Start(std::vector<Book> books, Checked checked, HostPaused paused) {
  Cancel();
  books_ = std::move(books);
  next_ = 0;
  figures_ = {};
  checked_ = std::move(checked);
  paused_ = std::move(paused);
  for (Lane& lane : lanes_) Next(lane);
}

void ShelfCheck::Cancel() {
  for (Lane& lane : lanes_) {
    lane.fetcher->Cancel();
    lane.book.clear();
  }
  running_ = 0;
  books_.clear();
  next_ = 0;
  ++round_;
  failuresInRow_.clear();
  pausedHosts_.clear();
}

void ShelfCheck::Next(Lane& lane) {
  if (next_ >= books_.size()) return;
  const Book& next = books_[next_++];
  const std::string book = next.address;
  ++running_;
  lane.book = book;
  lane.started = ++startedBooks_;
  FetchSiteIndex(
      *lane.fetcher, next.site ? *next.site : BuiltInPages(), book, agent_,
      [this, &lane, book](std::optional<SiteIndex> index, const SiteIndexFailure& failure) {
        Done(lane, book, std::move(index), failure);
      },
      next.known);
}

std::vector<std::string> ShelfCheck::TakeBooksOf(const std::string& host) {
  std::vector<std::string> taken;
  const auto kept = std::stable_partition(books_.begin() + static_cast<std::ptrdiff_t>(next_), books_.end(),
                                          [&host](const Book& book) { return ShownHost(book.address) != host; });
  for (auto book = kept; book != books_.end(); ++book) taken.push_back(book->address);
  books_.erase(kept, books_.end());
  return taken;
}

// The lane goes on with the next book first, so that it is fetching while
// the caller records this one.
void ShelfCheck::Done(Lane& lane, const std::string& book, std::optional<SiteIndex> index,
                      const SiteIndexFailure& failure) {
  --running_;
  lane.book.clear();
  ++figures_.checked;
  figures_.bytesReceived += index ? index->bytesReceived : failure.bytesReceived;
  if (index && index->unchanged) ++figures_.notModified;
  const std::string host = ShownHost(book);
  bool pausesHost = false;
  // An index, or an answer about the book alone, says the host answers. A
  // host that let a whole time limit pass hangs: waiting on it book after
  // book would cost a time limit a book, so it is paused at once.
  if (!failure.hostFailed) {
    failuresInRow_[host] = 0;
  } else if (!pausedHosts_.contains(host)) {
    pausesHost = ++failuresInRow_[host] >= FailuresBeforePause || failure.hostSilent;
  }
  // Out of the queue at once: the lanes never reach them.
  std::vector<std::string> notChecked;
  if (pausesHost) {
    pausedHosts_.insert(host);
    notChecked = TakeBooksOf(host);
  }
  Next(lane);
  // The callbacks may start or cancel a check; what is left of this one is
  // then no longer told.
  const std::uint64_t round = round_;
  if (pausesHost && paused_) paused_(host);
  if (round != round_) return;
  if (index && indexRead_) indexRead_(book, *index);
  checked_(book, std::move(index));
  for (const std::string& skipped : notChecked) {
    if (round != round_) return;
    checked_(skipped, std::nullopt);
  }
}

}  // namespace quillmere
