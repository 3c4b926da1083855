#include "site/HostBudget.h"

#include <algorithm>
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

bool AsksToSlowDown(int status) { return status == 429 || status == 503; }

}  // namespace

HostBudget::HostBudget(Politeness limits, SlowDownTiming timing) : limits_(limits), timing_(timing) {}

HostBudget& HostBudget::Shared() {
  static HostBudget budget{Politeness{}};
  return budget;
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
                              const FetchOptions& options) {
  const std::string host = ShownHost(address);
  // Cancelled while waiting: the fetcher, seeing the flag already set,
  // makes the cancelled result without sending anything.
  if (!TakeTurn(host, options.cancel)) return fetcher.Fetch(address, agent, options);
  FetchResult result;
  try {
    result = fetcher.Fetch(address, agent, options);
  } catch (...) {
    GiveBack(host, FetchResult{});
    throw;
  }
  GiveBack(host, result);
  return result;
}

std::chrono::steady_clock::time_point HostBudget::SlowedUntil(const std::string& address) const {
  std::lock_guard lock(mutex_);
  const auto host = hosts_.find(ShownHost(address));
  return host == hosts_.end() ? Clock::time_point{} : host->second.slowedUntil;
}

bool HostBudget::TakeTurn(const std::string& name, const std::atomic<bool>* cancel) {
  std::unique_lock lock(mutex_);
  Host& host = hosts_[name];
  for (;;) {
    if (cancel && cancel->load()) return false;
    // A limit raised gives new turns, free since long ago; a limit lowered
    // takes free turns away until those under way have ended.
    const auto turns = static_cast<std::size_t>(std::max(1, limits_.connections));
    const auto underWay = static_cast<std::size_t>(host.underWay);
    while (underWay + host.freeSince.size() < turns) host.freeSince.push_back(Clock::time_point{});
    if (underWay + host.freeSince.size() > turns)
      host.freeSince.resize(turns > underWay ? turns - underWay : 0);

    const Clock::time_point now = Clock::now();
    Clock::time_point ready = now + CancelPoll;
    if (!host.freeSince.empty()) {
      const auto longestFree = std::min_element(host.freeSince.begin(), host.freeSince.end());
      const Clock::time_point turnReady = std::max(*longestFree + limits_.pause, host.slowedUntil);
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

void HostBudget::GiveBack(const std::string& name, const FetchResult& result) {
  {
    std::lock_guard lock(mutex_);
    Host& host = hosts_[name];
    const Clock::time_point now = Clock::now();
    --host.underWay;
    host.freeSince.push_back(now);
    if (AsksToSlowDown(result.status)) {
      host.slowedUntil = std::max(host.slowedUntil, now + SlowDownFor(host, result));
    } else if (result.status != 0) {
      host.slowDowns = 0;
    }
  }
  changed_.notify_all();
}

HostBudget::Clock::duration HostBudget::SlowDownFor(Host& host, const FetchResult& result) const {
  const int before = host.slowDowns;
  host.slowDowns = std::min(before + 1, 30);
  if (const auto asked = RetryAfterWait(result.retryAfter, std::chrono::system_clock::now())) {
    const auto seconds = std::min<std::chrono::seconds>(*asked, LongestRetryAfter);
    return timing_.retryAfterSecond * seconds.count();
  }
  auto backoff = timing_.firstBackoff;
  for (int doubling = 0; doubling < before && backoff < timing_.longestBackoff; ++doubling) backoff *= 2;
  return std::min(backoff, timing_.longestBackoff);
}

}  // namespace quillmere
