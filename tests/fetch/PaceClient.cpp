// A program of its own that fetches pages of one site through a HostBudget
// shared with the other programs given the same folder, as the reader's
// programs share theirs: the test of the budget across programs runs
// several at once against one loopback site.
//
//   quillmere_pace_client FOLDER BASE PAGES CONNECTIONS PAUSE_MS
//
// Fetches BASE/PID/N.html for N below PAGES over CONNECTIONS threads; exit
// status 0 when every page came, 1 when one did not, 2 for a wrong call.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "site/HostBudget.h"

int main(int argc, char** argv) {
  using namespace quillmere;
  if (argc != 6) return 2;
  const std::string base = argv[2];
  const int pages = std::stoi(argv[3]);
  const int connections = std::stoi(argv[4]);
  HostBudget budget({connections, std::chrono::milliseconds(std::stoi(argv[5]))});
  budget.ShareAcrossPrograms(argv[1]);
  std::atomic<int> next{0}, failed{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < connections; ++thread)
    threads.emplace_back([&] {
      PageFetcher fetcher;
      for (int page; (page = next++) < pages;) {
        const std::string address = base + "/" + std::to_string(getpid()) + "/" + std::to_string(page) + ".html";
        if (!budget.Fetch(fetcher, address, "pace-client").ok) ++failed;
      }
    });
  for (std::thread& thread : threads) thread.join();
  return failed == 0 ? 0 : 1;
}
