#pragma once
// One loopback server and one fetcher, the fetcher destroyed first so that
// its kept-alive connection closes before the server stops.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "site/PageFetcher.h"
#include "support/LoopbackServer.h"

namespace quillmere::test {

inline const std::string Agent = "QuillmereTest";

// Polls, without running posted tasks, until done() holds: for what a
// server or a worker thread sees, which posts nothing. At most ten seconds.
template <class Condition>
bool WaitFor(Condition done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

inline quillmere::testing::ServedPage Page(std::string body, int status = 200) {
  quillmere::testing::ServedPage page;
  page.status = status;
  page.body = std::move(body);
  return page;
}

inline quillmere::testing::ServedPage Faulty(quillmere::testing::Fault fault, std::chrono::milliseconds pause,
                                            std::string body) {
  quillmere::testing::ServedPage page = Page(std::move(body));
  page.fault = fault;
  page.pause = pause;
  return page;
}

inline quillmere::testing::ServedPage Redirect(int status, std::string location) {
  quillmere::testing::ServedPage page;
  page.status = status;
  page.location = std::move(location);
  return page;
}

class FetchTest : public ::testing::Test {
 protected:
  quillmere::testing::LoopbackServer server;
  PageFetcher fetcher;

  std::string At(const std::string& target) const { return server.Base() + target; }
  FetchResult Get(const std::string& target) { return fetcher.Fetch(At(target), Agent); }
  // How the failure texts name this server.
  std::string ServerName() const { return "服务器 127.0.0.1:" + std::to_string(server.Port()); }
};

}  // namespace quillmere::test
