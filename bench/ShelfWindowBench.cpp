// How long the bookshelf window takes to open on a shelf of 2,000 books,
// before its check for new chapters: from making the window to its list
// holding every book, laid out and painted; beside it the same for a shelf
// of one book, which is what the window itself costs. Prints the median and
// the worst of five runs after a warm-up; needs a display (run it under
// xvfb-run -a). Fails when the worst of the 2,000 books is over the limit.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/app.h>

#include "BigLibrary.h"
#include "WithToolkit.h"
#include "session/Session.h"
#include "ui/MessageBoxes.h"
#include "ui/PageLoader.h"
#include "ui/Resources.h"
#include "windows/ShelfList.h"
#include "windows/ShelfWindow.h"

namespace {

using namespace quillmere;
using Clock = std::chrono::steady_clock;

constexpr int Books = 2000;
constexpr int Runs = 5;
constexpr double LimitMs = 100;

double OpenOnce(Session& session, int books) {
  const Clock::time_point start = Clock::now();
  auto* window = new ShelfWindow(session, nullptr);
  window->Show();
  while (window->BookList()->GetItemCount() < books) {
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
  const Settings settings{"http://127.0.0.1:1", "http://127.0.0.1:1", "10000", "author@example.invalid"};
  double worstOfAll = 0;
  for (const int books : {1, Books}) {
    Session session(PostToWindows(), settings, bench::LibraryOf(books, 100), bench::ScratchFolder() / "no-history",
                    UserAgent(), [](const std::string&) {}, bench::ScratchFolder() / "settings.ini");
    OpenOnce(session, books);  // warm-up
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) times.push_back(OpenOnce(session, books));
    std::sort(times.begin(), times.end());
    std::printf("shelf of %d book%s, window made to every row shown and painted: median %.1f ms, worst %.1f ms\n",
                books, books == 1 ? "" : "s", times[times.size() / 2], times.back());
    worstOfAll = times.back();
  }
  std::printf("limit for %d books: %.0f ms\n", Books, LimitMs);
  SetMessageBoxSink({});
  return worstOfAll <= LimitMs ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return quillmere::bench::RunWithToolkit(argc, argv, "quillmere_shelf_window_bench", RunBench);
}
