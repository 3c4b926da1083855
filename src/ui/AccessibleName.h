#pragma once
// The name a screen reader reads for a control: the caption beside an edit
// or over a list, which the toolkit does not tie to the control by itself.
#include <wx/string.h>
#include <wx/window.h>

namespace quillmere {

// Gives control that name in the accessibility tree (on GTK, the name of
// its widget's ATK object: the text view of a multi-line edit, the tree
// view of a report list).
void NameForScreenReaders(wxWindow& control, const wxString& name);

}  // namespace quillmere
