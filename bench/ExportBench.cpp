// Exporting the demo site's book of 3,000 chapters, as the library would
// hold it after a whole download, to a real file: EPUB (goal: at most 3 s)
// and TXT. The EPUB's two steps are timed apart too: making its files'
// texts, and packing them into the ZIP container.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "DemoExportedBook.h"
#include "SiteContent.h"
#include "export/EpubArchive.h"
#include "export/EpubContents.h"
#include "export/EpubExport.h"
#include "export/TxtExport.h"

namespace {

using namespace quillmere;

const ExportedBook& BookOf3000Chapters() {
  static const ExportedBook book = demo::ReadWholeBook(
      demo::BookOf(demo::Categories()[0], static_cast<int>(demo::Awkward::ManyChapters)), "http://127.0.0.1:8360");
  return book;
}

// A folder of its own under the temporary folder, gone when the benchmark is.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmere-export-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void Export(benchmark::State& state, void (*write)(const ExportedBook&, const std::filesystem::path&),
            const char* name) {
  const ExportedBook& book = BookOf3000Chapters();
  const ScratchFolder folder;
  const std::filesystem::path file = folder.Path() / name;
  for (auto _ : state) write(book, file);
  state.counters["chapters"] = static_cast<double>(book.chapters.size());
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
}

void BM_ExportEpub_3000Chapters(benchmark::State& state) { Export(state, ExportEpub, "book.epub"); }
BENCHMARK(BM_ExportEpub_3000Chapters)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportTxt_3000Chapters(benchmark::State& state) { Export(state, ExportTxt, "book.txt"); }
BENCHMARK(BM_ExportTxt_3000Chapters)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EpubEntries_3000Chapters(benchmark::State& state) {
  const ExportedBook& book = BookOf3000Chapters();
  for (auto _ : state) benchmark::DoNotOptimize(EpubEntries(book));
}
BENCHMARK(BM_EpubEntries_3000Chapters)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EpubContainer_3000Chapters(benchmark::State& state) {
  const std::vector<EpubEntry> entries = EpubEntries(BookOf3000Chapters());
  const std::time_t modified = std::chrono::system_clock::to_time_t(BookOf3000Chapters().modified);
  for (auto _ : state) benchmark::DoNotOptimize(EpubContainer(entries, modified));
}
BENCHMARK(BM_EpubContainer_3000Chapters)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
