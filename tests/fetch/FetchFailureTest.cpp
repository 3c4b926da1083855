// A fetch that fails says in Chinese what went wrong and with which server,
// and gives no page.
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "FetchFixture.h"

namespace quillmere::test {
namespace {

using ::testing::HasSubstr;

// A port on 127.0.0.1 that is bound but never listened on, held for the
// test's life so no one else can take it: connecting to it is refused.
class RefusingPort {
 public:
  RefusingPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot bind a socket on 127.0.0.1");
    port_ = ntohs(address.sin_port);
  }
  ~RefusingPort() { ::close(socket_); }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int Port() const { return port_; }

 private:
  int socket_;
  int port_ = 0;
};

struct FailureCase {
  const char* name;
  std::string address;   // "{base}" stands for the server, "{refusing}" for the refused port
  std::string expected;  // part of the Chinese text, with "{host}" for the server's host and port
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

std::string Expand(std::string text, const std::string& placeholder, const std::string& value) {
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}

class Failures : public FetchTest, public ::testing::WithParamInterface<FailureCase> {
 protected:
  RefusingPort refusing;

  void SetUp() override {
    server.Serve("/to-file", Redirect(302, "file:///etc/hostname"));
    server.Serve("/to-ftp", Redirect(301, "ftp://127.0.0.1/page.html"));
    server.Serve("/page", Page("a page that must not be shown"));
  }
  std::string Expanded(const std::string& text) const {
    const std::string port = std::to_string(refusing.Port());
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    return Expand(Expand(Expand(text, "{base}", server.Base()), "{refusing}", port), "{host}", host);
  }
};

TEST_P(Failures, SayWhatWentWrongWhereAndGiveNoPage) {
  const FetchResult result = fetcher.Fetch(Expanded(GetParam().address), Agent);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.cancelled);
  EXPECT_EQ(result.pageText, "");
  EXPECT_THAT(result.errorText, HasSubstr(Expanded(GetParam().expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, Failures,
    ::testing::Values(
        FailureCase{"RefusedPort", "http://127.0.0.1:{refusing}/list.html",
                    "无法连接到服务器 127.0.0.1:{refusing}（连接被拒绝）"},
        // libcurl takes an address without a scheme as http.
        FailureCase{"RefusedPortWithoutScheme", "127.0.0.1:{refusing}/list.html",
                    "无法连接到服务器 127.0.0.1:{refusing}（连接被拒绝）"},
        FailureCase{"RefusedPortWithUserName", "http://reader@127.0.0.1:{refusing}/",
                    "无法连接到服务器 127.0.0.1:{refusing}（连接被拒绝）"},
        FailureCase{"EmptyAddress", "", "地址无效：地址是空的"},
        FailureCase{"FileAddress", "file:///etc/hostname", "不支持的地址：file:///etc/hostname"},
        FailureCase{"FtpAddress", "ftp://127.0.0.1:{refusing}/", "不支持的地址：ftp://127.0.0.1:{refusing}/"},
        // A redirect names the address it led to.
        FailureCase{"RedirectToFile", "{base}/to-file", "不支持的地址：file:///etc/hostname"},
        FailureCase{"RedirectToFtp", "{base}/to-ftp", "不支持的地址：ftp://127.0.0.1/page.html"},
        // Cut at the NUL, this would fetch /page: the whole address is not that.
        FailureCase{"NulInAddress", std::string("{base}/page\0.html", 17), "地址无效：{base}/page%00.html"},
        // The loopback server speaks plain HTTP only: its answer to a TLS
        // greeting is no TLS.
        FailureCase{"HttpsToAPlainServer", "https://{host}/page", "与服务器 {host} 建立安全连接（SSL）失败（"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FetchTest, FailureLeavesTheFetcherUsable) {
  server.Serve("/page.html", Page("after"));
  EXPECT_FALSE(fetcher.Fetch("", Agent).ok);
  const FetchResult result = Get("/page.html");
  EXPECT_TRUE(result.ok) << result.errorText;
  EXPECT_EQ(result.pageText, "after");
}

}  // namespace
}  // namespace quillmere::test
