#pragma once
// A real HTTP server on 127.0.0.1, in the test process, that serves exactly
// the bytes it is given and records every request it receives.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillmere::testing {

struct RecordedRequest {
  std::string target;     // path plus "?" and query, as the client sent it
  std::string userAgent;
  // When the request had been read, and when its answer was ready to send
  // (after any DelayHeaders wait; the time_point's zero until then): a
  // politeness limit shows in these.
  std::chrono::steady_clock::time_point received, answered;
  int clientPort = 0;  // tells the client's connections apart
  // The conditional request's headers, empty when it had none.
  std::string ifNoneMatch, ifModifiedSince;
  int status = 0;  // of the answer, once answered
};

// What goes wrong while a page is sent. Every wait is cut short when the
// server stops, so a test may ask for a wait of hours.
enum class Fault {
  None,
  DelayHeaders,  // waits `pause` before the status line
  StallMidBody,  // declares the whole length, sends the first half of the body, waits `pause`, sends the rest
  CloseMidBody,  // declares the whole length, sends the first half of the body, closes the connection
  Drip,          // declares the whole length, sends the body one byte at a time, `pause` before each
  EndlessBody,   // chunked, the body over and over until the client goes away
  GzipBomb,      // instead of the body: gzip data of GzipBombBytes line ends, about 80 KiB on the wire
  Reset,         // no answer: the connection is cut off once the request is read
};

// What a GzipBomb inflates to: past the reader's 64 MiB cap on one page.
inline constexpr std::size_t GzipBombBytes = std::size_t{80} << 20;

struct ServedPage {
  int status = 200;
  std::string body;  // sent as given: GBK bytes, line ends untouched
  std::string contentType = "text/html; charset=gbk";
  std::string location;  // when set, sent as the Location header (redirects)
  Fault fault = Fault::None;
  std::chrono::milliseconds pause{0};  // the wait of DelayHeaders, StallMidBody and Drip
  std::vector<std::pair<std::string, std::string>> headers;  // more headers, name and value
  // When set, sent as the ETag and Last-Modified headers; a request whose
  // If-None-Match names the ETag (or, without If-None-Match, whose
  // If-Modified-Since is the Last-Modified as sent) is answered 304 with no
  // body, as a site answers for a page that has not changed.
  std::string etag, lastModified;
};

class LoopbackServer {
 public:
  // port 0 picks a free port.
  explicit LoopbackServer(int port = 0);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const;
  std::string Base() const;  // "http://127.0.0.1:PORT", no trailing slash

  // A page for one target: the exact target (path and query) is matched
  // first, then the path alone.
  void Serve(const std::string& target, ServedPage page);
  // Asked for every target no Serve() matched; nullopt gives a 404 with an
  // empty body.
  void SetFallback(std::function<std::optional<ServedPage>(const std::string& target)> fallback);

  std::vector<RecordedRequest> Requests() const;
  void ClearRequests();
  // Waits until a request for target (path and query, as Requests() records
  // it) has been answered, its answer ready to send, for at most patience;
  // whether one had. A test that shows that nothing of an answer arrives
  // waits here, not for a span of time, then lets the program handle what
  // the answer brought.
  bool WaitUntilAnswered(const std::string& target,
                         std::chrono::milliseconds patience = std::chrono::seconds(30)) const;
  // TCP connections accepted so far: shows whether a client kept its
  // connection alive.
  int ConnectionCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quillmere::testing
