// How long the bookshelf window takes to open on a shelf of 2,000 books,
// before its check for new chapters: from making the window to its list
// holding every book, laid out and painted. Prints one line per run and the
// median; needs a display (run it under xvfb-run -a).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "BigLibrary.h"
#include "library/Library.h"
#include "ui/MessageBoxes.h"
#include "ui/PageLoader.h"
#include "ui/Resources.h"
#include "userfiles/TextSize.h"
#include "windows/ShelfList.h"
#include "windows/ShelfWindow.h"

namespace {

using namespace quillmere;
using Clock = std::chrono::steady_clock;

constexpr int Books = 2000;
constexpr int Runs = 5;
constexpr double LimitMs = 100;

double OpenOnce(const Settings& settings, Library& library, TextSize& textSize) {
  const Clock::time_point start = Clock::now();
  auto* window = new ShelfWindow(settings, library, textSize, nullptr);
  window->Show();
  while (window->BookList()->GetItemCount() < Books) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
  }
  window->Update();  // painted
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  window->Destroy();
  wxTheApp->ProcessIdle();
  return ms;
}

int RunBench() {
  SetApplicationName("quillmere_shelf_window_bench");
  LoadResources();
  SetMessageBoxSink([](const ShownBox&) { return false; });
  const std::filesystem::path file = bench::LibraryOf(Books, 100);
  Library library(file, bench::ScratchFolder() / "no-history", PostToWindows(), [](const std::string&) {});
  TextSize textSize(bench::ScratchFolder() / "settings.ini", DefaultTextSize);
  const Settings settings{"http://127.0.0.1:1", "http://127.0.0.1:1", "10000", "author@example.invalid"};
  OpenOnce(settings, library, textSize);  // warm-up
  std::vector<double> times;
  for (int run = 0; run < Runs; ++run) {
    times.push_back(OpenOnce(settings, library, textSize));
    std::printf("run %d: %.1f ms\n", run + 1, times.back());
  }
  std::sort(times.begin(), times.end());
  std::printf("shelf of %d books, window made to every row shown and painted: median %.1f ms, worst %.1f ms (limit %.0f)\n",
              Books, times[times.size() / 2], times.back(), LimitMs);
  SetMessageBoxSink({});
  return times.back() <= LimitMs ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "cannot start wxWidgets: is there a display? (run under xvfb-run -a)\n");
    return 1;
  }
  const int result = RunBench();
  wxEntryCleanup();
  return result;
}
