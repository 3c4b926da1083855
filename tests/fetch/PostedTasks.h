#pragma once
// Stands in for the user-interface thread's event queue: a BackgroundFetcher
// posts tasks here from its worker, and the test runs them on its own thread
// when it chooses, as an event loop would.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "site/BackgroundFetcher.h"

namespace quillmere::test {

class PostedTasks {
 public:
  BackgroundFetcher::Post Poster() {
    return [this](std::function<void()> task) {
      {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
      }
      posted_.notify_all();
    };
  }

  // Runs tasks as they come until condition() holds after one, or until
  // limit has passed; says whether it held.
  bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
      if (!RunOne(end)) return false;
    }
    return true;
  }

  // Runs every task that comes within span.
  void RunFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (RunOne(end)) {
    }
  }

  // Tasks posted and not yet run.
  std::size_t Waiting() {
    std::lock_guard lock(mutex_);
    return tasks_.size();
  }

 private:
  // Runs the next task, waiting for one until end; false when none came.
  bool RunOne(std::chrono::steady_clock::time_point end) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      if (!posted_.wait_until(lock, end, [this] { return !tasks_.empty(); })) return false;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
    return true;
  }

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace quillmere::test
