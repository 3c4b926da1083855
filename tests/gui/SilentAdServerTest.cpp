// Both windows aimed at an ad server that takes every connection and never
// answers, the worst an ad server can do: the windows must work on as usual
// and show no box.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ReadingFixture.h"
#include "windows/CatalogueWindow.h"
#include "windows/ChapterList.h"

namespace quillmere::testing {
namespace {

// Accepts on a free port of 127.0.0.1 and keeps every connection open,
// unanswered, until it is destroyed.
class SilentServer {
 public:
  SilentServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 64) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot listen on a port of 127.0.0.1");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] {
      for (int connection; (connection = accept(listener_, nullptr, nullptr)) >= 0;) {
        std::lock_guard lock(mutex_);
        connections_.push_back(connection);
      }
    });
  }
  ~SilentServer() {
    shutdown(listener_, SHUT_RDWR);  // wakes the blocked accept
    acceptor_.join();
    close(listener_);
    for (int connection : connections_) close(connection);
  }

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  std::size_t Connections() const {
    std::lock_guard lock(mutex_);
    return connections_.size();
  }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<int> connections_;
};

class SilentAdServer : public ReadingWindowTest {
 protected:
  void SetUp() override {
    ReadingWindowTest::SetUp();
    settings_.adBase = ads_.Base();
  }

  SilentServer ads_;
};

TEST_F(SilentAdServer, LeavesBothWindowsWorkingWithNoBox) {
  auto* catalogue = new CatalogueWindow(TheSession());
  catalogue->ShowCentred();
  LetWindowsSettle();
  ClickButton(*catalogue, 1003);  // 玄幻魔法
  EXPECT_GT(ControlOf<TextRowsList>(*catalogue, 1015).GetItemCount(), 0);

  const demo::Book book = DemoBook(demo::Awkward::EntityTitles);
  HandOff(book);
  OpenWindow();
  ClickButton(*window_, 1003);  // 在线阅读
  EXPECT_EQ(window_->Commands().CurrentChapter(), 0);
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(book, 1)));
  ClickButton(*window_, 1008);
  EXPECT_EQ(window_->Commands().CurrentChapter(), 1);

  // The pages were asked for and are still unanswered while all this went
  // on; nothing came of it. (A browser engine opens at most six connections
  // to one host, so the seventh page may still be waiting for one.)
  constexpr std::size_t Asked = 6;
  WaitForInput([&] { return ads_.Connections() >= Asked; });
  EXPECT_GE(ads_.Connections(), Asked);
  LetWindowsSettle();
  EXPECT_TRUE(boxes_.Texts().empty());
  DestroyWindow(catalogue);
}

}  // namespace
}  // namespace quillmere::testing
