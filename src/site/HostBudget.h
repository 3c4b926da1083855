#pragma once
// How hard the reader may press one site. Everything that fetches in the
// background (read-ahead, the shelf's refresh, book downloads) fetches
// through one HostBudget, so that together they never have more requests
// under way at one host than the limit allows, never start them faster than
// its pause allows, and all slow down together when the site asks for it.
// Given a folder to share (ShareAcrossPrograms), it keeps each host's turns
// and slow-down in a file there too, so that every program given the same
// folder keeps to the one budget together.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "site/HostPaceFile.h"
#include "site/PageFetcher.h"

namespace quillmere {

// A pause drawn anew for every request, evenly from shortest to longest;
// one length alone is a fixed pause. A site sees no beat in its requests.
struct PauseRange {
  std::chrono::milliseconds shortest{0}, longest{0};
  PauseRange() = default;
  PauseRange(std::chrono::milliseconds fixed) : shortest(fixed), longest(fixed) {}  // NOLINT: a length is a range
  PauseRange(std::chrono::milliseconds from, std::chrono::milliseconds to) : shortest(from), longest(std::max(from, to)) {}
  bool operator==(const PauseRange&) const = default;
};

struct Politeness {
  int connections = 2;                      // requests under way at once at one host
  PauseRange pause{std::chrono::milliseconds(100)};  // after each request, before its turn is given again
  bool operator==(const Politeness&) const = default;
};

// The answers by which a site asks to be asked less often.
bool AsksToSlowDown(int status);

// How a host is slowed down after it answered 429 or 503: for as long as its
// Retry-After says, or else for firstBackoff, doubled after each further
// such answer up to longestBackoff, and back to firstBackoff once it answers
// otherwise. A Retry-After of no wait, or a date already past, counts as
// none: taken at its word, it would have the site asked again at once, for
// as long as it answers so. One second of Retry-After lasts
// retryAfterSecond, which the tests shorten.
struct SlowDownTiming {
  std::chrono::milliseconds firstBackoff{4000};
  std::chrono::milliseconds longestBackoff{64000};
  std::chrono::milliseconds retryAfterSecond{1000};
};

class HostBudget {
 public:
  explicit HostBudget(Politeness limits, SlowDownTiming timing = {});
  HostBudget(const HostBudget&) = delete;
  HostBudget& operator=(const HostBudget&) = delete;

  // From now on, shares each host's turns, pause and slow-down with every
  // program (and every HostBudget) given the same folder, through a file
  // per host there (see HostPaceFile). The folder must exist and be the
  // user's alone. Called once, at start-up, before any fetch. Budgets of
  // other turnSets keep turns and pauses of their own in the same files,
  // and share only the slow-down: a site that asks one kind of fetch to
  // wait has every kind wait.
  void ShareAcrossPrograms(std::filesystem::path folder, int turnSet = 0);

  // Applies to turns given from now on; turns under way run to their end.
  void SetLimits(Politeness limits);
  Politeness Limits() const;

  // Fetches address with fetcher once the host gives a turn: fewer than
  // `connections` requests under way there, one of its turns free for
  // `pause` since its last request ended, and any slow-down over. The wait
  // ends within about 50 ms of options.cancel turning true, and the result
  // is then a cancelled one. Any thread may call it, each with a fetcher
  // of its own.
  //
  // refusal, when given, hears an answer that arrived whole (ok) before the
  // turn is given back: true when the page, though served as a success,
  // refuses the reader (a block page in the layout of the page asked for),
  // and the host then slows down as after a 429 without Retry-After.
  using Refusal = std::function<bool(const FetchResult& answer)>;
  FetchResult Fetch(PageFetcher& fetcher, const std::string& address, const std::string& agent,
                    const FetchOptions& options = {}, const Refusal& refusal = {});

  // Until when the host of address is slowed down after a 429 or 503 (by
  // any program sharing it); a time already past when it is not.
  std::chrono::steady_clock::time_point SlowedUntil(const std::string& address) const;

 private:
  using Clock = std::chrono::steady_clock;
  struct Host {
    int underWay = 0;
    // When each free turn was last given back.
    std::vector<Clock::time_point> freeSince;
    Clock::time_point slowedUntil;
    int slowDowns = 0;  // 429 or 503 answers in a row
  };

  // false when cancelled first; otherwise a turn is taken, and when the
  // budget is shared, also one of the programs' turns, held in shared.
  bool TakeTurn(const std::string& host, const std::atomic<bool>* cancel, std::optional<HostPaceFile>& shared);
  // pause: the one drawn for this request.
  bool TakeOwnTurn(const std::string& host, std::chrono::milliseconds pause, const std::atomic<bool>* cancel);
  bool TakeSharedTurn(HostPaceFile& shared, std::chrono::milliseconds pause, const std::atomic<bool>* cancel) const;
  std::chrono::milliseconds DrawPause() const;
  void GiveBack(const std::string& host, const FetchResult& result, std::optional<HostPaceFile>& shared);
  // How long the host waits after this answer; slowDowns counts the slow
  // down answers in a row.
  Clock::duration SlowDownFor(int& slowDowns, const FetchResult& result) const;

  std::optional<std::filesystem::path> sharedFolder_;  // set before any fetch, then only read
  int turnSet_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Politeness limits_;
  const SlowDownTiming timing_;
  std::map<std::string, Host> hosts_;
};

}  // namespace quillmere
