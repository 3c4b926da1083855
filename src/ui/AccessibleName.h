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

// Names control by the caption beside or around it (a static text, a group
// box), read without the colon that ends it.
void NameByCaption(wxWindow& control, const wxWindow& caption);
// Names control by the caption window's child named caption in its layout.
void NameByCaption(wxWindow& control, const wxWindow& window, const char* caption);

}  // namespace quillmere
