#include "site/FetchFailureText.h"

#include <cerrno>

#include "site/PageFetcher.h"
#include "text/AddressEncoding.h"
#include "text/Utf8.h"

namespace quillmere {
namespace {

// An address is shown in a message box: a very long one is cut here.
constexpr std::size_t MaxShownBytes = 200;

// The text as a message may show it: valid UTF-8 kept, every other byte as
// %XX, as addresses write the bytes they cannot hold.
std::string Shown(std::string_view text) {
  std::string shown;
  while (!text.empty()) {
    if (shown.size() >= MaxShownBytes) {
      shown += "…";
      break;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    const bool control = lead < 0x20 || lead == 0x7F;
    if (const std::size_t length = control ? 0 : Utf8SequenceLength(text)) {
      shown.append(text.substr(0, length));
      text.remove_prefix(length);
    } else {
      AppendPercentEncoded(shown, text[0]);
      text.remove_prefix(1);
    }
  }
  return shown;
}

// Host and port of an address, as written in it: what follows the scheme,
// less any user name, up to the path, query or fragment. An address without a
// scheme is all host up to its path, as libcurl reads it.
std::string_view HostOf(std::string_view address) {
  const std::size_t scheme = address.find("://");
  if (scheme != std::string_view::npos && scheme < address.find_first_of("/?#"))
    address.remove_prefix(scheme + 3);
  address = address.substr(0, address.find_first_of("/?#"));
  if (const std::size_t at = address.rfind('@'); at != std::string_view::npos) address.remove_prefix(at + 1);
  return address;
}

// The standard reason phrase of an error status, or nothing for a status
// that has none.
std::string_view ReasonPhrase(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Content";
    case 425: return "Too Early";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return {};
  }
}

bool IsSecureConnectionFailure(CURLcode code) {
  switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
      return true;
    default:
      return false;
  }
}

}  // namespace

// An address with no host of its own ("file:///...") is named whole.
std::string ShownHost(std::string_view address) {
  const std::string_view hostPart = HostOf(address);
  return Shown(hostPart.empty() ? address : hostPart);
}

std::string FetchFailureText(const TransferOutcome& outcome) {
  const std::string address = Shown(outcome.address);
  const std::string host = ShownHost(outcome.address);
  const std::string server = "服务器 " + host;
  const std::string detail = Shown(outcome.detail.empty() ? curl_easy_strerror(outcome.code) : outcome.detail);

  switch (outcome.code) {
    case CURLE_OK: {
      if (outcome.status < 400) return {};
      std::string text = server + " 返回错误 " + std::to_string(outcome.status);
      if (const std::string_view phrase = ReasonPhrase(outcome.status); !phrase.empty())
        text += "（" + std::string(phrase) + "）";
      return text;
    }
    case CURLE_ABORTED_BY_CALLBACK:
      return "已取消读取" + server + " 的页面";
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "不支持的地址：" + address + "（只能读取 http 和 https 地址）";
    case CURLE_URL_MALFORMAT:
      return outcome.address.empty() ? std::string("地址无效：地址是空的") : "地址无效：" + address;
    case CURLE_COULDNT_RESOLVE_HOST:
      return "找不到" + server;
    case CURLE_COULDNT_CONNECT:
      switch (outcome.connectError) {
        case ECONNREFUSED: return "无法连接到" + server + "（连接被拒绝）";
        case ENETUNREACH:
        case EHOSTUNREACH: return "无法连接到" + server + "（网络不通）";
        default: return "无法连接到" + server + "（" + detail + "）";
      }
    case CURLE_OPERATION_TIMEDOUT:
      return server + " " + std::to_string(outcome.timeLimitSeconds) + " 秒没有回应";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      return server + " 中途断开了连接";
    case CURLE_GOT_NOTHING:
      return server + " 没有回应就断开了连接";
    case CURLE_TOO_MANY_REDIRECTS:
      return server + " 重定向次数过多";
    case CURLE_FILESIZE_EXCEEDED:
      return server + " 的页面超过 " + std::to_string(MaxPageBytes >> 20) + " MiB";
    case CURLE_BAD_CONTENT_ENCODING:
      return server + " 发来的压缩数据无法解开";
    case CURLE_WEIRD_SERVER_REPLY:
      return server + " 的回应无法识别";
    case CURLE_PEER_FAILED_VERIFICATION:
      return "无法验证" + server + " 的安全证书（" + detail + "）";
    default:
      if (IsSecureConnectionFailure(outcome.code)) return "与" + server + " 建立安全连接（SSL）失败（" + detail + "）";
      return "访问" + server + " 时发生网络错误：" + detail;
  }
}

}  // namespace quillmere
