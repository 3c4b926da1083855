#include "app/AboutDlg.h"

#include <wx/button.h>
#include <wx/xrc/xmlres.h>

#include "app/Help.h"
#include "app/Resources.h"

namespace quillmere {

// clang-format off
wxBEGIN_EVENT_TABLE(CAboutDlg, wxDialog)
  EVT_CHAR_HOOK(CAboutDlg::OnCharHook)
wxEND_EVENT_TABLE()
// clang-format on

void AddAboutCommand(wxMenu& menu, const wxString& text) {
  if (text.empty()) return;
  menu.AppendSeparator();
  menu.Append(AboutCommandId, text);
}

CAboutDlg::CAboutDlg(wxWindow* parent) {
  wxXmlResource::Get()->LoadDialog(this, parent, wxString::Format("%d", AboutTemplate));
  SetIcons(ProgramIcons());
  Fit();
  // The OK button is number 1, not wxID_OK: it still closes the box.
  SetAffirmativeId(1);
  auto* ok = FindWindow(1);
  ok->SetFocus();
  CentreOnParent();
}

void CAboutDlg::OnCharHook(wxKeyEvent& event) {
  if (IsHelpKey(event)) {
    ShowHelpFor(AboutTemplate, this);
    return;
  }
  event.Skip();
}

}  // namespace quillmere
