#pragma once
// The About box, dialog 100, run modally over the catalogue window.
#include <wx/dialog.h>
#include <wx/menu.h>

namespace quillmere {

inline constexpr int AboutTemplate = 100;
inline constexpr int AboutCommandId = 16;

// The About command is recognised with its low four bits cleared, so every
// number from 0x10 to 0x1F opens the box.
constexpr bool IsAboutCommand(int id) { return (id & 0xFFF0) == 0x0010; }

// Puts a separator and the About command, with text string 101, at the end of
// menu; with an empty text, neither.
void AddAboutCommand(wxMenu& menu, const wxString& text);

class CAboutDlg : public wxDialog {
 public:
  explicit CAboutDlg(wxWindow* parent = nullptr);

 private:
  void OnCharHook(wxKeyEvent& event);

  wxDECLARE_EVENT_TABLE();
};

}  // namespace quillmere
