// The shelf's check of 300 books on one site, checked twice as
// `--shelf --refresh` checks them: how hard it pressed the site and what it
// cost. The site is a loopback server in this process serving the demo
// site's pages, each index page with an ETag, answering 304 to a request
// that names the page as it is, and 429 to any request that comes within a
// second of the one before (a site that allows one request a second). The
// books are on the shelf as the reading window leaves them: opened, their
// indexes seen, their index addresses known.
//
//   cmake --build build --target quillmere_shelf_check_bench && build/bench/quillmere_shelf_check_bench [PAUSE]
//
// PAUSE is CheckPauseMs's value (default: the settings' default, 1000-3000).
// Prints one line per check; fails when a request came within a second of
// another, the site answered 429, a book could not be checked, or the
// second check received 5% or more of the first's bytes.
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "BigLibrary.h"
#include "DemoSite.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "cli/CommandLineSession.h"
#include "cli/ShelfListing.h"
#include "fetch/RequestLog.h"
#include "library/LibraryStore.h"
#include "pages/BookPage.h"
#include "support/LoopbackServer.h"
#include "userfiles/SettingsFile.h"

namespace {

using namespace quillmere;
using Clock = std::chrono::steady_clock;

constexpr int Books = 300;
constexpr int Categories = 10;
constexpr std::chrono::seconds OneRequestEvery{1};

// The site: the demo site's pages, index pages named by an ETag, 429 to a
// request within a second of the one before.
class PoliteSite {
 public:
  PoliteSite() {
    server_.SetFallback([this](const std::string& target) -> std::optional<testing::ServedPage> {
      testing::ServedPage served;
      {
        std::lock_guard lock(mutex_);
        const Clock::time_point now = Clock::now();
        const bool tooSoon = last_ != Clock::time_point{} && now - last_ < OneRequestEvery;
        last_ = now;
        if (tooSoon) {
          served.status = 429;
          served.headers = {{"Retry-After", "1"}};
          return served;
        }
      }
      const demo::DemoPage page = demo::RenderDemoPage(target, server_.Base());
      if (page.status != 200) return std::nullopt;
      served.body = page.body;
      if (target.ends_with("/index.html"))
        served.etag = "\"" + std::to_string(std::hash<std::string>{}(page.body)) + "\"";
      return served;
    });
  }
  testing::LoopbackServer& Server() { return server_; }

 private:
  testing::LoopbackServer server_;
  std::mutex mutex_;
  Clock::time_point last_;
};

// Every book opened in the reading window: its index as the site has it.
// Books the demo site has no index of (a category's list is shorter than
// its pages promise) are passed over, until the shelf holds Books.
void Shelve(const std::filesystem::path& file, const std::string& base) {
  LibraryStore store(file);
  std::int64_t now = LibraryNow() - 1000;
  int shelved = 0;
  for (int ordinal = 1; shelved < Books; ++ordinal) {
    for (int category = 1; category <= Categories && shelved < Books; ++category) {
      const demo::Book book = demo::BookOf(*demo::FindCategory(category), ordinal);
      const std::string address = base + demo::BookPath(book.id);
      const std::string indexAddress = base + demo::IndexPath(book.id);
      const demo::DemoPage index = demo::RenderDemoPage(demo::IndexPath(book.id), base);
      const std::vector<ChapterRow> chapters = ParseChapterIndex(indexAddress, index.body);
      if (index.status != 200 || chapters.empty()) continue;
      store.AddBook({"title", "latest", "author", "time", address}, ++now);
      store.RecordIndex(address, indexAddress, chapters);
      store.RecordOpened(address, chapters.front(), now);
      ++shelved;
    }
  }
}

struct CheckRun {
  int status = 0;  // ListShelf's: 1 when a book could not be checked
  double seconds = 0;
  CheckFigures figures;
  std::size_t requests = 0, notModified = 0, tooMany = 0;
  int mostInOneSecond = 0;
};

CheckRun CheckOnce(CommandLineSession& session, testing::LoopbackServer& server) {
  server.ClearRequests();
  std::FILE* devNull = std::fopen("/dev/null", "w");
  const Clock::time_point start = Clock::now();
  CheckRun run;
  run.status = ListShelf(session, {true, nullptr, false, nullptr}, devNull);
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::fclose(devNull);
  run.figures = session.Check().Figures();
  const std::vector<testing::RecordedRequest> requests = server.Requests();
  run.requests = requests.size();
  for (const testing::RecordedRequest& request : requests) {
    run.notModified += request.status == 304 ? 1 : 0;
    run.tooMany += request.status == 429 ? 1 : 0;
  }
  run.mostInOneSecond = test::MostInOneSecond(requests);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  PoliteSite site;
  const std::string base = site.Server().Base();
  Settings settings{base, base, "10000", "author@example.invalid"};
  if (argc > 1) {
    if (const std::optional<std::string> problem = ApplySetting("CheckPauseMs", argv[1], settings)) {
      std::fprintf(stderr, "%s\n", problem->c_str());
      return 2;
    }
  }
  const std::filesystem::path library = bench::ScratchFolder() / "shelf-check.sqlite3";
  Shelve(library, base);
  CommandLineSession session(settings, library, bench::ScratchFolder() / "no-history", "quillmere_shelf_check_bench");

  const auto pause = settings.checkPoliteness.pause;
  std::printf("300 books on one site; CheckConnections=%d, CheckPauseMs=%lld-%lld\n",
              settings.checkPoliteness.connections, static_cast<long long>(pause.shortest.count()),
              static_cast<long long>(pause.longest.count()));
  std::printf("%-7s %9s %9s %6s %6s %18s %12s %11s\n", "check", "seconds", "requests", "304", "429", "most in 1 s",
              "bytes", "per book");
  std::vector<CheckRun> runs;
  for (const char* name : {"first", "second"}) {
    const CheckRun run = CheckOnce(session, site.Server());
    runs.push_back(run);
    std::printf("%-7s %9.1f %9zu %6zu %6zu %18d %12llu %11.0f\n", name, run.seconds, run.requests, run.notModified,
                run.tooMany, run.mostInOneSecond, static_cast<unsigned long long>(run.figures.bytesReceived),
                static_cast<double>(run.figures.bytesReceived) / Books);
    std::fflush(stdout);
  }
  const double ratio =
      static_cast<double>(runs[1].figures.bytesReceived) / static_cast<double>(std::max<std::uint64_t>(1, runs[0].figures.bytesReceived));
  std::printf("second check's bytes / first's: %.2f%%\n", ratio * 100);
  bool failed = false;
  for (const CheckRun& run : runs) {
    if (run.status != 0 || run.tooMany > 0 || run.mostInOneSecond > 1 || run.figures.checked != Books) failed = true;
  }
  if (ratio >= 0.05) failed = true;
  if (failed) std::printf("FAILED: a request within a second of another, a 429, a book that could not be checked, or 5%% or more\n");
  return failed ? 1 : 0;
}
