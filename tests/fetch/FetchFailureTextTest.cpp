// Every way a fetch can fail, turned into the sentence the user reads: what
// went wrong and with which server.
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "site/FetchFailureText.h"

namespace quillmere::test {
namespace {

struct TextCase {
  const char* name;
  CURLcode code;
  int status;
  int connectError;
  std::string address;
  std::string detail;
  std::string expected;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

constexpr const char* List = "http://novels.example.org:8360/list.php?page=2";
constexpr const char* Host = "服务器 novels.example.org:8360";

std::string Text(const TextCase& c) {
  TransferOutcome outcome;
  outcome.code = c.code;
  outcome.status = c.status;
  outcome.connectError = c.connectError;
  outcome.address = c.address;
  outcome.detail = c.detail;
  outcome.timeLimitSeconds = 60;
  return FetchFailureText(outcome);
}

class FailureTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(FailureTexts, SayWhatWentWrongAndWhere) { EXPECT_EQ(Text(GetParam()), GetParam().expected); }

std::string S(const char* text) { return text; }

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FailureTexts,
    ::testing::Values(
        // A page: nothing to say.
        TextCase{"Page", CURLE_OK, 200, 0, List, "", ""},
        TextCase{"NotModifiedIsNoFailure", CURLE_OK, 304, 0, List, "", ""},
        TextCase{"LowestErrorStatus", CURLE_OK, 400, 0, List, "", S(Host) + " 返回错误 400（Bad Request）"},
        TextCase{"NotFound", CURLE_OK, 404, 0, List, "", S(Host) + " 返回错误 404（Not Found）"},
        TextCase{"ServerError", CURLE_OK, 500, 0, List, "", S(Host) + " 返回错误 500（Internal Server Error）"},
        TextCase{"Unavailable", CURLE_OK, 503, 0, List, "", S(Host) + " 返回错误 503（Service Unavailable）"},
        TextCase{"StatusWithoutPhrase", CURLE_OK, 599, 0, List, "", S(Host) + " 返回错误 599"},
        TextCase{"NotResolved", CURLE_COULDNT_RESOLVE_HOST, 0, 0, List, "Could not resolve host",
                 "找不到服务器 novels.example.org:8360"},
        TextCase{"Refused", CURLE_COULDNT_CONNECT, 0, ECONNREFUSED, List, "Failed to connect",
                 "无法连接到服务器 novels.example.org:8360（连接被拒绝）"},
        TextCase{"Unreachable", CURLE_COULDNT_CONNECT, 0, ENETUNREACH, List, "",
                 "无法连接到服务器 novels.example.org:8360（网络不通）"},
        TextCase{"NotConnectedForAnotherReason", CURLE_COULDNT_CONNECT, 0, 0, List, "Failed to connect",
                 "无法连接到服务器 novels.example.org:8360（Failed to connect）"},
        TextCase{"Silent", CURLE_OPERATION_TIMEDOUT, 0, 0, List, "", S(Host) + " 60 秒没有回应"},
        TextCase{"CutOff", CURLE_PARTIAL_FILE, 200, 0, List, "", S(Host) + " 中途断开了连接"},
        TextCase{"Reset", CURLE_RECV_ERROR, 200, 0, List, "", S(Host) + " 中途断开了连接"},
        TextCase{"SendFailed", CURLE_SEND_ERROR, 0, 0, List, "", S(Host) + " 中途断开了连接"},
        // The transfer's end counts before the status it carried.
        TextCase{"CutOffErrorPage", CURLE_PARTIAL_FILE, 503, 0, List, "", S(Host) + " 中途断开了连接"},
        TextCase{"NothingSent", CURLE_GOT_NOTHING, 0, 0, List, "", S(Host) + " 没有回应就断开了连接"},
        TextCase{"RedirectLoop", CURLE_TOO_MANY_REDIRECTS, 302, 0, List, "", S(Host) + " 重定向次数过多"},
        TextCase{"TooLarge", CURLE_FILESIZE_EXCEEDED, 200, 0, List, "", S(Host) + " 的页面超过 64 MiB"},
        TextCase{"Cancelled", CURLE_ABORTED_BY_CALLBACK, 0, 0, List, "", "已取消读取服务器 novels.example.org:8360 的页面"},
        TextCase{"BadCompression", CURLE_BAD_CONTENT_ENCODING, 200, 0, List, "", S(Host) + " 发来的压缩数据无法解开"},
        TextCase{"NotHttp", CURLE_WEIRD_SERVER_REPLY, 0, 0, List, "", S(Host) + " 的回应无法识别"},
        TextCase{"Tls", CURLE_SSL_CONNECT_ERROR, 0, 0, "https://novels.example.org/", "wrong version number",
                 "与服务器 novels.example.org 建立安全连接（SSL）失败（wrong version number）"},
        TextCase{"TlsWithoutDetail", CURLE_SSL_CIPHER, 0, 0, "https://novels.example.org/", "",
                 "与服务器 novels.example.org 建立安全连接（SSL）失败（Couldn't use specified SSL cipher）"},
        TextCase{"Certificate", CURLE_PEER_FAILED_VERIFICATION, 0, 0, "https://novels.example.org/",
                 "SSL certificate problem: self-signed certificate",
                 "无法验证服务器 novels.example.org 的安全证书（SSL certificate problem: self-signed certificate）"},
        TextCase{"Unsupported", CURLE_UNSUPPORTED_PROTOCOL, 0, 0, "file:///etc/hostname", "",
                 "不支持的地址：file:///etc/hostname（只能读取 http 和 https 地址）"},
        TextCase{"Empty", CURLE_URL_MALFORMAT, 0, 0, "", "", "地址无效：地址是空的"},
        TextCase{"Malformed", CURLE_URL_MALFORMAT, 0, 0, "http://nov els/", "", "地址无效：http://nov els/"},
        // libcurl's words stand in when there is no sentence for the code.
        TextCase{"Other", CURLE_OUT_OF_MEMORY, 0, 0, List, "", "访问" + S(Host) + " 时发生网络错误：Out of memory"},
        TextCase{"OtherWithDetail", CURLE_RECURSIVE_API_CALL, 0, 0, List, "called from within a callback",
                 "访问" + S(Host) + " 时发生网络错误：called from within a callback"}),
    [](const auto& info) { return std::string(info.param.name); });

// The server named is the host and port as the address writes them.
class HostNames : public ::testing::TestWithParam<TextCase> {};

TEST_P(HostNames, AreTakenFromTheAddress) { EXPECT_EQ(Text(GetParam()), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Addresses, HostNames,
    ::testing::Values(
        TextCase{"NoPort", CURLE_COULDNT_RESOLVE_HOST, 0, 0, "http://novels.example.org/a.html", "",
                 "找不到服务器 novels.example.org"},
        TextCase{"UserAndPassword", CURLE_COULDNT_RESOLVE_HOST, 0, 0, "http://me:secret@novels.example.org:81/", "",
                 "找不到服务器 novels.example.org:81"},
        TextCase{"QueryRightAfterHost", CURLE_COULDNT_RESOLVE_HOST, 0, 0, "http://novels.example.org?page=1", "",
                 "找不到服务器 novels.example.org"},
        TextCase{"FragmentRightAfterHost", CURLE_COULDNT_RESOLVE_HOST, 0, 0, "https://novels.example.org#top", "",
                 "找不到服务器 novels.example.org"},
        TextCase{"NoScheme", CURLE_COULDNT_RESOLVE_HOST, 0, 0, "novels.example.org/list.php", "",
                 "找不到服务器 novels.example.org"},
        TextCase{"SchemeLikeTextInThePath", CURLE_COULDNT_RESOLVE_HOST, 0, 0, "novels.example.org/go?to=http://x", "",
                 "找不到服务器 novels.example.org"},
        TextCase{"Ipv6", CURLE_COULDNT_CONNECT, 0, ECONNREFUSED, "http://[::1]:8360/", "",
                 "无法连接到服务器 [::1]:8360（连接被拒绝）"},
        TextCase{"HostLessAddressIsNamedWhole", CURLE_OPERATION_TIMEDOUT, 0, 0, "http:///a.html", "",
                 "服务器 http:///a.html 60 秒没有回应"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever bytes an address holds, the text is UTF-8 a message box can show.
class ShownAddresses : public ::testing::TestWithParam<TextCase> {};

TEST_P(ShownAddresses, KeepUtf8AndEscapeEveryOtherByte) { EXPECT_EQ(Text(GetParam()), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Bytes, ShownAddresses,
    ::testing::Values(
        TextCase{"Chinese", CURLE_URL_MALFORMAT, 0, 0, "http://h/第一章", "", "地址无效：http://h/第一章"},
        TextCase{"Nul", CURLE_URL_MALFORMAT, 0, 0, std::string("http://h/a\0b", 12), "", "地址无效：http://h/a%00b"},
        TextCase{"ControlBytes", CURLE_URL_MALFORMAT, 0, 0, "http://h/\t\r\n\x7F", "",
                 "地址无效：http://h/%09%0D%0A%7F"},
        TextCase{"GbkBytes", CURLE_URL_MALFORMAT, 0, 0, "http://h/\xB5\xDA", "", "地址无效：http://h/%B5%DA"},
        TextCase{"TruncatedUtf8", CURLE_URL_MALFORMAT, 0, 0, "http://h/\xE7\xAC", "", "地址无效：http://h/%E7%AC"},
        TextCase{"OverlongUtf8", CURLE_URL_MALFORMAT, 0, 0, "http://h/\xC0\xAF\xE0\x80\xAF", "",
                 "地址无效：http://h/%C0%AF%E0%80%AF"},
        TextCase{"Surrogate", CURLE_URL_MALFORMAT, 0, 0, "http://h/\xED\xA0\x80", "", "地址无效：http://h/%ED%A0%80"},
        TextCase{"BeyondUnicode", CURLE_URL_MALFORMAT, 0, 0, "http://h/\xF4\x90\x80\x80\xF5", "",
                 "地址无效：http://h/%F4%90%80%80%F5"},
        TextCase{"FourByteCharacter", CURLE_URL_MALFORMAT, 0, 0, "http://h/\xF0\x9F\x93\x96", "",
                 "地址无效：http://h/\xF0\x9F\x93\x96"},
        TextCase{"HostWithBadBytes", CURLE_COULDNT_RESOLVE_HOST, 0, 0, "http://n\xFFvels/", "",
                 "找不到服务器 n%FFvels"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FailureText, CutsAVeryLongAddressShort) {
  const std::string address = "http://h/" + std::string(100000, 'a');
  TransferOutcome outcome;
  outcome.code = CURLE_URL_MALFORMAT;
  outcome.address = address;
  const std::string text = FetchFailureText(outcome);
  EXPECT_EQ(text, "地址无效：http://h/" + std::string(191, 'a') + "…");
}

}  // namespace
}  // namespace quillmere::test
