#pragma once
// The one way a page of the site is read. It says what happened and shows
// nothing: the windows turn a failure into their two message boxes.
#include <memory>
#include <string>

namespace quillmere {

// pageText is the whole body with every CR and LF byte removed; the parsers
// never meet a line end. An HTTP error status is not a failure: its body is
// returned like any other. errorText is never empty when ok is false.
struct FetchResult {
  bool ok = false;
  std::string pageText;
  std::string errorText;
};

// A body larger than this fails instead of exhausting memory.
inline constexpr std::size_t MaxPageBytes = 64u << 20;

// Holds one connection open between fetches of the same host. The program
// uses one per thread through FetchPageText; a fresh PageFetcher per fetch
// gives a fresh connection, which the benchmarks compare against.
class PageFetcher {
 public:
  PageFetcher();
  ~PageFetcher();
  PageFetcher(const PageFetcher&) = delete;
  PageFetcher& operator=(const PageFetcher&) = delete;

  FetchResult Fetch(const std::string& address, const std::string& agent);

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

FetchResult FetchPageText(const std::string& address, const std::string& agent);

}  // namespace quillmere
