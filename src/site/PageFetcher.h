#pragma once
// The one way a page of the site is read. It says what happened and shows
// nothing: the windows turn a failure into their message boxes.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillmere {

// pageText is the whole body with every CR and LF byte removed; the parsers
// never meet a line end. A status of 400 or above is a failure, not a page.
// When ok is false, pageText is empty and errorText says in Chinese what went
// wrong and with which server (see FetchFailureText); it is never empty then.
struct FetchResult {
  bool ok = false;
  std::string pageText;
  std::string errorText;
  int status = 0;          // the last HTTP status received, 0 when none arrived
  bool cancelled = false;  // stopped through FetchOptions::cancel
  bool timedOut = false;   // the server was silent for the whole time limit
  // The Retry-After header's value in the last answer, without the blanks
  // around it (see RetryAfter.h), empty when it had none: how a 429 or 503 says when to come back.
  std::string retryAfter;
  // Where the page came from: the address asked for, or where its redirects
  // led, as libcurl fetched it.
  std::string address;
  // The last answer's ETag and Last-Modified as sent, empty when it had
  // none: what a later request for the same page may ask with, so that the
  // site answers 304 (Not Modified, no body) when the page is unchanged.
  std::string etag, lastModified;
  // The last answer's Content-Type as sent: the charset a page of a site
  // read by its rules may be in.
  std::string contentType;
  // Bytes the server sent, header lines and the body as it travelled
  // (compressed, when it was): what the fetch cost the site and the line.
  std::uint64_t bytesReceived = 0;
};

// A body larger than this fails instead of exhausting memory.
inline constexpr std::size_t MaxPageBytes = 64u << 20;

// How long a silent server is waited for, unless a fetch asks otherwise.
inline constexpr std::chrono::seconds DefaultTimeLimit{60};

struct FetchOptions {
  // A connection attempt, and a transfer that moves no byte, fail after
  // this long (at least a second). Whole seconds: the failure text names them.
  std::chrono::seconds timeLimit = DefaultTimeLimit;
  // Read during the fetch, which ends within about 50 ms of its turning
  // true, also while the server sends nothing; the result is then cancelled.
  const std::atomic<bool>* cancel = nullptr;
  // Called on the fetching thread whenever body bytes arrive, and again
  // after each wait of about 50 ms once some have, with the count of
  // (decoded) body bytes so far.
  std::function<void(std::size_t received)> progress;
  // Request header lines sent with the fetch, such as "If-None-Match: \"x\"".
  std::vector<std::string> headers;
};

// Holds one connection open between fetches of the same host. The program
// uses one per thread through FetchPageText, and one per BackgroundFetcher;
// a fresh PageFetcher per fetch gives a fresh connection, which the
// benchmarks compare against. One thread at a time may fetch with it.
class PageFetcher {
 public:
  PageFetcher();
  ~PageFetcher();
  PageFetcher(const PageFetcher&) = delete;
  PageFetcher& operator=(const PageFetcher&) = delete;

  FetchResult Fetch(const std::string& address, const std::string& agent);
  FetchResult Fetch(const std::string& address, const std::string& agent, const FetchOptions& options);

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

FetchResult FetchPageText(const std::string& address, const std::string& agent);

}  // namespace quillmere
