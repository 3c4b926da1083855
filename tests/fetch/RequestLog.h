#pragma once
// What a server's request log says about how hard a client pressed it.
#include <algorithm>
#include <chrono>
#include <vector>

#include "support/LoopbackServer.h"

namespace quillmere::test {

// The most requests that were between being received and being answered
// at one moment.
inline int MostAtOnce(const std::vector<quillmere::testing::RecordedRequest>& requests) {
  int most = 0;
  for (const auto& at : requests) {
    const int together = static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const auto& other) {
      return other.received <= at.received && at.received < other.answered;
    }));
    most = std::max(most, together);
  }
  return most;
}

// The shortest time from a request's arrival to the arrival of the one
// `connections` places after it: with that many turns, each given again only
// `pause` after its request ended, it is never shorter than the pause. Hours
// when there are too few requests to tell.
inline std::chrono::steady_clock::duration ShortestSpacing(
    std::vector<quillmere::testing::RecordedRequest> requests, int connections) {
  std::sort(requests.begin(), requests.end(), [](const auto& a, const auto& b) { return a.received < b.received; });
  std::chrono::steady_clock::duration shortest = std::chrono::hours(1);
  for (std::size_t at = 0; at + connections < requests.size(); ++at)
    shortest = std::min(shortest, requests[at + connections].received - requests[at].received);
  return shortest;
}

// The most requests that arrived within any one second: how hard the site
// was pressed, as its own log counts it.
inline int MostInOneSecond(std::vector<quillmere::testing::RecordedRequest> requests) {
  std::sort(requests.begin(), requests.end(), [](const auto& a, const auto& b) { return a.received < b.received; });
  int most = 0;
  for (std::size_t from = 0, to = 0; to < requests.size(); ++to) {
    while (requests[to].received - requests[from].received >= std::chrono::seconds(1)) ++from;
    most = std::max(most, static_cast<int>(to - from + 1));
  }
  return most;
}

}  // namespace quillmere::test
