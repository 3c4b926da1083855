#pragma once
// One loopback server and one fetcher, the fetcher destroyed first so that
// its kept-alive connection closes before the server stops.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

#include "site/PageFetcher.h"
#include "support/LoopbackServer.h"

namespace quillmere::test {

inline const std::string Agent = "QuillmereTest";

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
