#include "windows/AboutBox.h"

#include <wx/xrc/xmlres.h>

#include "ui/DialogKeys.h"
#include "ui/Resources.h"
#include "ui/WorkArea.h"
#include "windows/AboutControls.h"
#include "windows/CatalogueControls.h"

namespace quillmere {

void AddAboutCommand(wxMenu& menu, const wxString& text) {
  if (text.empty()) return;
  menu.AppendSeparator();
  menu.Append(catalogue::AboutCommand, text);
}

AboutBox::AboutBox(wxWindow* parent) {
  wxXmlResource::Get()->LoadDialog(this, parent, wxString::Format("%d", about::Layout));
  SetIcons(ProgramIcons());
  FitWithinWorkArea(*this);
  // The OK button is number 1, not wxID_OK: it still closes the box.
  SetAffirmativeId(about::OkButton);
  FindWindow(about::OkButton)->SetFocus();
  CentreOnParent();
  // Esc and Enter keep their dialog meaning (cancel, the OK button).
  BindDialogKeys(*this, {about::Layout, {}, {}});
}

}  // namespace quillmere
