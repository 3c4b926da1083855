#pragma once
// The About box, run modally over the catalogue window.
#include <wx/dialog.h>
#include <wx/menu.h>

namespace quillmere {

// Puts a separator and the About command at the end of menu; with an empty
// text, neither.
void AddAboutCommand(wxMenu& menu, const wxString& text);

class AboutBox : public wxDialog {
 public:
  explicit AboutBox(wxWindow* parent = nullptr);
};

}  // namespace quillmere
