// Fetch and parse from the real demo-site program: the latency of one page
// over the kept-alive connection of one PageFetcher against a fresh
// connection (a new PageFetcher) for every page, and through a
// BackgroundFetcher, as the windows fetch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "DemoSiteProcess.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "download/BookDownload.h"
#include "library/LibraryChapterSink.h"
#include "library/LibraryStore.h"
#include "pages/BookPage.h"
#include "pages/CataloguePage.h"
#include "pages/ChapterText.h"
#include "site/BackgroundFetcher.h"
#include "site/HostBudget.h"
#include "site/PageFetcher.h"
#include "site/TaskQueue.h"

namespace {

using namespace quillmere;
using namespace quillmere::demo;
using Clock = std::chrono::steady_clock;

constexpr const char* Agent = "quillmere_bench";

// Started on the first fetch benchmark, stopped when the benchmarks end.
DemoSiteProcess& Site() {
  static DemoSiteProcess site;
  return site;
}

// The reader's two commonest fetches: a catalogue list page and a chapter.
enum class PageKind { List = 0, Chapter = 1 };

// Walks through different pages, as a reader paging along does.
std::string Address(PageKind kind, int step) {
  const Category& category = *FindCategory(1);
  if (kind == PageKind::List) return Site().Base() + ListPath(category, 1 + step % LastPage(category));
  const Book book = BookOf(category, static_cast<int>(Awkward::ManyChapters));
  return Site().Base() + BookDirectory(book.id) + ChapterFileName(1 + step % book.chapterCount);
}

// Seconds since start, or a negative value when the fetch failed.
double Parse(PageKind kind, const FetchResult& page, Clock::time_point start) {
  if (!page.ok) return -1;
  if (kind == PageKind::List)
    benchmark::DoNotOptimize(ParseCataloguePage(page.pageText));
  else
    benchmark::DoNotOptimize(ExtractChapterText(page.pageText));
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double FetchAndParse(PageFetcher& fetcher, PageKind kind, int step) {
  const auto start = Clock::now();
  return Parse(kind, fetcher.Fetch(Address(kind, step), Agent), start);
}

// From Start to the parsed page, the page handed over through the queue.
double FetchInBackgroundAndParse(BackgroundFetcher& fetcher, TaskQueue& queue, PageKind kind, int step) {
  const auto start = Clock::now();
  std::optional<FetchResult> page;
  fetcher.Start(Address(kind, step), Agent, [&page](FetchResult result) { page = std::move(result); });
  queue.RunUntil([&page] { return page.has_value(); });
  return Parse(kind, *page, start);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// Starts the demo site unless it runs already; false (and the benchmark
// skipped) when it cannot be started.
bool SiteRunning(benchmark::State& state) {
  try {
    Site();
    return true;
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    for (auto _ : state) {
    }
    return false;
  }
}

template <class Fetch>
void Latency(benchmark::State& state, Fetch fetch) {
  if (!SiteRunning(state)) return;
  const auto kind = static_cast<PageKind>(state.range(0));
  std::vector<double> seconds;
  int step = 0;
  for (auto _ : state) {
    const double took = fetch(kind, step++);
    if (took < 0) {
      state.SkipWithError("fetch from the demo site failed");
      break;
    }
    seconds.push_back(took);
  }
  state.counters["median_latency_us"] = Median(seconds) * 1e6;
  state.SetLabel(kind == PageKind::List ? "catalogue list page" : "chapter page");
}

void BM_FetchAndParse_KeptAlive(benchmark::State& state) {
  PageFetcher fetcher;
  Latency(state, [&](PageKind kind, int step) { return FetchAndParse(fetcher, kind, step); });
}
BENCHMARK(BM_FetchAndParse_KeptAlive)->ArgName("page")->Arg(0)->Arg(1)->UseRealTime();

void BM_FetchAndParse_FreshConnection(benchmark::State& state) {
  Latency(state, [](PageKind kind, int step) {
    PageFetcher fetcher;
    return FetchAndParse(fetcher, kind, step);
  });
}
BENCHMARK(BM_FetchAndParse_FreshConnection)->ArgName("page")->Arg(0)->Arg(1)->UseRealTime();

// One BackgroundFetcher for every fetch: its worker keeps one connection.
void BM_FetchAndParse_BackgroundKeptAlive(benchmark::State& state) {
  TaskQueue queue;
  BackgroundFetcher fetcher(queue.Poster());
  Latency(state, [&](PageKind kind, int step) { return FetchInBackgroundAndParse(fetcher, queue, kind, step); });
}
BENCHMARK(BM_FetchAndParse_BackgroundKeptAlive)->ArgName("page")->Arg(0)->Arg(1)->UseRealTime();

// Both ways in turn within one run, so that both meet the same machine load.
void BM_FreshOverKeptAlive(benchmark::State& state) {
  if (!SiteRunning(state)) return;
  const auto kind = static_cast<PageKind>(state.range(0));
  PageFetcher kept;
  std::vector<double> keptSeconds, freshSeconds;
  int step = 0;
  for (auto _ : state) {
    PageFetcher fresh;
    const double keptTook = FetchAndParse(kept, kind, step);
    const double freshTook = FetchAndParse(fresh, kind, step++);
    if (keptTook < 0 || freshTook < 0) {
      state.SkipWithError("fetch from the demo site failed");
      break;
    }
    keptSeconds.push_back(keptTook);
    freshSeconds.push_back(freshTook);
  }
  const double keptMedian = Median(keptSeconds);
  state.counters["kept_alive_us"] = keptMedian * 1e6;
  state.counters["fresh_us"] = Median(freshSeconds) * 1e6;
  state.counters["fresh_over_kept"] = keptMedian > 0 ? Median(freshSeconds) / keptMedian : 0;
  state.SetLabel(kind == PageKind::List ? "catalogue list page" : "chapter page");
}
BENCHMARK(BM_FreshOverKeptAlive)->ArgName("page")->Arg(0)->Arg(1)->UseRealTime();

// Resident memory of this process, from /proc; 0 where it cannot be read.
double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kilobytes = 0;
      status >> kilobytes;
      return kilobytes / 1024;
    }
    status.ignore(1 << 10, '\n');
  }
  return 0;
}

