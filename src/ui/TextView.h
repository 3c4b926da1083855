#pragma once
// The GTK text view under a multi-line text control, for what wxWidgets does
// not reach.
#include <string_view>

#include <wx/textctrl.h>

typedef struct _GtkTextView GtkTextView;

namespace quillmere {

GtkTextView* TextViewOf(wxTextCtrl& control);

// Sets control's whole text, as ChangeValue does (no text event, not marked
// modified, the caret at the start), from text already in UTF-8: the view
// takes it as it is, where ChangeValue would convert it twice, once into a
// wxString and once back. utf8 must be valid UTF-8.
void ChangeValueUtf8(wxTextCtrl& control, std::string_view utf8);

}  // namespace quillmere
