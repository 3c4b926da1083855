#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <condition_variable>
#include <cstdint>
#include <stdexcept>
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

// Whether the request's validators say the client holds the page as it is.
bool Unchanged(const ServedPage& page, const httplib::Request& request) {
  if (page.status != 200) return false;
  if (request.has_header("If-None-Match")) {
    if (page.etag.empty()) return false;
    const std::string named = request.get_header_value("If-None-Match");
    if (named == "*") return true;
    for (std::size_t at = 0; at <= named.size();) {
      const std::size_t comma = std::min(named.find(',', at), named.size());
      std::string tag = named.substr(at, comma - at);
      tag.erase(0, tag.find_first_not_of(' '));
      tag.erase(tag.find_last_not_of(' ') + 1);
      if (tag == page.etag) return true;
      at = comma + 1;
    }
    return false;
  }
  return !page.lastModified.empty() && request.get_header_value("If-Modified-Since") == page.lastModified;
}

// Gzip data of GzipBombBytes line ends, made once: a few tens of kilobytes
// that only decoding shows to be huge.
const std::string& GzipBomb() {
  static const std::string packed = [] {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::runtime_error("loopback server: deflateInit2 failed");
    std::string lineEnds(std::size_t{1} << 20, '\n');
    std::string out(std::size_t{1} << 16, '\0');
    std::string bomb;
    for (std::size_t left = GzipBombBytes; left > 0;) {
      const std::size_t length = std::min(lineEnds.size(), left);
      left -= length;
      stream.next_in = reinterpret_cast<Bytef*>(lineEnds.data());
      stream.avail_in = static_cast<uInt>(length);
      const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
      do {
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, flush);
        bomb.append(out.data(), out.size() - stream.avail_out);
      } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return bomb;
  }();
  return packed;
}

// The body repeated to at least 64 KiB: one chunk of an endless body.
std::string EndlessChunk(const std::string& body) {
  const std::string piece = body.empty() ? std::string("\n") : body;
  std::string chunk;
  while (chunk.size() < (std::size_t{1} << 16)) chunk += piece;
  return chunk;
}

// Cuts off the server's end of the connection with no answer, as a site
// that resets its connections does. httplib hands the handler no socket, so
// it is found among the process's descriptors by both its ends' ports (a
// client's port alone may serve a connection to another server of the test
// too); httplib's own write then fails and it closes the socket, which the
// zero linger turns into a reset.
void CutOff(int serverPort, int clientPort) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    int fd = -1;
    if (std::from_chars(entry.path().filename().c_str(),
                        entry.path().filename().c_str() + std::strlen(entry.path().filename().c_str()), fd)
            .ec != std::errc())
      continue;
    sockaddr_in own{}, peer{};
    socklen_t ownLength = sizeof own, peerLength = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&own), &ownLength) != 0 || own.sin_family != AF_INET ||
        ntohs(own.sin_port) != serverPort)
      continue;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 || ntohs(peer.sin_port) != clientPort)
      continue;
    const linger abrupt{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
    shutdown(fd, SHUT_RDWR);
    return;
  }
}

}  // namespace

struct LoopbackServer::Impl {
  httplib::Server server;
  std::atomic<int> connections{0};

  mutable std::mutex mutex;
  std::map<std::string, ServedPage> pages;
  std::function<std::optional<ServedPage>(const std::string&)> fallback;
  std::vector<RecordedRequest> requests;
  std::uint64_t clearings = 0;  // ClearRequests calls so far
  std::condition_variable answeredSignal;  // under mutex: a request was answered

  // Set when the server stops: cuts every fault's wait short.
  std::mutex stopMutex;
  std::condition_variable stopSignal;
  bool stopping = false;

  // Last member: stops the server before anything it uses goes away.
  std::unique_ptr<ServerThread> thread;

  ~Impl() {
    {
      std::lock_guard lock(stopMutex);
      stopping = true;
    }
    stopSignal.notify_all();
    thread.reset();
  }

  // Waits for pause; false when the server stops first.
  bool Wait(std::chrono::milliseconds pause) {
    std::unique_lock lock(stopMutex);
    return !stopSignal.wait_for(lock, pause, [this] { return stopping; });
  }