// Counts what a download hands it and keeps nothing: the download alone.
class CountingSink : public ChapterSink {
 public:
  std::optional<std::string> StoreText(const ChapterRow&, std::string_view text, bool) override {
    bytes += text.size();
    return std::nullopt;
  }
  std::optional<std::string> StoreMissing(const ChapterRow&) override { return std::nullopt; }
  // Nothing kept: each chapter is judged by its words alone.
  std::int64_t MedianLength() override { return 0; }
  std::size_t bytes = 0;
};

// The demo site's book of 3,000 chapters, its index fetched and parsed as the
// shelf does, then every chapter fetched with `connections` workers and a
// pause of `pause_ms` after each request of one connection.
void BM_DownloadBook(benchmark::State& state) {
  if (!SiteRunning(state)) return;
  const int connections = static_cast<int>(state.range(0));
  const std::chrono::milliseconds pause(state.range(1));
  const Book book = BookOf(*FindCategory(1), static_cast<int>(Awkward::ManyChapters));
  const std::string indexAddress = Site().Base() + IndexPath(book.id);
  PageFetcher indexFetcher;
  const std::vector<ChapterRow> chapters =
      ParseChapterIndex(indexAddress, indexFetcher.Fetch(indexAddress, Agent).pageText);
  if (chapters.size() != static_cast<std::size_t>(book.chapterCount)) {
    state.SkipWithError("the demo site's index did not list every chapter");
    return;
  }
  double rssGrowth = 0;
  DownloadOutcome outcome;
  for (auto _ : state) {
    const double rssBefore = ResidentMegabytes();
    HostBudget budget({connections, pause});
    CountingSink sink;
    TaskQueue queue;
    bool ended = false;
    BookDownload download(chapters, connections, sink, budget, Agent, queue.Poster(),
                          {{}, [&](const DownloadOutcome& end) {
                             outcome = end;
                             ended = true;
                           }});
    queue.RunUntil([&ended] { return ended; });
    rssGrowth = std::max(rssGrowth, ResidentMegabytes() - rssBefore);
  }
  if (outcome.end != DownloadEnd::Finished || outcome.progress.stored != book.chapterCount) {
    state.SkipWithError(("the download did not fetch every chapter: " + outcome.reason).c_str());
    return;
  }
  const double seconds = std::chrono::duration<double>(outcome.progress.elapsed).count();
  state.counters["chapters_per_s"] = book.chapterCount / seconds;
  state.counters["MiB_per_s"] = static_cast<double>(outcome.progress.bytes) / (1 << 20) / seconds;
  state.counters["rss_growth_MiB"] = rssGrowth;
  state.SetLabel(std::to_string(book.chapterCount) + " chapters");
}
BENCHMARK(BM_DownloadBook)
    ->ArgNames({"connections", "pause_ms"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({2, 100})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The same book downloaded into a real library file through the sink the
// shelf and the command-line export use: each chapter kept in a transaction
// of its own with its text indexed. rss_growth_MiB is the most the process's
// resident memory grew over the download, sampled as chapters end.
void BM_DownloadBookIntoLibrary(benchmark::State& state) {
  if (!SiteRunning(state)) return;
  const int connections = static_cast<int>(state.range(0));
  const Book book = BookOf(*FindCategory(1), static_cast<int>(Awkward::ManyChapters));
  const std::string bookAddress = Site().Base() + BookPath(book.id);
  const std::string indexAddress = Site().Base() + IndexPath(book.id);
  PageFetcher indexFetcher;
  const std::vector<ChapterRow> chapters =
      ParseChapterIndex(indexAddress, indexFetcher.Fetch(indexAddress, Agent).pageText);
  std::string folder = (std::filesystem::temp_directory_path() / "quillmere-bench-XXXXXX").string();
  if (chapters.size() != static_cast<std::size_t>(book.chapterCount) || mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("the demo site's index did not list every chapter, or no temporary folder");
    return;
  }
  double rssGrowth = 0;
  DownloadOutcome outcome;
  for (auto _ : state) {
    const std::filesystem::path file = std::filesystem::path(folder) / LibraryFileName;
    std::filesystem::remove(file);
    {
      LibraryStore store(file);
      store.AddBook({"book", "", "", "", bookAddress}, LibraryNow());
      store.RecordIndex(bookAddress, indexAddress, chapters);
    }
    const double rssBefore = ResidentMegabytes();
    HostBudget budget({connections, std::chrono::milliseconds(0)});
    LibraryChapterSink sink(file, bookAddress, chapters);
    TaskQueue queue;
    bool ended = false;
    BookDownload download(chapters, connections, sink, budget, Agent, queue.Poster(),
                          {[&](const DownloadProgress&) { rssGrowth = std::max(rssGrowth, ResidentMegabytes() - rssBefore); },
                           [&](const DownloadOutcome& end) {
                             outcome = end;
                             ended = true;
                           }});
    queue.RunUntil([&ended] { return ended; });
    rssGrowth = std::max(rssGrowth, ResidentMegabytes() - rssBefore);
  }
  std::filesystem::remove_all(folder);
  if (outcome.end != DownloadEnd::Finished || outcome.progress.stored != book.chapterCount) {
    state.SkipWithError(("the download did not keep every chapter: " + outcome.reason).c_str());
    return;
  }
  const double seconds = std::chrono::duration<double>(outcome.progress.elapsed).count();
  state.counters["chapters_per_s"] = book.chapterCount / seconds;
  state.counters["rss_growth_MiB"] = rssGrowth;
  state.SetLabel(std::to_string(book.chapterCount) + " chapters into a library file");
}
BENCHMARK(BM_DownloadBookIntoLibrary)
    ->ArgName("connections")
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
