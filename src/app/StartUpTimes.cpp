#include "app/StartUpTimes.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace quillmere {
namespace {

bool Wanted() {
  static const bool wanted = std::getenv("QUILLMERE_FIRST_PAINT") != nullptr;
  return wanted;
}

}  // namespace

void NoteStartUpPhase(const char* phase) {
  if (!Wanted()) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "quillmere-startup %s %lld\n", phase,
               static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  std::fflush(stderr);
}

// The paint handler runs while the window is drawn; the note is taken there
// and the handler lets the window paint as usual.
void NoteFirstPaint(wxWindow& window) {
  if (!Wanted()) return;
  auto noted = std::make_shared<bool>(false);
  window.Bind(wxEVT_PAINT, [noted](wxPaintEvent& event) {
    if (!*noted) {
      *noted = true;
      NoteStartUpPhase("painted");
    }
    event.Skip();
  });
}

}  // namespace quillmere
