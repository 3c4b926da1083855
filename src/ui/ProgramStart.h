#pragma once
// What the program sets up once the toolkit runs and before its first window,
// the same for the program and for the window tests: the names taken from
// the program's file (the caption of every box, the agent of every fetch,
// the help book), the toolkit's own texts in Chinese and the built-in
// resources.
#include <wx/app.h>

namespace quillmere {

// The names alone: enough for a box without any window.
void TakeProgramNames(wxApp& app);

// The names, the toolkit's texts in Chinese, then the resources.
void PrepareForWindows(wxApp& app);

}  // namespace quillmere
