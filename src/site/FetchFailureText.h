#pragma once
// What the reader tells the user when a page cannot be had: one Chinese
// sentence that says what went wrong and with which server, built from how
// libcurl ended the transfer. Kept apart from the transfer itself so that
// every wording can be checked without a network.
#include <curl/curl.h>

#include <string>
#include <string_view>

namespace quillmere {

struct TransferOutcome {
  // How the transfer ended. Two codes carry the fetcher's own meaning:
  // CURLE_ABORTED_BY_CALLBACK is a cancelled fetch and
  // CURLE_FILESIZE_EXCEEDED a page over MaxPageBytes.
  CURLcode code = CURLE_OK;
  int status = 0;            // the last HTTP status, 0 when none arrived
  int connectError = 0;      // errno of the failed connection attempt, 0 when unknown
  std::string_view address;  // the address last asked for, after any redirects
  std::string_view detail;   // libcurl's own words; curl_easy_strerror's when empty
  long timeLimitSeconds = 0; // how long a silent server was waited for
};

// Empty exactly when the outcome is a page: the transfer ended well with a
// status below 400. Otherwise a UTF-8 sentence naming the server (host and
// port as the address gives them), for example
// "无法连接到服务器 127.0.0.1:8360（连接被拒绝）". Any bytes of the address
// that are control characters or not UTF-8 are shown as %XX.
std::string FetchFailureText(const TransferOutcome& outcome);

// The server an address names, as the messages show it: host and port as
// written, valid UTF-8, any other byte as %XX.
std::string ShownHost(std::string_view address);

}  // namespace quillmere
