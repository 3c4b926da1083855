#include "app/StartUpTimes.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include <wx/app.h>

namespace quillmere {
namespace {

bool Wanted() {
  static const bool wanted = std::getenv("QUILLMERE_FIRST_PAINT") != nullptr;
  return wanted;
}

long long Nanoseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

void NoteStartUpPhase(const char* phase) {
  if (!Wanted()) return;
  std::fprintf(stderr, "quillmere-startup %s %lld %lld\n", phase, Nanoseconds(CLOCK_MONOTONIC),
               Nanoseconds(CLOCK_PROCESS_CPUTIME_ID));
  std::fflush(stderr);
}

// "painted" once the first frame that drew window has been handled (the
// calls queued during it run after it), "panes" at the first idle after
// that: the catalogue window's panes have started their engine by then.
void NoteFirstPaint(wxWindow& window) {
  if (!Wanted()) return;
  auto noted = std::make_shared<bool>(false);
  window.Bind(wxEVT_PAINT, [noted, &window](wxPaintEvent& event) {
    event.Skip();
    if (*noted) return;
    *noted = true;
    window.CallAfter([&window] {
      NoteStartUpPhase("painted");
      auto idled = std::make_shared<bool>(false);
      window.Bind(wxEVT_IDLE, [idled](wxIdleEvent& idle) {
        idle.Skip();
        if (!*idled) NoteStartUpPhase("panes");
        *idled = true;
      });
    });
  });
}

}  // namespace quillmere
