#pragma once
// Every window on the screen whole: within the work area (the screen less
// panels and docks) of the display it is on. Each layout puts its controls
// on one scrolled panel, "panel"; a layout larger than the work area fills it
// and scrolls, so that every control can still be reached.
#include <wx/gdicmn.h>
#include <wx/toplevel.h>

namespace quillmere {

wxRect WorkAreaOf(const wxWindow& window);

// The window's size from its layout, no larger than the work area.
void FitWithinWorkArea(wxTopLevelWindow& window);

// The window moved, if need be, so that it lies inside the work area (its
// top left corner inside, when it is larger).
void KeepInsideWorkArea(wxTopLevelWindow& window);

}  // namespace quillmere
