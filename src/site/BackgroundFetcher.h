#pragma once
// Fetches pages on a thread of its own, so that a window stays responsive
// while a page loads, and hands each result back to the user-interface
// thread. It knows no toolkit: the window says how a task reaches its thread.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "site/HostBudget.h"
#include "site/PageFetcher.h"
#include "site/Post.h"

namespace quillmere {

// One worker thread with one PageFetcher, kept between fetches, so that
// consecutive fetches from one host share a kept-alive connection. Each
// BackgroundFetcher has a connection of its own: libcurl 7.88 cannot share a
// connection cache safely between threads.
//
// Start, Cancel, Busy and the destructor belong to the user-interface thread,
// where every done and progress call also runs. Only the newest fetch is ever
// delivered: a fetch that was superseded, cancelled or whose fetcher is gone
// never calls done or progress, even when its task was already posted.
class BackgroundFetcher {
 public:
  // budget, when given, is the politeness budget every fetch waits its turn
  // in: for fetches the user did not ask for this moment (read-ahead, the
  // shelf's refresh, downloads). It must outlive this object. timeLimit is
  // how long a silent server is waited for (FetchOptions::timeLimit).
  explicit BackgroundFetcher(Post post, HostBudget* budget = nullptr,
                             std::chrono::seconds timeLimit = DefaultTimeLimit);
  // Aborts any transfer and joins the worker, within about 100 ms.
  ~BackgroundFetcher();
  BackgroundFetcher(const BackgroundFetcher&) = delete;
  BackgroundFetcher& operator=(const BackgroundFetcher&) = delete;

  // Starts a fetch; one still under way is aborted and never delivered.
  // progress, when given, hears the count of body bytes received so far, at
  // most about ten times a second.
  // headers: request header lines sent with it (FetchOptions::headers).
  void Start(std::string address, std::string agent, std::function<void(FetchResult)> done,
             std::function<void(std::size_t received)> progress = {}, std::vector<std::string> headers = {});
  // Aborts the fetch under way; nothing of it is delivered.
  void Cancel();
  // True from Start until its done has run or it was cancelled.
  bool Busy() const;

 private:
  struct Job;
  struct Delivery;

  void Work();
  void Run(PageFetcher& fetcher, Job& job);
  void Abandon();  // with mutex_ held

  Post post_;
  HostBudget* const budget_;
  const std::chrono::seconds timeLimit_;
  // Shared with every posted task, which checks it on the user-interface
  // thread before it calls anything: it outlives this object.
  std::shared_ptr<Delivery> delivery_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::shared_ptr<Job> waiting_;  // started, not yet taken by the worker
  std::shared_ptr<Job> running_;  // the worker's fetch
  std::uint64_t started_ = 0;     // fetches started so far: the newest one's number
  bool stopping_ = false;
  std::thread worker_;  // last: starts once everything it uses exists
};

}  // namespace quillmere
