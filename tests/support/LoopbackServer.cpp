#include "support/LoopbackServer.h"

#include <atomic>
#include <utility>

#include "support/ServerThread.h"

namespace quillmere::testing {
namespace {

// httplib hands every accepted socket to its task queue exactly once, however
// many requests then travel over it, so counting the hand-overs counts the
// TCP connections.
class CountingQueue : public httplib::TaskQueue {
 public:
  explicit CountingQueue(std::atomic<int>& connections)
      : connections_(connections), pool_(CPPHTTPLIB_THREAD_POOL_COUNT) {}

  void enqueue(std::function<void()> fn) override {
    ++connections_;
    pool_.enqueue(std::move(fn));
  }
  void shutdown() override { pool_.shutdown(); }

 private:
  std::atomic<int>& connections_;
  httplib::ThreadPool pool_;
};

std::string PathOf(const std::string& target) { return target.substr(0, target.find('?')); }

}  // namespace

struct LoopbackServer::Impl {
  httplib::Server server;
  std::atomic<int> connections{0};

  mutable std::mutex mutex;
  std::map<std::string, ServedPage> pages;
  std::function<std::optional<ServedPage>(const std::string&)> fallback;
  std::vector<RecordedRequest> requests;

  // Last member: stops the server before anything it uses goes away.
  std::unique_ptr<ServerThread> thread;

  std::optional<ServedPage> Lookup(const std::string& target) {
    std::function<std::optional<ServedPage>(const std::string&)> ask;
    {
      std::lock_guard lock(mutex);
      if (auto it = pages.find(target); it != pages.end()) return it->second;
      if (auto it = pages.find(PathOf(target)); it != pages.end()) return it->second;
      ask = fallback;
    }
    // Outside the lock: a fallback may itself call Serve() or Requests().
    if (ask) return ask(target);
    return std::nullopt;
  }

  void Answer(const httplib::Request& request, httplib::Response& response) {
    {
      std::lock_guard lock(mutex);
      requests.push_back({request.target, request.get_header_value("User-Agent")});
    }
    std::optional<ServedPage> page = Lookup(request.target);
    if (!page) {
      response.status = 404;
      return;
    }
    response.status = page->status;
    if (!page->location.empty()) response.set_header("Location", page->location);
    response.set_content(page->body, page->contentType);
  }
};

LoopbackServer::LoopbackServer(int port) : impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  impl.server.new_task_queue = [&impl] { return new CountingQueue(impl.connections); };
  // Every request of a test may travel over one connection; httplib's default
  // of five requests per connection would close it under a client that keeps
  // it alive.
  impl.server.set_keep_alive_max_count(1000000);
  // Stopping the server waits for every worker, and a worker holding an idle
  // kept-alive connection waits out this timeout: httplib's 5 s made each
  // test that fetched end 5 s late. A test's fetches come milliseconds apart.
  impl.server.set_keep_alive_timeout(1);
  // Before routing, so that every method and every target, however odd its
  // bytes, reaches the same lookup.
  impl.server.set_pre_routing_handler([&impl](const httplib::Request& request, httplib::Response& response) {
    impl.Answer(request, response);
    return httplib::Server::HandlerResponse::Handled;
  });
  impl.thread = std::make_unique<ServerThread>(impl.server, port);
}

LoopbackServer::~LoopbackServer() = default;

int LoopbackServer::Port() const { return impl_->thread->Port(); }

std::string LoopbackServer::Base() const { return "http://127.0.0.1:" + std::to_string(Port()); }

void LoopbackServer::Serve(const std::string& target, ServedPage page) {
  std::lock_guard lock(impl_->mutex);
  impl_->pages.insert_or_assign(target, std::move(page));
}

void LoopbackServer::SetFallback(std::function<std::optional<ServedPage>(const std::string& target)> fallback) {
  std::lock_guard lock(impl_->mutex);
  impl_->fallback = std::move(fallback);
}

std::vector<RecordedRequest> LoopbackServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

void LoopbackServer::ClearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
}

int LoopbackServer::ConnectionCount() const { return impl_->connections; }

}  // namespace quillmere::testing
