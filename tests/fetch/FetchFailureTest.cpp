// A fetch that fails says so with libcurl's own description and no page.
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
  std::string expected;  // part of libcurl's description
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
    return Expand(Expand(text, "{base}", server.Base()), "{refusing}", port);
  }
};

TEST_P(Failures, GiveLibcurlsDescriptionAndNoPage) {
  const FetchResult result = fetcher.Fetch(Expanded(GetParam().address), Agent);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.pageText, "");
  EXPECT_THAT(result.errorText, HasSubstr(Expanded(GetParam().expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, Failures,
    ::testing::Values(
        FailureCase{"RefusedPort", "http://127.0.0.1:{refusing}/list.html",
                    "Failed to connect to 127.0.0.1 port {refusing}"},
        FailureCase{"RefusedPortSaysWhy", "http://127.0.0.1:{refusing}/", "Couldn't connect to server"},
        // libcurl leaves its error buffer empty here: the text is curl_easy_strerror's.
        FailureCase{"EmptyAddress", "", "URL using bad/illegal format or missing URL"},
        FailureCase{"FileAddress", "file:///etc/hostname", "Protocol \"file\" not supported"},
        FailureCase{"FtpAddress", "ftp://127.0.0.1:{refusing}/", "Protocol \"ftp\" not supported"},
        FailureCase{"RedirectToFile", "{base}/to-file", "Protocol \"file\" not supported"},
        FailureCase{"RedirectToFtp", "{base}/to-ftp", "Protocol \"ftp\" not supported"},
        // Cut at the NUL, this would fetch /page: the whole address is not that.
        FailureCase{"NulInAddress", std::string("{base}/page\0.html", 17),
                    "URL using bad/illegal format or missing URL"}),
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
