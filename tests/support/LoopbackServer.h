#pragma once
// A real HTTP server on 127.0.0.1, in the test process, that serves exactly
// the bytes it is given and records every request it receives.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quillmere::testing {

struct RecordedRequest {
  std::string target;     // path plus "?" and query, as the client sent it
  std::string userAgent;
};

struct ServedPage {
  int status = 200;
  std::string body;  // sent as given: GBK bytes, line ends untouched
  std::string contentType = "text/html; charset=gbk";
  std::string location;  // when set, sent as the Location header (redirects)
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
  // TCP connections accepted so far: shows whether a client kept its
  // connection alive.
  int ConnectionCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quillmere::testing
