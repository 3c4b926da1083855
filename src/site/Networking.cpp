#include "site/Networking.h"

#include <curl/curl.h>

#include <mutex>

namespace quillmere {

// Never matched by curl_global_cleanup: fetchers on other threads, and the
// main thread's FetchPageText fetcher destroyed at exit, must still find
// libcurl set up when their handles go, whenever that is.
bool StartNetworking() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] { started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return started;
}

}  // namespace quillmere
