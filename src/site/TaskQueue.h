#pragma once
// A thread's stand-in for an event loop, where there is no window: tasks
// posted from worker threads (a BackgroundFetcher's, a download's, the
// library's) wait here and run, in order, on the thread that waits for them.
// The command line runs on one; so do the tests of what posts.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "site/Post.h"

namespace quillmere {

class TaskQueue {
 public:
  // A wait with no end but the condition.
  static constexpr std::chrono::milliseconds NoLimit = std::chrono::milliseconds::max();

  // Queues a task here; safe from any thread, for as long as this object lives.
  Post Poster();

  // Runs tasks as they come until condition() holds (it is asked first and
  // after each task), or until limit has passed; says whether it held.
  bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = NoLimit);
  // Runs every task that comes within span.
  void RunFor(std::chrono::milliseconds span);
  // Tasks posted and not yet run.
  std::size_t Waiting();

 private:
  // Runs the next task, waiting for one until end (for ever with NoLimit);
  // false when none came.
  bool RunOne(std::chrono::steady_clock::time_point end, bool forever);

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace quillmere
