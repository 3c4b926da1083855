// The library under load: the user-interface thread's share of stepping
// through chapters while the library holds 1,000 books of 3,000 chapters
// each, all opened, the time from opening the shelf of 2,000 books to its
// rows, and one keystroke's filtering of that shelf. All with the real
// commands and a real library file; the view only records, so what is timed
// is the commands' and the library's own work on that thread (the toolkit's
// drawing is the stall benchmark's).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commands/ReadingCommands.h"
#include "sites/BuiltInSite.h"
#include "commands/ShelfCommands.h"
#include "library/Library.h"
#include "userfiles/HandOff.h"

#include "BigLibrary.h"

#include "fetch/PostedTasks.h"

namespace {

using namespace quillmere;
namespace fs = std::filesystem;
using bench::LibraryOf;
using bench::ScratchFolder;
using Clock = std::chrono::steady_clock;

// A reading window that answers every fetch at once from memory.
class InstantView : public ReadingView {
 public:
  std::vector<ChapterRow> rows;
  std::map<std::string, std::string> pages;
  void ShowRows(const std::vector<ChapterRow>& shown) override { rows = shown; }
  void SelectRow(int) override {}
  void ShowBookFacts(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  void ShowChapterTitle(const std::string&) override {}
  void ShowChapterText(const std::string&, PanePlace) override {}
  std::int64_t FirstShownCharacter() const override { return 0; }
  void ShowOfflineNote() override {}
  void ShowSuspectNote(const std::string&) override {}
  void RedrawRow(int) override {}
  void RedrawAllRows() override {}
  ScreenRect WindowRect() const override { return {}; }
  ScreenRect WorkArea() const override { return {0, 0, 1920, 1080}; }
  ScreenRect ToggleButtonRect() const override { return {}; }
  void MoveWindow(const ScreenRect&) override {}
  void SetToggleCaption(const std::string&) override {}
  void Fetch(const std::string& address, Load, PageArrived done) override { done(Page(address)); }
  void StopFetch(Load) override {}
  void FetchAhead(const std::string& address, PageArrived done) override { done(Page(address)); }
  void StopFetchAhead() override {}
  void Message(const std::string&, BoxIcon) override {}
  bool OpenInBrowser(const std::string&) override { return true; }
  std::string Page(const std::string& address) const {
    const auto found = pages.find(address);
    return found == pages.end() ? std::string("<div id=\"centercont\">text</div>") : found->second;
  }
};

// The time a piece of work keeps this thread, on the wall clock and in the
// thread's own processor time: on a busy shared machine the wall clock also
// counts the time other programs had the processor.
struct Stall {
  double wallMs = 0, cpuMs = 0;
};

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

template <typename Work>
Stall Timed(const Work& work) {
  const auto start = Clock::now();
  const double cpu = ThreadCpuMs();
  work();
  return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), ThreadCpuMs() - cpu};
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Every step through a book of 3,000 chapters (下一页, the chapter read
// ahead taken, the next one asked ahead, the opening recorded), and every
// answer of the library that reaches the user-interface thread meanwhile,
// timed one by one. The library's thread writes each opening meanwhile.
void BM_StepChaptersWithBigLibrary(benchmark::State& state) {
  constexpr int Books = 1000, Chapters = 3000;
  const fs::path file = LibraryOf(Books, Chapters);
  fs::current_path(ScratchFolder());
  setenv("QUILLMERE_HANDOFF_DIR", ScratchFolder().c_str(), 1);
  const std::string book = "http://127.0.0.1:1/book/500.html";
  WriteHandOffFiles({"t", "l", "a", "u", book});

  std::vector<double> stepWall, stepCpu, answerWall;
  quillmere::test::PostedTasks answers;
  Library library(file, ScratchFolder() / "no-history", [&](std::function<void()> task) {
    answers.Poster()([&, task = std::move(task)] { answerWall.push_back(Timed(task).wallMs); });
  }, [](const std::string&) {});
  InstantView view;
  view.pages[book] = "<li><a class=\"btnlink\" href=\"http://127.0.0.1:1/html/500/index.html\">a</a></li>";
  std::string index = "<table>";
  for (int k = 0; k < Chapters; ++k) index += "<td class=\"ccss\"><a href=\"" + std::to_string(k) + ".html\">c</a></td>";
  view.pages["http://127.0.0.1:1/html/500/index.html"] = index;
  ReadingCommands commands(view, library, BuiltInPages());
  commands.ReadFacts();
  commands.ViewIndex();
  answers.RunUntil([&] { return commands.WasOpened(commands.Row(0)); });
  // The book's 3,000 chapters opened, arrived in one answer.
  state.counters["history_answer_ms"] = answerWall.empty() ? 0 : answerWall.back();
  answerWall.clear();
  commands.MarkRow(0);
  commands.OpenSelectedChapter();
  for (auto _ : state) {
    const Stall step = Timed([&] { commands.GoToNextChapter(); });
    stepWall.push_back(step.wallMs);
    stepCpu.push_back(step.cpuMs);
    answers.RunFor(std::chrono::milliseconds(0));
  }
  state.counters["step_max_ms"] = *std::max_element(stepWall.begin(), stepWall.end());
  state.counters["step_max_cpu_ms"] = *std::max_element(stepCpu.begin(), stepCpu.end());
  state.counters["step_median_ms"] = Median(stepWall);
  state.counters["answers"] = static_cast<double>(answerWall.size());
  state.counters["library_books"] = Books;
  state.counters["chapters_each"] = Chapters;
}
// Fewer steps than the book has chapters: every step goes on to a new one.
BENCHMARK(BM_StepChaptersWithBigLibrary)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// A recording shelf view: the rows' arrival is what is waited for.
class ShelfRows : public ShelfView {
 public:
  std::size_t shown = 0;
  void ShowRows(const std::vector<ShelfRow>& rows) override { shown = rows.size(); }
  void ShowRow(std::size_t, const ShelfRow&) override {}
  void ShowProgress(const std::string&) override {}
  void ShowDownloadStatus(const std::string&) override {}
  void SelectRow(int) override {}
  void EnableBookCommands(bool) override {}
  bool Confirm(const std::string&) override { return false; }
  RemoveAnswer AskRemove(const std::string&) override { return RemoveAnswer::Cancel; }
  void Message(const std::string&, BoxIcon) override {}
  void RunReadingWindow() override {}
  void RunFullTextSearch() override {}
};

// From ShelfCommands::Open to the 2,000 rows handed to the view: the read
// on the library's thread and the answer on the posting thread. The check
// that follows is stopped at once (its site is a closed port).
void BM_OpenShelfOf2000Books(benchmark::State& state) {
  const fs::path file = LibraryOf(2000, 100);
  quillmere::test::PostedTasks tasks;
  Library library(file, ScratchFolder() / "no-history", tasks.Poster(), [](const std::string&) {});
  HostBudget budget{Politeness{}};
  ShelfCheck check(tasks.Poster(), budget, "bench");
  ShelfDownload download(library, 2, budget, tasks.Poster(), "bench");
  ChapterReread reread(library, budget, tasks.Poster(), "bench");
  for (auto _ : state) {
    ShelfRows view;
    ShelfCommands commands(view, library, check, download, reread);
    commands.Open();
    tasks.RunUntil([&] { return view.shown > 0; });
    state.PauseTiming();
    commands.StopCheck();
    state.ResumeTiming();
  }
  state.counters["books"] = 2000;
}
BENCHMARK(BM_OpenShelfOf2000Books)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke in the filter edit on the shelf of 2,000 books: the words
// grow by one character, from all books shown to the few that match.
void BM_FilterShelfOf2000Books(benchmark::State& state) {
  const fs::path file = LibraryOf(2000, 100);
  quillmere::test::PostedTasks tasks;
  Library library(file, ScratchFolder() / "no-history", tasks.Poster(), [](const std::string&) {});
  HostBudget budget{Politeness{}};
  ShelfCheck check(tasks.Poster(), budget, "bench");
  ShelfDownload download(library, 2, budget, tasks.Poster(), "bench");
  ChapterReread reread(library, budget, tasks.Poster(), "bench");
  ShelfRows view;
  ShelfCommands commands(view, library, check, download, reread);
  commands.Open();
  tasks.RunUntil([&] { return view.shown > 0; });
  commands.StopCheck();
  const std::string words[] = {"", "title 1", "title 12", "title 123"};
  std::size_t typed = 0;
  for (auto _ : state) {
    commands.Filter(words[typed++ % std::size(words)]);
    benchmark::DoNotOptimize(view.shown);
  }
  state.counters["books"] = 2000;
}
BENCHMARK(BM_FilterShelfOf2000Books)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
