// Pages are read with libcurl on the caller's thread; a fetch returns when
// the page is in, has failed or has been cancelled.
//
// Every wait is bounded: a connection attempt gives up after the time limit
// (60 s unless asked otherwise), and so does a transfer that moves no byte
// for that long, so a dead or silent server costs at most that time. Redirect
// chains are cut off too, so a redirect loop ends.
//
// Another thread may cancel a fetch at any moment, also while the server is
// silent. libcurl's own perform call waits up to a second between looks at
// its progress callback when nothing arrives, so the transfer is driven here
// through a multi handle whose wait is cut to PollInterval, and the cancel
// flag is read after every wait.
//
// A page is read whole into memory before it is parsed, so its size is capped
// at MaxPageBytes: a declared length over the cap fails before any body byte
// is read, and a body that grows past it while arriving (no length given, or
// compressed data that inflates) fails as soon as it crosses the cap.
//
// One easy handle and one multi handle live as long as their PageFetcher.
// libcurl keeps the connection cache in the multi handle, so consecutive
// fetches from one host share a kept-alive connection while every fetch
// still starts from default options (curl_easy_reset). A cancelled transfer
// is removed from the multi handle half done, which closes its connection.
#include "site/PageFetcher.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "text/AddressEncoding.h"
#include "text/Blanks.h"
#include "text/ByteSearch.h"
#include "site/FetchFailureText.h"
#include "site/Networking.h"

namespace quillmere {
namespace {

constexpr long MaxRedirects = 20;
constexpr int PollIntervalMilliseconds = 50;

}  // namespace

struct PageFetcher::Session {
  CURL* handle = nullptr;
  CURLM* multi = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // Per fetch: where the body goes, how much of it has arrived and who
  // wants to hear of it.
  std::string* page = nullptr;
  FetchResult* answer = nullptr;  // takes the header lines' values
  curl_slist* requestHeaders = nullptr;
  std::size_t received = 0;
  bool tooLarge = false;
  const std::function<void(std::size_t)>* progress = nullptr;

  Session() {
    // Tests, benchmarks and tools have no start of their own to do it.
    StartNetworking();
    handle = curl_easy_init();
    multi = curl_multi_init();
  }
  ~Session() {
    // The easy handle is never left in the multi handle, so the order only
    // matters to the cached connections, which the multi handle closes.
    if (handle) curl_easy_cleanup(handle);
    if (multi) curl_multi_cleanup(multi);
    curl_slist_free_all(requestHeaders);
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
    if (*session.progress) (*session.progress)(session.received);
    return length;
  }

  // Keeps the Retry-After, ETag, Last-Modified and Content-Type of the last answer: a
  // redirect's header lines come first, and a new status line starts
  // another answer.
  static std::size_t TakeHeader(char* data, std::size_t size, std::size_t count, void* user) {
    Session& session = *static_cast<Session*>(user);
    FetchResult& answer = *session.answer;
    const std::size_t length = size * count;
    const std::string_view line(data, length);
    static constexpr std::pair<std::string_view, std::string FetchResult::*> Kept[] = {
        {"retry-after:", &FetchResult::retryAfter},
        {"etag:", &FetchResult::etag},
        {"last-modified:", &FetchResult::lastModified},
        {"content-type:", &FetchResult::contentType},
    };
    if (line.starts_with("HTTP/")) {
      for (const auto& [name, value] : Kept) (answer.*value).clear();
      return length;
    }
    for (const auto& [name, value] : Kept)
      if (StartsWithNoCase(line, name)) (answer.*value).assign(Trim(line.substr(name.size())));
    return length;
  }

  // The caller's header lines, in a list that lives until the next fetch.
  // A line holding a line end would smuggle in a header of its own: left out.
  CURLcode SetRequestHeaders(const std::vector<std::string>& lines) {
    curl_slist_free_all(requestHeaders);
    requestHeaders = nullptr;
    for (const std::string& line : lines) {
      if (line.find_first_of("\r\n") != std::string::npos || line.find('\0') != std::string::npos) continue;
      curl_slist* longer = curl_slist_append(requestHeaders, line.c_str());
      if (!longer) return CURLE_OUT_OF_MEMORY;
      requestHeaders = longer;
    }
    return requestHeaders ? curl_easy_setopt(handle, CURLOPT_HTTPHEADER, requestHeaders) : CURLE_OK;
  }

