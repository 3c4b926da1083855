// Downloaded chapters in a real library file: how fast a chapter is kept
// with its words indexed, set beside how fast a download brings them, and
// how fast words are found among 10,000 of them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SiteContent.h"
#include "commands/FullTextSearchCommands.h"
#include "fetch/PostedTasks.h"
#include "library/Library.h"
#include "library/ChapterTexts.h"
#include "library/LibraryStore.h"
#include "text/GbkText.h"

namespace {

using namespace quillmere;
using namespace quillmere::demo;

constexpr int Books = 4;
constexpr int ChaptersPerBook = 2500;

// A library file in a folder of its own, removed at the end.
class TempLibrary {
 public:
  explicit TempLibrary(const std::string& name)
      : folder_(std::filesystem::temp_directory_path() /
                ("quillmere-bench-" + name + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    store_ = std::make_unique<LibraryStore>(folder_ / LibraryFileName);
  }
  ~TempLibrary() {
    store_.reset();
    std::filesystem::remove_all(folder_);
  }
  LibraryStore& Store() { return *store_; }
  std::filesystem::path File() const { return folder_ / LibraryFileName; }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<LibraryStore> store_;
};

std::string BookAddress(int book) { return "http://127.0.0.1/book/" + std::to_string(book) + ".html"; }

// A chapter as a download keeps it: the demo site's paragraphs in GBK, a
// blank line between them.
std::string ChapterText(const Book& book, int chapter) {
  std::string text;
  for (const std::string& paragraph : ChapterParagraphs(book, chapter)) text += Utf8ToGbk(paragraph) + "\r\n\r\n";
  return text;
}

ChapterRow Chapter(int book, int chapter) {
  return {"http://127.0.0.1/html/" + std::to_string(book) + "/" + std::to_string(chapter) + ".html",
          "t" + std::to_string(chapter)};
}

// Ten thousand chapters of four books, kept once for every search.
TempLibrary& SearchLibrary() {
  static TempLibrary library("search");
  static const bool filled = [] {
    Database& db = library.Store().Db();
    // Built for the benchmark only: durability is not what is measured.
    db.Execute("PRAGMA synchronous=OFF");
    for (int book = 1; book <= Books; ++book) {
      library.Store().AddBook(CatalogueRow{"b", "", "", "", BookAddress(book)}, book);
      const Book content = BookOf(*FindCategory(1 + book), 1);
      for (int chapter = 1; chapter <= ChaptersPerBook; ++chapter)
        StoreChapterText(db, BookAddress(book), Chapter(book, chapter), chapter - 1,
                         ChapterText(content, 1 + (chapter - 1) % content.chapterCount), 0);
    }
    db.Execute("PRAGMA synchronous=NORMAL");
    return true;
  }();
  benchmark::DoNotOptimize(filled);
  return library;
}

// Characters of text from the middle of a chapter on, whole characters.
std::string CharactersFrom(const std::string& text, std::size_t from, std::size_t characters) {
  const auto continuation = [&text](std::size_t at) { return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
  while (from > 0 && from < text.size() && continuation(from)) --from;
  std::size_t to = from;
  for (std::size_t count = 0; count < characters && to < text.size(); ++count)
    do ++to;
    while (to < text.size() && continuation(to));
  return text.substr(from, to - from);
}

std::size_t ChaptersHoldingAll(const std::string& words) {
  return SearchChapters(SearchLibrary().Store().Db(), words, Books * ChaptersPerBook).size();
}

// The two-character word of the chapter's first sentences that the most
// chapters hold: the longest list of hits a two-character search sorts.
std::string CommonestPair(const std::string& text) {
  std::string commonest;
  std::size_t most = 0;
  for (std::size_t at = 0, windows = 0; at < text.size() && windows < 40; ++windows) {
    const std::string pair = CharactersFrom(text, at, 2);
    at += CharactersFrom(text, at, 1).size();
    if (pair.find_first_of(" \r\n") != std::string::npos) continue;
    if (const std::size_t holding = ChaptersHoldingAll(pair); holding > most) {
      most = holding;
      commonest = pair;
    }
  }
  return commonest;
}

// Words cut out of a chapter in the middle of the library: a rare phrase of
// eight characters, a word of four and one of two, and the two characters
// that the most chapters hold.
constexpr const char* WordKinds[] = {"8 characters", "4 characters", "2 characters", "2 characters, commonest"};

std::string Words(int kind) {
  const Book content = BookOf(*FindCategory(3), 1);
  const std::string text = GbkToUtf8(ChapterText(content, 7));
  if (kind == 3) return CommonestPair(text);
  const std::size_t characters[] = {8, 4, 2};
  return CharactersFrom(text, text.size() / 2, characters[kind]);
}

void BM_SearchChapters(benchmark::State& state) {
  Database& db = SearchLibrary().Store().Db();
  const std::string words = Words(static_cast<int>(state.range(0)));
  std::size_t hits = 0;
  for (auto _ : state) hits = SearchChapters(db, words, 200).size();
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["holding"] = static_cast<double>(ChaptersHoldingAll(words));
  state.counters["chapters"] = Books * ChaptersPerBook;
  state.SetLabel(WordKinds[state.range(0)]);
}
BENCHMARK(BM_SearchChapters)->ArgName("words")->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A search window's view: the results' arrival is what is waited for.
class HitRows : public FullTextSearchView {
 public:
  std::size_t shown = 0;
  void ShowHits(const std::vector<SearchHit>& hits) override { shown = hits.size(); }
  void ShowStatus(const std::string&) override {}
  void SelectRow(int) override {}
  void Message(const std::string&, BoxIcon) override {}
  void RunReadingWindow(const std::string&) override {}
};

// What the search window waits for, with the same words: from Enter to the
// results handed to the view, the search on the library's thread (with the
// books of the hits) and its answer on the posting thread.
void BM_SearchWindowAnswer(benchmark::State& state) {
  const std::string words = Words(static_cast<int>(state.range(0)));
  quillmere::test::PostedTasks tasks;
  Library library(SearchLibrary().File(), SearchLibrary().File().parent_path() / "no-history", tasks.Poster(),
                  [](const std::string&) {});
  HitRows view;
  FullTextSearchCommands commands(view, library);
  for (auto _ : state) {
    commands.Search(words);
    tasks.RunUntil([&] { return !commands.Searching(); });
  }
  state.counters["hits"] = static_cast<double>(view.shown);
}
BENCHMARK(BM_SearchWindowAnswer)->ArgName("words")->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One chapter kept as a download keeps it: its own transaction, committed
// to disk, its decoded text indexed.
void BM_StoreChapter(benchmark::State& state) {
  TempLibrary library("store");
  library.Store().AddBook(CatalogueRow{"b", "", "", "", BookAddress(1)}, 1);
  const Book content = BookOf(*FindCategory(1), 1);
  std::vector<std::string> texts;
  for (int chapter = 1; chapter <= 100; ++chapter) texts.push_back(ChapterText(content, chapter));
  int chapter = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string& text = texts[static_cast<std::size_t>(chapter % 100)];
    StoreChapterText(library.Store().Db(), BookAddress(1), Chapter(1, chapter), chapter, text, 0);
    bytes += text.size();
    ++chapter;
  }
  state.SetItemsProcessed(chapter);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_StoreChapter)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
