// Every scraper on demo-site pages of growing size, with its throughput, and
// the growth of the catalogue and chapter-index parsers measured within one
// run: parsing must cost in proportion to the page.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "PageBuilders.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "pages/CataloguePage.h"
#include "pages/BookPage.h"
#include "pages/ChapterText.h"

namespace {

using namespace quillmere;
using namespace quillmere::demo;

constexpr std::string_view Base = "http://127.0.0.1:8360";

// The pages as the fetcher hands them to the parsers, built once per size.
const std::string& Cached(const std::string& key, const std::function<std::string()>& build) {
  static std::map<std::string, std::string> pages;
  auto found = pages.find(key);
  if (found == pages.end()) found = pages.emplace(key, AsPageText(build())).first;
  return found->second;
}

const std::string& CataloguePageText(int rows) {
  return Cached("catalogue" + std::to_string(rows), [rows] { return MakeCataloguePage(Base, rows, 512); });
}

const std::string& IndexPageText(int chapters) {
  return Cached("index" + std::to_string(chapters), [chapters] { return MakeChapterIndexPage(Base, chapters); });
}

// Every sized index belongs to the same book.
std::string IndexAddress() { return std::string(Base) + IndexPath(SizedBook(1).id); }

const std::string& ChapterPageText(std::size_t bytes) {
  return Cached("chapter" + std::to_string(bytes), [bytes] { return MakeChapterPage(Base, bytes); });
}

const std::string& BookPageText(std::size_t bytes) {
  return Cached("book" + std::to_string(bytes), [bytes] { return MakeBookPage(Base, bytes); });
}

void Throughput(benchmark::State& state, const std::string& page) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(page.size()));
  state.counters["page_bytes"] = static_cast<double>(page.size());
}

void BM_ParseCataloguePage(benchmark::State& state) {
  const std::string& page = CataloguePageText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ParseCataloguePage(page));
  Throughput(state, page);
}
BENCHMARK(BM_ParseCataloguePage)->ArgName("rows")->Arg(30)->Arg(300)->Arg(3000);

void BM_ParseChapterIndex(benchmark::State& state) {
  const int chapters = static_cast<int>(state.range(0));
  const std::string& page = IndexPageText(chapters);
  const std::string address = IndexAddress();
  for (auto _ : state) benchmark::DoNotOptimize(ParseChapterIndex(address, page));
  Throughput(state, page);
}
BENCHMARK(BM_ParseChapterIndex)->ArgName("chapters")->Arg(3000)->Arg(30000);

void BM_ExtractChapterText(benchmark::State& state) {
  const std::string& page = ChapterPageText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ExtractChapterText(page));
  Throughput(state, page);
}
BENCHMARK(BM_ExtractChapterText)->ArgName("bytes")->Arg(10 << 10)->Arg(1 << 20);

// The book page's links stand after its introduction, so a long one is what
// makes these searches work.
void BM_FindIndexAddress(benchmark::State& state) {
  const std::string& page = BookPageText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(FindIndexAddress(page));
  Throughput(state, page);
}
BENCHMARK(BM_FindIndexAddress)->ArgName("intro_bytes")->Arg(4 << 10)->Arg(1 << 20);

void BM_FindTxtAddress(benchmark::State& state) {
  const std::string& page = BookPageText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(FindTxtAddress(page));
  Throughput(state, page);
}
BENCHMARK(BM_FindTxtAddress)->ArgName("intro_bytes")->Arg(4 << 10)->Arg(1 << 20);

// Times the small and the large page alternately in the same run and
// reports the ratio of their best times: the best time is the one least
// disturbed by the other work of a shared machine.
template <class Parse>
void GrowthRatio(benchmark::State& state, const std::string& small, const std::string& large, Parse parse) {
  using Clock = std::chrono::steady_clock;
  double bestSmall = std::numeric_limits<double>::max();
  double bestLarge = std::numeric_limits<double>::max();
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(parse(small));
    const auto middle = Clock::now();
    benchmark::DoNotOptimize(parse(large));
    const auto end = Clock::now();
    bestSmall = std::min(bestSmall, std::chrono::duration<double>(middle - start).count());
    bestLarge = std::min(bestLarge, std::chrono::duration<double>(end - middle).count());
  }
  state.counters["size_ratio"] = static_cast<double>(large.size()) / static_cast<double>(small.size());
  state.counters["cost_ratio"] = bestLarge / bestSmall;
}

// 3,000 rows may cost at most 12 times what 300 cost.
void BM_CatalogueGrowth_3000_over_300(benchmark::State& state) {
  GrowthRatio(state, CataloguePageText(300), CataloguePageText(3000),
              [](const std::string& page) { return ParseCataloguePage(page); });
  state.counters["allowed"] = 12;
}
BENCHMARK(BM_CatalogueGrowth_3000_over_300);

void BM_IndexGrowth_30000_over_3000(benchmark::State& state) {
  const std::string address = IndexAddress();
  GrowthRatio(state, IndexPageText(3000), IndexPageText(30000),
              [&](const std::string& page) { return ParseChapterIndex(address, page); });
}
BENCHMARK(BM_IndexGrowth_30000_over_3000);

}  // namespace
