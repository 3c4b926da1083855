#pragma once
// Looks for new chapters of the books on the shelf: for each book the
// chapter index the library knows of it, asked for only if it changed since
// the validators the site gave it last (a 304 then costs a few hundred
// bytes and no parse), or else the book page and the index it links to.
// As many books are fetched at once as the budget gives the check
// connections, each lane with a BackgroundFetcher of its own so that its
// connection is kept alive from book to book. Cancel stops every lane at
// once; nothing of a cancelled check is delivered.
//
// A host that fails FailuresBeforePause books in a row (no answer within
// the time limit, a reset connection, a 429 or a 5xx) is paused for the rest
// of the check: its books still to come are told as not checked at once and
// never fetched, so a site that hangs costs a few time limits, not one per
// book, and a site that is down is not asked for every book. The other
// hosts' books are checked as before.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "jobs/SiteIndexRead.h"
#include "site/BackgroundFetcher.h"
#include "site/HostBudget.h"

namespace quillmere {

// What a check's progress line adds once hosts were paused (UTF-8), empty
// when none was: which, and that their other books were not checked.
std::string PausedHostsNote(const std::vector<std::string>& hosts);

// What a check has cost so far: the books asked of the site, those it
// answered 304 (the index as it was), and every byte received for them.
struct CheckFigures {
  std::size_t checked = 0, notModified = 0;
  std::uint64_t bytesReceived = 0;
};

// The figures as the shelf's line and the command line show them (UTF-8).
std::string CheckFiguresText(const CheckFigures& figures);

class ShelfCheck {
 public:
  // One book to check: its address, and what the library knows of its index.
  struct Book {
    std::string address;
    KnownIndex known;
    const Site* site = nullptr;  // what its pages are read with; the built-in site's scrapers without one
  };

  // book: its address; index: nullopt when the book page or the index could
  // not be fetched, or its host was paused; unchanged when the site said the
  // index is as it was. Runs on the posting thread, once per book.
  using Checked = std::function<void(const std::string& book, std::optional<SiteIndex> index)>;
  // host: as the messages show it (ShownHost). Runs once per paused host,
  // before its books are told.
  using HostPaused = std::function<void(const std::string& host)>;

  // post and budget as for BackgroundFetcher (the budget outlives this
  // object; its connections, as they are now, are the check's lanes);
  // agent: the user agent asked with; timeLimit: how long a silent host is
  // waited for.
  ShelfCheck(Post post, HostBudget& budget, std::string agent, std::chrono::seconds timeLimit = DefaultTimeLimit);

  // Checks the books in order (a check under way is cancelled first).
  void Start(std::vector<Book> books, Checked checked, HostPaused paused = {});
  void Cancel();
  bool Busy() const { return running_ > 0; }
  // Hears each index the check reads, before its book is told: what a
  // check sets going after it (the re-read of changed chapters) starts
  // from there.
  using IndexRead = std::function<void(const std::string& book, const SiteIndex& index)>;
  void FollowIndexes(IndexRead read) { indexRead_ = std::move(read); }

  std::size_t LaneCount() const { return lanes_.size(); }

  // The check under way, or the last one: what it cost so far, the books
  // being checked now (in the order started) and how many wait their turn.
  const CheckFigures& Figures() const { return figures_; }
  std::vector<std::string> BeingChecked() const;
  std::size_t Waiting() const { return books_.size() - next_; }

 private:
  struct Lane {
    std::unique_ptr<BackgroundFetcher> fetcher;
    std::string book;  // being checked; empty while the lane is idle
    std::uint64_t started = 0;  // when, in books started
  };
  void Next(Lane& lane);
  void Done(Lane& lane, const std::string& book, std::optional<SiteIndex> index, const SiteIndexFailure& failure);
  // The books still to come on host, taken out of the queue.
  std::vector<std::string> TakeBooksOf(const std::string& host);

  std::string agent_;
  std::vector<Lane> lanes_;
  std::vector<Book> books_;
  std::size_t next_ = 0;
  std::uint64_t startedBooks_ = 0;
  CheckFigures figures_;
  std::size_t running_ = 0;
  std::uint64_t round_ = 0;  // checks started or cancelled: tells a callback's check from a newer one
  Checked checked_;
  HostPaused paused_;
  IndexRead indexRead_;
  std::unordered_map<std::string, int> failuresInRow_;  // by host
  std::set<std::string> pausedHosts_;  // a book still under way there fails without pausing it again
};

}  // namespace quillmere
