#include "site/HostBudget.h"

#include <algorithm>
#include <random>
#include <thread>
#include <utility>

#include "site/FetchFailureText.h"
#include "site/RetryAfter.h"

namespace quillmere {
namespace {

// How often a wait looks at its cancel flag: a cancelled fetch must not
// hang on in a queue.
constexpr std::chrono::milliseconds CancelPoll{50};

// A Retry-After beyond this is taken as this: a typing error on the site
// must not stop the reader for good, and the clock must not overflow.
constexpr std::chrono::hours LongestRetryAfter{24};

// How often a wait for a turn of the programs sharing the budget looks
// again: another program gives its turns back without a word to this one.
constexpr std::chrono::milliseconds SharedPoll{10};

// The answer a refusal in words counts as.
constexpr int TooManyRequests = 429;

}  // namespace

bool AsksToSlowDown(int status) { return status == 429 || status == 503; }

HostBudget::HostBudget(Politeness limits, SlowDownTiming timing) : limits_(limits), timing_(timing) {}

void HostBudget::ShareAcrossPrograms(std::filesystem::path folder, int turnSet) {
  sharedFolder_ = std::move(folder);
  turnSet_ = turnSet;
}

std::chrono::milliseconds HostBudget::DrawPause() const {
  const PauseRange pause = Limits().pause;
  if (pause.longest <= pause.shortest) return pause.shortest;
  thread_local std::minstd_rand draw{std::random_device{}()};
  std::uniform_int_distribution<std::chrono::milliseconds::rep> between(pause.shortest.count(), pause.longest.count());
  return std::chrono::milliseconds(between(draw));
}

void HostBudget::SetLimits(Politeness limits) {
  {
    std::lock_guard lock(mutex_);
    limits_ = limits;
  }
  changed_.notify_all();
}

Politeness HostBudget::Limits() const {
  std::lock_guard lock(mutex_);
  return limits_;
}

FetchResult HostBudget::Fetch(PageFetcher& fetcher, const std::string& address, const std::string& agent,
                              const FetchOptions& options, const Refusal& refusal) {
  const std::string host = ShownHost(address);
  std::optional<HostPaceFile> shared;
  // Cancelled while waiting: the fetcher, seeing the flag already set,
  // makes the cancelled result without sending anything.
  if (!TakeTurn(host, options.cancel, shared)) return fetcher.Fetch(address, agent, options);
  FetchResult result;
  try {
    result = fetcher.Fetch(address, agent, options);
  } catch (...) {
    GiveBack(host, FetchResult{}, shared);
    throw;
  }
  if (result.ok && refusal && refusal(result)) {
    // Given back as the answer the site meant.
    FetchResult refused;
    refused.status = TooManyRequests;
    GiveBack(host, refused, shared);
  } else {
    GiveBack(host, result, shared);
  }
  return result;
}

std::chrono::steady_clock::time_point HostBudget::SlowedUntil(const std::string& address) const {
  const std::string name = ShownHost(address);
  Clock::time_point until;
  if (sharedFolder_) until = HostPaceFile(*sharedFolder_, name).ReadSlowDown().until;
  std::lock_guard lock(mutex_);
  const auto host = hosts_.find(name);
  return host == hosts_.end() ? until : std::max(until, host->second.slowedUntil);
}

bool HostBudget::TakeTurn(const std::string& name, const std::atomic<bool>* cancel,
                          std::optional<HostPaceFile>& shared) {
  const std::chrono::milliseconds pause = DrawPause();
  if (!TakeOwnTurn(name, pause, cancel)) return false;
  if (!sharedFolder_) return true;
  shared.emplace(*sharedFolder_, name, turnSet_);
  if (!shared->Usable() || TakeSharedTurn(*shared, pause, cancel)) return true;
  GiveBack(name, FetchResult{}, shared);
  return false;
}

// Polled: the other programs' turns and pauses end without a word to this
// one. The limits are read afresh each time, as SetLimits may change them.
bool HostBudget::TakeSharedTurn(HostPaceFile& shared, std::chrono::milliseconds pause,
                                const std::atomic<bool>* cancel) const {
  for (;;) {
    if (cancel && cancel->load()) return false;
    const Politeness limits = Limits();
    Clock::time_point ready = Clock::now() + SharedPoll;
    if (shared.TryTake(limits.connections, pause, ready)) return true;
    std::this_thread::sleep_until(ready);
  }
}

bool HostBudget::TakeOwnTurn(const std::string& name, std::chrono::milliseconds pause,
                             const std::atomic<bool>* cancel) {
  std::unique_lock lock(mutex_);
  Host& host = hosts_[name];
  for (;;) {
    if (cancel && cancel->load()) return false;
    // A limit raised gives new turns, free since long ago (before the
    // clock's start, which on a steady clock is the machine's boot: a
    // pause longer than the time since would hold the first request back);
    // a limit lowered takes free turns away until those under way have ended.
    const auto turns = static_cast<std::size_t>(std::max(1, limits_.connections));
    const auto underWay = static_cast<std::size_t>(host.underWay);
    while (underWay + host.freeSince.size() < turns) host.freeSince.push_back(Clock::time_point::min());
    if (underWay + host.freeSince.size() > turns)
      host.freeSince.resize(turns > underWay ? turns - underWay : 0);

    const Clock::time_point now = Clock::now();
    Clock::time_point ready = now + CancelPoll;
    if (!host.freeSince.empty()) {
      const auto longestFree = std::min_element(host.freeSince.begin(), host.freeSince.end());
      const Clock::time_point turnReady = std::max(*longestFree + pause, host.slowedUntil);
      if (turnReady <= now) {
        host.freeSince.erase(longestFree);
        ++host.underWay;
        return true;
      }
      ready = std::min(ready, turnReady);
    }
    changed_.wait_until(lock, ready);
  }
}

void HostBudget::GiveBack(const std::string& name, const FetchResult& result, std::optional<HostPaceFile>& shared) {
  const Clock::time_point now = Clock::now();
  // The slow-down follows the answer whoever asked: with the budget shared,
  // the file's record is the one the others see.
  const auto slowDown = [&](HostPaceFile::SlowDown& record) {
    if (AsksToSlowDown(result.status)) {
      record.until = std::max(record.until, now + SlowDownFor(record.inRow, result));
    } else if (result.status != 0) {
      record.inRow = 0;
    }
  };
  std::optional<HostPaceFile::SlowDown> sharedSlowDown;
  // The slow-down first: the turn given back must not be taken by another
  // program before it sees what this answer asked for.
  if (shared && shared->Usable()) {
    shared->ChangeSlowDown([&](HostPaceFile::SlowDown& record) {
      slowDown(record);
      sharedSlowDown = record;
    });
    shared->GiveBack();
  }
  {
    std::lock_guard lock(mutex_);
    Host& host = hosts_[name];
    --host.underWay;
    host.freeSince.push_back(now);
    HostPaceFile::SlowDown own{host.slowedUntil, host.slowDowns};
    if (sharedSlowDown) own = *sharedSlowDown;
    else slowDown(own);
    host.slowedUntil = own.until;
    host.slowDowns = own.inRow;
  }
  changed_.notify_all();
}

HostBudget::Clock::duration HostBudget::SlowDownFor(int& slowDowns, const FetchResult& result) const {
  const int before = slowDowns;
  slowDowns = std::min(before + 1, 30);
  const auto asked = RetryAfterWait(result.retryAfter, std::chrono::system_clock::now());
  if (asked && asked->count() > 0) {
    const auto seconds = std::min<std::chrono::seconds>(*asked, LongestRetryAfter);
    return timing_.retryAfterSecond * seconds.count();
  }
  auto backoff = timing_.firstBackoff;
  for (int doubling = 0; doubling < before && backoff < timing_.longestBackoff; ++doubling) backoff *= 2;
  return std::min(backoff, timing_.longestBackoff);
}

}  // namespace quillmere