  CURLcode SetOptions(const std::string& address, const std::string& agent, long timeLimitSeconds) {
    const auto set = [this](CURLoption option, auto value) { return curl_easy_setopt(handle, option, value); };
    for (CURLcode code : {
             set(CURLOPT_URL, address.c_str()),
             set(CURLOPT_USERAGENT, agent.c_str()),
             set(CURLOPT_ERRORBUFFER, errorBuffer),
             set(CURLOPT_NOSIGNAL, 1L),
             // A cancelled fetch must not wait for a name lookup to finish.
             set(CURLOPT_QUICK_EXIT, 1L),
             set(CURLOPT_WRITEFUNCTION, &TakeBody),
             set(CURLOPT_WRITEDATA, static_cast<void*>(this)),
             set(CURLOPT_HEADERFUNCTION, &TakeHeader),
             set(CURLOPT_HEADERDATA, static_cast<void*>(this)),
             set(CURLOPT_PROTOCOLS_STR, "http,https"),
             set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https"),
             set(CURLOPT_FOLLOWLOCATION, 1L),
             set(CURLOPT_MAXREDIRS, MaxRedirects),
             set(CURLOPT_ACCEPT_ENCODING, ""),
             set(CURLOPT_CONNECTTIMEOUT, timeLimitSeconds),
             set(CURLOPT_LOW_SPEED_LIMIT, 1L),
             set(CURLOPT_LOW_SPEED_TIME, timeLimitSeconds),
             set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxPageBytes)),
         }) {
      if (code != CURLE_OK) return code;
    }
    return CURLE_OK;
  }

  // Runs the transfer set up in the easy handle to its end, or until cancel
  // turns true (CURLE_ABORTED_BY_CALLBACK).
  CURLcode Perform(const std::atomic<bool>* cancel) {
    if (curl_multi_add_handle(multi, handle) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode code = CURLE_OK;
    for (;;) {
      if (cancel && cancel->load()) {
        code = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
      int running = 0;
      CURLMcode multiCode = curl_multi_perform(multi, &running);
      if (multiCode == CURLM_OK && running == 0) {
        code = Outcome();
        break;
      }
      if (multiCode == CURLM_OK) multiCode = curl_multi_poll(multi, nullptr, 0, PollIntervalMilliseconds, nullptr);
      // Told again after every wait, so that a caller who passes over counts
      // that come too close together still hears the last one while the
      // server pauses.
      if (received > 0 && *progress) (*progress)(received);
      if (multiCode != CURLM_OK) {
        if (errorBuffer[0] == '\0') std::snprintf(errorBuffer, sizeof errorBuffer, "%s", curl_multi_strerror(multiCode));
        code = multiCode == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_FAILED_INIT;
        break;
      }
    }
    curl_multi_remove_handle(multi, handle);
    return code;
  }

  // How the finished transfer ended, from the multi handle's messages.
  CURLcode Outcome() {
    CURLcode code = CURLE_FAILED_INIT;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued))
      if (message->msg == CURLMSG_DONE && message->easy_handle == handle) code = message->data.result;
    return code;
  }

  // The address the failure happened at: where redirects led, once the
  // transfer has begun.
  std::string_view LastAddress(const std::string& asked) const {
    char* effective = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective && *effective)
      return effective;
    return asked;
  }
};

PageFetcher::PageFetcher() : session_(std::make_unique<Session>()) {}

PageFetcher::~PageFetcher() = default;

FetchResult PageFetcher::Fetch(const std::string& address, const std::string& agent) {
  return Fetch(address, agent, FetchOptions{});
}

FetchResult PageFetcher::Fetch(const std::string& address, const std::string& agent, const FetchOptions& options) {
  FetchResult result;
  Session& session = *session_;
  TransferOutcome outcome;
  outcome.address = address;
  outcome.timeLimitSeconds = std::max(1L, static_cast<long>(options.timeLimit.count()));

  if (!session.handle || !session.multi) {
    outcome.code = CURLE_FAILED_INIT;
  } else if (address.find('\0') != std::string::npos) {
    // libcurl reads the address up to its first NUL; fetching that shorter
    // address would fetch some other page.
    outcome.code = CURLE_URL_MALFORMAT;
  } else if (options.cancel && options.cancel->load()) {
    outcome.code = CURLE_ABORTED_BY_CALLBACK;
  } else {
    curl_easy_reset(session.handle);
    session.errorBuffer[0] = '\0';
    session.page = &result.pageText;
    session.answer = &result;
    session.received = 0;
    session.tooLarge = false;
    session.progress = &options.progress;
    // Blanks and GBK bytes go as browsers send them; libcurl refuses them raw.
    outcome.code = session.SetOptions(EncodeAddressForFetch(address), agent, outcome.timeLimitSeconds);
    if (outcome.code == CURLE_OK) outcome.code = session.SetRequestHeaders(options.headers);
    if (outcome.code == CURLE_OK) outcome.code = session.Perform(options.cancel);
    session.page = nullptr;
    session.answer = nullptr;
    session.progress = nullptr;

    if (session.tooLarge) outcome.code = CURLE_FILESIZE_EXCEEDED;
    long status = 0, connectError = 0, headerBytes = 0;
    curl_off_t bodyBytes = 0;
    curl_easy_getinfo(session.handle, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(session.handle, CURLINFO_HEADER_SIZE, &headerBytes);
    curl_easy_getinfo(session.handle, CURLINFO_SIZE_DOWNLOAD_T, &bodyBytes);
    result.bytesReceived = static_cast<std::uint64_t>(std::max(0L, headerBytes)) +
                           static_cast<std::uint64_t>(std::max<curl_off_t>(0, bodyBytes));
    curl_easy_getinfo(session.handle, CURLINFO_OS_ERRNO, &connectError);
    outcome.status = static_cast<int>(status);
    outcome.connectError = static_cast<int>(connectError);
    outcome.address = session.LastAddress(address);
    outcome.detail = session.errorBuffer;
  }

  result.status = outcome.status;
  result.address = outcome.address;
  result.cancelled = outcome.code == CURLE_ABORTED_BY_CALLBACK;
  result.timedOut = outcome.code == CURLE_OPERATION_TIMEDOUT;
  result.errorText = FetchFailureText(outcome);
  result.ok = result.errorText.empty();
  if (!result.ok) result.pageText = std::string();  // a partial body is no page; give its memory back
  return result;
}

FetchResult FetchPageText(const std::string& address, const std::string& agent) {
  thread_local PageFetcher fetcher;
  return fetcher.Fetch(address, agent);
}

}  // namespace quillmere
