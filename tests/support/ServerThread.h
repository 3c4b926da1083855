#pragma once
// Runs an httplib server on 127.0.0.1 on a thread of its own for as long as
// this object lives. For tests whose responses need more than fixed bytes
// (streamed, chunked or with headers of their own); LoopbackServer is built
// on it.
#include <httplib.h>

#include <atomic>
#include <thread>

namespace quillmere::testing {

class ServerThread {
 public:
  // Binds server to 127.0.0.1:port (0 picks a free port) and returns once the
  // server accepts connections; throws std::runtime_error when it cannot.
  // Routes and options must be set on server before.
  ServerThread(httplib::Server& server, int port = 0);
  ~ServerThread();
  ServerThread(const ServerThread&) = delete;
  ServerThread& operator=(const ServerThread&) = delete;

  int Port() const { return port_; }

 private:
  httplib::Server& server_;
  int port_ = 0;
  std::atomic<bool> listenEnded_{false};
  std::thread thread_;
};

}  // namespace quillmere::testing
