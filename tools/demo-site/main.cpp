// quillmere-demo-site [--port N] [--grow N]: serves the demo site on
// 127.0.0.1 until SIGINT or SIGTERM. Port 0 takes any free port; the ready
// line says which. --grow N gives every book with chapters N more, as the
// same site would have a while later.
#include <httplib.h>
#include <pthread.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "DemoSite.h"
#include "Gzip.h"

namespace {

constexpr const char* Program = "quillmere-demo-site";

int Usage() {
  std::fprintf(stderr,
               "usage: %s [--port N] [--grow N]   (port from 0 to 65535, default %d; 0 takes any free port;\n"
               "       --grow: every book has N more chapters, 0 to 65535)\n",
               Program, quillmere::demo::DefaultPort);
  return 2;
}

bool ReadNumber(std::string_view text, int& number) {
  if (text.empty() || text.size() > 5) return false;
  number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  return number <= 65535;
}

// Only SO_REUSEADDR: with httplib's default SO_REUSEPORT a second demo site
// on the same port would start without a word and take half the requests.
// TCP_NODELAY, which the accepted connections inherit: httplib sends the
// head and the body of an answer apart, and on a kept-alive connection
// Nagle's algorithm then holds the body back until the client's delayed
// acknowledgement, about 40 ms for every page.
void ListeningSocketOptions(socket_t sock) {
  int yes = 1;
  setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

}  // namespace

int main(int argc, char** argv) {
  int port = quillmere::demo::DefaultPort;
  int grow = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      if (!ReadNumber(argv[++i], port)) return Usage();
    } else if (arg.starts_with("--port=")) {
      if (!ReadNumber(arg.substr(7), port)) return Usage();
    } else if (arg == "--grow" && i + 1 < argc) {
      if (!ReadNumber(argv[++i], grow)) return Usage();
    } else if (arg.starts_with("--grow=")) {
      if (!ReadNumber(arg.substr(7), grow)) return Usage();
    } else {
      return Usage();
    }
  }

  // The signals are taken by one thread with sigwait, so they must be blocked
  // before the server's worker threads exist (they inherit the mask). A
  // client that hangs up mid-answer must not kill the site.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  httplib::Server server;
  server.set_socket_options(ListeningSocketOptions);
  // The reader keeps one connection open for all its fetches, and each of
  // its seven ad panes may keep others: every kept-alive connection holds a
  // worker thread until it has been idle for the keep-alive timeout, so
  // httplib's default of eight workers would leave a fetch waiting.
  server.set_keep_alive_max_count(1000000);
  server.new_task_queue = [] { return new httplib::ThreadPool(64); };
  const int requested = port;
  if (port == 0) {
    port = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%d (is another server using that port?)\n", Program,
                 requested);
    return 1;
  }
  const std::string siteBase = "http://127.0.0.1:" + std::to_string(port);
  server.Get(".*", [&siteBase, grow](const httplib::Request& request, httplib::Response& response) {
    quillmere::demo::DemoPage page = quillmere::demo::RenderDemoPage(request.target, siteBase, grow);
    auto body = std::make_shared<std::string>(std::move(page.body));
    response.status = page.status;
    response.set_header("Vary", "Accept-Encoding");
    if (!page.location.empty()) response.set_header("Location", page.location);
    if (quillmere::demo::AcceptsGzip(request.get_header_value("Accept-Encoding"))) {
      *body = quillmere::demo::Gzip(*body);
      response.set_header("Content-Encoding", "gzip");
    }
    // Served through a provider of known length, which httplib sends as it
    // is: a body set directly it would compress by its own choice, brotli
    // at its slowest setting or a second time over the gzip.
    response.set_content_provider(body->size(), page.contentType,
                                  [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                    return sink.write(body->data() + offset, std::min(length, body->size() - offset));
                                  });
  });

  std::atomic<bool> listenEnded{false};
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    // stop() does nothing to a server whose accept loop has not started
    // yet, so keep asking until the loop has ended. The loop then waits for
    // its workers, and a worker holding a kept-alive connection (the reader
    // keeps one) only lets go after the keep-alive timeout: nothing is left
    // to finish by then, so do not make the user wait for it.
    for (int waited = 0; !listenEnded; waited += 10) {
      if (waited >= 500) std::_Exit(0);
      server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });

  std::printf("%s: serving %s/\n", Program, siteBase.c_str());
  std::fflush(stdout);
  const bool listened = server.listen_after_bind();
  listenEnded = true;
  pthread_kill(stopper.native_handle(), SIGTERM);  // wakes the stopper if no signal came
  stopper.join();
  return listened ? 0 : 1;
}