  bool Running() {
    std::lock_guard lock(stopMutex);
    return !stopping;
  }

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
    // Recorded at once, so that a test sees a request its answer still
    // holds back; answered is filled in once the answer is ready.
    std::size_t index = 0;
    std::uint64_t clearing = 0;
    {
      std::lock_guard lock(mutex);
      index = requests.size();
      clearing = clearings;
      requests.push_back({request.target, request.get_header_value("User-Agent"), std::chrono::steady_clock::now(),
                          {}, request.remote_port, request.get_header_value("If-None-Match"),
                          request.get_header_value("If-Modified-Since")});
    }
    std::optional<ServedPage> page = Lookup(request.target);
    if (!page) {
      response.status = 404;
    } else {
      response.status = page->status;
      if (!page->location.empty()) response.set_header("Location", page->location);
      for (const auto& [name, value] : page->headers) response.set_header(name, value);
      if (page->fault == Fault::DelayHeaders) Wait(page->pause);
      if (page->fault == Fault::Reset) CutOff(thread->Port(), request.remote_port);
      if (!page->etag.empty()) response.set_header("ETag", page->etag);
      if (!page->lastModified.empty()) response.set_header("Last-Modified", page->lastModified);
      if (page->fault == Fault::None && Unchanged(*page, request)) response.status = 304;
      else SetBody(std::move(*page), response);
    }
    const auto answered = std::chrono::steady_clock::now();
    {
      std::lock_guard lock(mutex);
      if (clearing == clearings) {
        requests[index].answered = answered;
        requests[index].status = response.status;
      }
    }
    answeredSignal.notify_all();
  }

  void SetBody(ServedPage page, httplib::Response& response) {
    const std::size_t size = page.body.size();
    const std::size_t half = size / 2;
    // Sends bytes [from, to) of the body.
    auto send = [body = page.body](std::size_t from, std::size_t to, httplib::DataSink& sink) {
      return sink.write(body.data() + from, to - from);
    };
    switch (page.fault) {
      case Fault::None:
      case Fault::DelayHeaders:
      case Fault::Reset:
        response.set_content(page.body, page.contentType);
        break;
      case Fault::StallMidBody:
        response.set_content_provider(
            size, page.contentType,
            [this, send, size, half, pause = page.pause](std::size_t offset, std::size_t, httplib::DataSink& sink) {
              if (offset < half) return send(offset, half, sink);
              return Wait(pause) && send(offset, size, sink);
            });
        break;
      case Fault::CloseMidBody:
        // A provider that fails makes httplib drop the connection there.
        response.set_content_provider(size, page.contentType,
                                      [send, half](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                        return offset < half && send(offset, half, sink);
                                      });
        break;
      case Fault::Drip:
        response.set_content_provider(
            size, page.contentType,
            [this, send, pause = page.pause](std::size_t offset, std::size_t, httplib::DataSink& sink) {
              return Wait(pause) && send(offset, offset + 1, sink);
            });
        break;
      case Fault::EndlessBody:
        response.set_chunked_content_provider(
            page.contentType, [this, chunk = EndlessChunk(page.body)](std::size_t, httplib::DataSink& sink) {
              return Running() && sink.write(chunk.data(), chunk.size());
            });
        break;
      case Fault::GzipBomb:
        // An octet stream, which httplib never compresses again on its own.
        response.set_header("Content-Encoding", "gzip");
        response.set_content(GzipBomb(), "application/octet-stream");
        break;
    }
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
  ++impl_->clearings;
}

bool LoopbackServer::WaitUntilAnswered(const std::string& target, std::chrono::milliseconds patience) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->answeredSignal.wait_for(lock, patience, [&] {
    return std::any_of(impl_->requests.begin(), impl_->requests.end(), [&](const RecordedRequest& request) {
      return request.target == target && request.answered != std::chrono::steady_clock::time_point{};
    });
  });
}

int LoopbackServer::ConnectionCount() const { return impl_->connections; }

}  // namespace quillmere::testing
