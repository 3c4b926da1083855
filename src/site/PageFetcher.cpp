// Pages are read with libcurl's easy interface, synchronously, on the caller's
// thread: the window that asked waits for the page.
//
// Because the caller waits, every wait is bounded: a connection attempt gives
// up after 60 s, and a transfer that moves no byte for 60 s fails, so a dead
// or silent server costs at most a minute instead of freezing the reader for
// ever. Redirect chains are cut off too, so a redirect loop ends.
//
// A page is read whole into memory before it is parsed, so its size is capped
// at MaxPageBytes: a declared length over the cap fails before any body byte
// is read, and a body that grows past it while arriving (no length given, or
// compressed data that inflates) fails as soon as it crosses the cap.
//
// One easy handle lives as long as its PageFetcher. libcurl keeps its
// connection cache in the handle, also across curl_easy_reset, so consecutive
// fetches from one host share a kept-alive connection while every fetch still
// starts from default options.
#include "site/PageFetcher.h"

#include <curl/curl.h>

#include <mutex>

#include "site/AddressEncoding.h"

namespace quillmere {
namespace {

constexpr long TimeLimitSeconds = 60;
constexpr long MaxRedirects = 20;

// The program initialises libcurl at start-up, but the tests, benchmarks and
// tools link this library without that start-up. libcurl counts its
// initialisations, so doing it once more here is harmless, and call_once keeps
// it off the path of any other thread's handle. It is never matched by a
// cleanup on purpose: the main thread's FetchPageText fetcher is destroyed at
// exit, after the program's own curl_global_cleanup, and its handle must
// still find libcurl initialised then.
void InitialiseLibcurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string TooLargeText() {
  return "The page is larger than " + std::to_string(MaxPageBytes >> 20) +
         " MiB, the most that is read of one page.";
}

}  // namespace

struct PageFetcher::Session {
  CURL* handle = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // Per fetch: where the body goes and how much of it has arrived.
  std::string* page = nullptr;
  std::size_t received = 0;
  bool tooLarge = false;

  Session() {
    InitialiseLibcurlOnce();
    handle = curl_easy_init();
  }
  ~Session() {
    if (handle) curl_easy_cleanup(handle);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Appends the body with its CR and LF bytes left out, run by run, so the
  // page is copied once however its lines end.
  static std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* user) {
    Session& session = *static_cast<Session*>(user);
    const std::size_t length = size * count;
    if (length > MaxPageBytes - session.received) {
      session.tooLarge = true;
      return 0;  // anything but length aborts the transfer
    }
    session.received += length;
    const char* at = data;
    const char* const end = data + length;
    while (at != end) {
      const char* run = at;
      while (at != end && *at != '\r' && *at != '\n') ++at;
      session.page->append(run, at);
      while (at != end && (*at == '\r' || *at == '\n')) ++at;
    }
    return length;
  }

  CURLcode SetOptions(const std::string& address, const std::string& agent) {
    const auto set = [this](CURLoption option, auto value) { return curl_easy_setopt(handle, option, value); };
    for (CURLcode code : {
             set(CURLOPT_URL, address.c_str()),
             set(CURLOPT_USERAGENT, agent.c_str()),
             set(CURLOPT_ERRORBUFFER, errorBuffer),
             set(CURLOPT_NOSIGNAL, 1L),
             set(CURLOPT_WRITEFUNCTION, &TakeBody),
             set(CURLOPT_WRITEDATA, static_cast<void*>(this)),
             set(CURLOPT_PROTOCOLS_STR, "http,https"),
             set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https"),
             set(CURLOPT_FOLLOWLOCATION, 1L),
             set(CURLOPT_MAXREDIRS, MaxRedirects),
             set(CURLOPT_ACCEPT_ENCODING, ""),
             set(CURLOPT_CONNECTTIMEOUT, TimeLimitSeconds),
             set(CURLOPT_LOW_SPEED_LIMIT, 1L),
             set(CURLOPT_LOW_SPEED_TIME, TimeLimitSeconds),
             set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxPageBytes)),
         }) {
      if (code != CURLE_OK) return code;
    }
    return CURLE_OK;
  }
};

PageFetcher::PageFetcher() : session_(std::make_unique<Session>()) {}

PageFetcher::~PageFetcher() = default;

FetchResult PageFetcher::Fetch(const std::string& address, const std::string& agent) {
  FetchResult result;
  Session& session = *session_;
  if (!session.handle) {
    result.errorText = curl_easy_strerror(CURLE_FAILED_INIT);
    return result;
  }
  // libcurl reads the address up to its first NUL; fetching that shorter
  // address would fetch some other page.
  if (address.find('\0') != std::string::npos) {
    result.errorText = curl_easy_strerror(CURLE_URL_MALFORMAT);
    return result;
  }
  const std::string encodedAddress = EncodeAddressForFetch(address);

  curl_easy_reset(session.handle);
  session.errorBuffer[0] = '\0';
  session.page = &result.pageText;
  session.received = 0;
  session.tooLarge = false;
  CURLcode code = session.SetOptions(encodedAddress, agent);
  if (code == CURLE_OK) code = curl_easy_perform(session.handle);
  session.page = nullptr;

  if (session.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    result.errorText = TooLargeText();
  } else if (code != CURLE_OK) {
    result.errorText = session.errorBuffer[0] != '\0' ? session.errorBuffer : curl_easy_strerror(code);
  } else {
    result.ok = true;
  }
  if (!result.ok) result.pageText = std::string();  // a partial body is no page; give its memory back
  return result;
}

FetchResult FetchPageText(const std::string& address, const std::string& agent) {
  thread_local PageFetcher fetcher;
  return fetcher.Fetch(address, agent);
}

}  // namespace quillmere
