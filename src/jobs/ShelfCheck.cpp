#include "jobs/ShelfCheck.h"

#include <algorithm>

#include "download/BookDownload.h"
#include "site/FetchFailureText.h"

namespace quillmere {

std::string PausedHostsNote(const std::vector<std::string>& hosts) {
  if (hosts.empty()) return {};
  std::string names;
  for (const std::string& host : hosts) names += (names.empty() ? "" : "、") + host;
  return "；已暂停服务器 " + names + "：连续 " + std::to_string(FailuresBeforePause) +
         " 次读取失败或长时间没有回应，其余的书这次没有检查";
}

ShelfCheck::ShelfCheck(Post post, HostBudget& budget, std::string agent, std::chrono::seconds timeLimit)
    : agent_(std::move(agent)) {
  // The check is no fetch the user waits on page by page: it shares the
  // site's politeness budget with read-ahead and downloads.
  for (Lane& lane : lanes_) lane = std::make_unique<BackgroundFetcher>(post, &budget, timeLimit);
}

void ShelfCheck::Start(std::vector<std::string> books, Checked checked, HostPaused paused) {
  Cancel();
  books_ = std::move(books);
  next_ = 0;
  checked_ = std::move(checked);
  paused_ = std::move(paused);
  for (Lane& lane : lanes_) Next(lane);
}

void ShelfCheck::Cancel() {
  for (Lane& lane : lanes_) {
    lane->Cancel();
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
  const std::string book = books_[next_++];
  ++running_;
  FetchSiteIndex(*lane, book, agent_,
                 [this, &lane, book](std::optional<SiteIndex> index, const SiteIndexFailure& failure) {
                   Done(lane, book, std::move(index), failure);
                 });
}

std::vector<std::string> ShelfCheck::TakeBooksOf(const std::string& host) {
  std::vector<std::string> taken;
  const auto kept = std::stable_partition(books_.begin() + static_cast<std::ptrdiff_t>(next_), books_.end(),
                                          [&host](const std::string& book) { return ShownHost(book) != host; });
  taken.assign(kept, books_.end());
  books_.erase(kept, books_.end());
  return taken;
}

// The lane goes on with the next book first, so that it is fetching while
// the caller records this one.
void ShelfCheck::Done(Lane& lane, const std::string& book, std::optional<SiteIndex> index,
                      const SiteIndexFailure& failure) {
  --running_;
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
