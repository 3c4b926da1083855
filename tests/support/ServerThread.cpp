#include "support/ServerThread.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <stdexcept>
#include <string>

namespace quillmere::testing {
namespace {

// Only SO_REUSEADDR: httplib's default SO_REUSEPORT would let two servers
// share a fixed port silently and split the requests between them.
// TCP_NODELAY, which accepted connections inherit: httplib writes a response
// in pieces, and Nagle's algorithm would hold the last one back for tens of
// milliseconds on every kept-alive fetch.
void ListeningSocketOptions(socket_t sock) {
  int yes = 1;
  setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

}  // namespace

ServerThread::ServerThread(httplib::Server& server, int port) : server_(server) {
  server_.set_socket_options(ListeningSocketOptions);
  if (port == 0) {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("loopback server: no free port on 127.0.0.1");
  } else {
    if (!server_.bind_to_port("127.0.0.1", port))
      throw std::runtime_error("loopback server: cannot bind 127.0.0.1:" + std::to_string(port));
    port_ = port;
  }
  thread_ = std::thread([this] {
    server_.listen_after_bind();
    listenEnded_ = true;
  });
  // The socket queues connections from the bind on; waiting for the accept
  // loop as well is what makes stop() in the destructor reliable, since
  // stop() does nothing to a server that is not running yet.
  while (!server_.is_running() && !listenEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!server_.is_running()) {
    thread_.join();
    throw std::runtime_error("loopback server: the accept loop on port " + std::to_string(port_) + " did not start");
  }
}

ServerThread::~ServerThread() {
  server_.stop();
  thread_.join();
}

}  // namespace quillmere::testing
