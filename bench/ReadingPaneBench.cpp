// The reading pane with a chapter of a megabyte, at 1,600 x 1,000 pixels: the
// same text control, fill and styling the reading window uses, in a frame of
// its own. Measures the longest gap of the user-interface thread while the
// chapter is filled in and shown, each frame of scrolling through it, a
// change of theme and spacing until painted again (and the gaps of the
// layout the view finishes at idle time), and what the pane adds to the
// resident memory. Prints one table; needs a display (run it under
// xvfb-run -a -s "-screen 0 1920x1080x24").
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "WithToolkit.h"
#include "text/GbkText.h"
#include "ui/PageTextFill.h"
#include "ui/ReadingPaneView.h"

namespace {

using namespace quillmere;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr std::size_t ChapterBytes = std::size_t{1} << 20;
constexpr int ScrollFrames = 200;

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A chapter as the extractor gives it: GBK paragraphs led by two full-width
// blanks, CR LF and a blank line after each.
std::string MegabyteChapter() {
  const std::string paragraph = Utf8ToGbk(
      "　　夜色渐深，山风吹过竹林，沙沙作响。少年背着长剑走在石阶上，抬头望见云海之上的宫殿灯火通明，"
      "心中不由得生出几分向往，又有几分忐忑。他想起临行前师父的叮嘱，握紧了手中的玉佩，一步一步向上走去。\r\n\r\n");
  std::string text;
  while (text.size() + paragraph.size() <= ChapterBytes) text += paragraph;
  return text;
}

// Runs the event loop until done() holds and quiet more has passed, noting
// the longest gap between two ticks of a 5 ms timer.
struct Run {
  Milliseconds until, longestGap;
};
Run RunUntil(const std::function<void()>& start, const std::function<bool()>& done,
             std::chrono::milliseconds quiet = std::chrono::milliseconds(300)) {
  wxGUIEventLoop loop;
  std::optional<Clock::time_point> doneAt;
  Clock::time_point last = Clock::now();
  const Clock::time_point begin = last;
  Milliseconds longest{};
  wxTimer probe;
  probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const Clock::time_point now = Clock::now();
    longest = std::max<Milliseconds>(longest, now - last);
    last = now;
    if (!doneAt && done()) doneAt = now;
    if ((doneAt && now - *doneAt >= quiet) || now - begin > std::chrono::seconds(60)) loop.Exit();
  });
  probe.Start(5);
  start();
  loop.Run();
  probe.Stop();
  return {doneAt ? *doneAt - begin : Milliseconds(-1), longest};
}

void Settle() {
  RunUntil([] {}, [] { return true; }, std::chrono::milliseconds(500));
}

Milliseconds Since(Clock::time_point start) { return Clock::now() - start; }

int RunBench() {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "quillmere_reading_pane_bench", wxPoint(0, 0), wxSize(1600, 1000));
  frame->Show();
  Settle();
  const double before = ResidentMiB();
  auto* pane = new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, frame->GetClientSize(),
                              wxTE_MULTILINE | wxVSCROLL | wxBORDER_SUNKEN);
  wxFont font(wxFontInfo(10).FaceName("WenQuanYi Micro Hei"));
  pane->SetFont(font);
  PageTextFill fill(*pane);
  ReadingPaneView view(*pane, [] {});
  ReadingLook look;
  view.ShowLook(look, 10);
  Settle();
  const double emptyPane = ResidentMiB();

  const std::string chapter = MegabyteChapter();
  bool shown = false;
  const Run filled = RunUntil([&] { fill.Show(chapter, [&] { view.ShowPlace({}); shown = true; }); },
                              [&] { return shown; }, std::chrono::milliseconds(1000));
  Settle();
  const double withChapter = ResidentMiB();

  // Scrolling: three lines a frame, each frame painted before the next.
  std::vector<double> frames;
  for (int k = 0; k < ScrollFrames; ++k) {
    const Clock::time_point start = Clock::now();
    pane->ScrollLines(3);
    pane->Update();
    wxTheApp->ProcessPendingEvents();
    frames.push_back(Since(start).count());
  }
  std::vector<double> pages;
  for (int k = 0; k < 50; ++k) {
    const Clock::time_point start = Clock::now();
    pane->ScrollPages(1);
    pane->Update();
    pages.push_back(Since(start).count());
  }

  // A change of theme and spacing, painted; then the rest of the layout,
  // which the view does at idle time.
  ReadingLook night = look;
  night.theme = ReadingTheme::Night;
  night.lineSpacing = 150;
  night.paragraphSpacing = 50;
  night.indent = 2;
  night.pageWidth = 40;
  Clock::time_point start = Clock::now();
  view.ShowLook(night, 12);
  pane->Update();
  const Milliseconds relaid = Since(start);
  const Run relaidIdle = RunUntil([] {}, [] { return true; }, std::chrono::milliseconds(1500));
  start = Clock::now();
  view.ShowLook(look, 10);
  pane->Update();
  const Milliseconds relaidBack = Since(start);
  const Run relaidBackIdle = RunUntil([] {}, [] { return true; }, std::chrono::milliseconds(1500));
  const Run idle = RunUntil([] {}, [] { return true; }, std::chrono::milliseconds(1000));

  auto percentile = [](std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
  };
  std::printf("reading pane, 1600x1000, chapter of %zu KiB (%zu characters shown)\n", chapter.size() / 1024,
              static_cast<std::size_t>(pane->GetLastPosition()));
  std::printf("| what | figure |\n|---|---:|\n");
  std::printf("| fill and show: until shown | %.1f ms |\n", filled.until.count());
  std::printf("| fill and show: longest UI gap (to 1 s after) | %.1f ms |\n", filled.longestGap.count());
  std::printf("| scroll 3 lines + paint: median / 95th / worst of %d | %.2f / %.2f / %.2f ms |\n", ScrollFrames,
              percentile(frames, 0.5), percentile(frames, 0.95), percentile(frames, 1.0));
  std::printf("| scroll a page + paint: median / worst of 50 | %.2f / %.2f ms |\n", percentile(pages, 0.5),
              percentile(pages, 1.0));
  std::printf("| theme + spacing + width change, painted | %.1f ms |\n", relaid.count());
  std::printf("| then longest UI gap while the view lays out the rest (1.5 s) | %.1f ms |\n",
              relaidIdle.longestGap.count());
  std::printf("| back to the plain look, painted | %.1f ms (longest gap after: %.1f ms) |\n", relaidBack.count(),
              relaidBackIdle.longestGap.count());
  std::printf("| nothing to do: longest gap of the probe alone (1 s) | %.1f ms |\n", idle.longestGap.count());
  std::printf("| resident memory: frame only / empty pane / with the chapter | %.1f / %.1f / %.1f MiB |\n", before,
              emptyPane, withChapter);
  std::printf("| the pane with the chapter adds | %.1f MiB |\n", withChapter - before);
  frame->Destroy();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return quillmere::bench::RunWithToolkit(argc, argv, "quillmere_reading_pane_bench", RunBench);
}
