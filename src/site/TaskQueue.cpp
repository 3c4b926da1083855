#include "site/TaskQueue.h"

namespace quillmere {

Post TaskQueue::Poster() {
  return [this](std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    posted_.notify_all();
  };
}

bool TaskQueue::RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const bool forever = limit == NoLimit;
  const auto end = forever ? std::chrono::steady_clock::time_point::max() : std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (!RunOne(end, forever)) return false;
  }
  return true;
}

void TaskQueue::RunFor(std::chrono::milliseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  while (RunOne(end, false)) {
  }
}

std::size_t TaskQueue::Waiting() {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

bool TaskQueue::RunOne(std::chrono::steady_clock::time_point end, bool forever) {
  std::function<void()> task;
  {
    std::unique_lock lock(mutex_);
    const auto ready = [this] { return !tasks_.empty(); };
    if (forever)
      posted_.wait(lock, ready);
    else if (!posted_.wait_until(lock, end, ready))
      return false;
    task = std::move(tasks_.front());
    tasks_.pop_front();
  }
  task();
  return true;
}

}  // namespace quillmere
