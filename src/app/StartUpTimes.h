#pragma once
// How long the start takes, phase by phase, for the start-up benchmark
// (bench/StartUpBench.cpp): with QUILLMERE_FIRST_PAINT set in the
// environment, each phase's end is written to standard error as
//   quillmere-startup PHASE NANOSECONDS CPU-NANOSECONDS
// the first in CLOCK_MONOTONIC time, which the benchmark compares with the
// moment it started the program, the second the processor time the program
// has used so far (all its threads). Without the variable nothing is
// written.
#include <wx/window.h>

namespace quillmere {

void NoteStartUpPhase(const char* phase);

// Notes "painted" when window has first been painted, and "panes" when the
// event loop is next idle after that.
void NoteFirstPaint(wxWindow& window);

}  // namespace quillmere
