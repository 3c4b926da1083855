#include "site/BackgroundFetcher.h"

#include <atomic>
#include <chrono>
#include <utility>

namespace quillmere {
namespace {

// A page of a few hundred kilobytes takes a while on a slow line; telling the
// window more often than this would only flood its event queue.
constexpr std::chrono::milliseconds ProgressInterval{100};

}  // namespace

struct BackgroundFetcher::Job {
  std::uint64_t number = 0;
  std::string address;
  std::string agent;
  std::function<void(FetchResult)> done;
  std::function<void(std::size_t)> progress;
  std::vector<std::string> headers;
  std::atomic<bool> cancel{false};
};

// Which fetch may still be delivered: the newest one's number while it is
// under way or its result is on its way, 0 once it has been delivered or
// abandoned.
struct BackgroundFetcher::Delivery {
  std::atomic<std::uint64_t> deliverable{0};
};

BackgroundFetcher::BackgroundFetcher(Post post, HostBudget* budget, std::chrono::seconds timeLimit)
    : post_(std::move(post)), budget_(budget), timeLimit_(timeLimit), delivery_(std::make_shared<Delivery>()), worker_([this] { Work(); }) {}

BackgroundFetcher::~BackgroundFetcher() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    Abandon();
  }
  wake_.notify_one();
  worker_.join();
}

void BackgroundFetcher::Start(std::string address, std::string agent, std::function<void(FetchResult)> done,
                              std::function<void(std::size_t received)> progress, std::vector<std::string> headers) {
  auto job = std::make_shared<Job>();
  job->address = std::move(address);
  job->agent = std::move(agent);
  job->done = std::move(done);
  job->progress = std::move(progress);
  job->headers = std::move(headers);
  {
    std::lock_guard lock(mutex_);
    Abandon();
    job->number = ++started_;
    delivery_->deliverable = job->number;
    waiting_ = std::move(job);
  }
  wake_.notify_one();
}

void BackgroundFetcher::Cancel() {
  std::lock_guard lock(mutex_);
  Abandon();
}

bool BackgroundFetcher::Busy() const { return delivery_->deliverable != 0; }

void BackgroundFetcher::Abandon() {
  delivery_->deliverable = 0;
  waiting_.reset();
  if (running_) running_->cancel = true;
}

void BackgroundFetcher::Work() {
  // Made and destroyed on this thread, the only one that ever uses it.
  PageFetcher fetcher;
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || waiting_; });
      if (stopping_) return;
      job = std::move(waiting_);
      running_ = job;
    }
    Run(fetcher, *job);
    std::lock_guard lock(mutex_);
    running_.reset();
  }
}

void BackgroundFetcher::Run(PageFetcher& fetcher, Job& job) {
  FetchOptions options;
  options.cancel = &job.cancel;
  options.timeLimit = timeLimit_;
  options.headers = job.headers;
  std::chrono::steady_clock::time_point lastReport;
  std::size_t lastReported = 0;
  if (job.progress) {
    // The fetcher repeats the count while the server pauses: a count passed
    // over for coming too soon is reported then, a count already reported is
    // not reported again.
    options.progress = [&](std::size_t received) {
      const auto now = std::chrono::steady_clock::now();
      if (received == lastReported || (lastReported != 0 && now - lastReport < ProgressInterval)) return;
      lastReport = now;
      lastReported = received;
      post_([delivery = delivery_, number = job.number, progress = job.progress, received] {
        if (delivery->deliverable == number) progress(received);
      });
    };
  }
  FetchResult result = budget_ ? budget_->Fetch(fetcher, job.address, job.agent, options)
                               : fetcher.Fetch(job.address, job.agent, options);
  if (job.cancel) return;
  post_([delivery = delivery_, number = job.number, done = std::move(job.done), result = std::move(result)]() mutable {
    // Claimed before done runs, so that done may start the next fetch.
    std::uint64_t expected = number;
    if (delivery->deliverable.compare_exchange_strong(expected, 0)) done(std::move(result));
  });
}

}  // namespace quillmere
