#include "ui/DialogKeys.h"

#include <utility>

#include <wx/button.h>
#include <wx/textctrl.h>

#include "ui/Help.h"

namespace quillmere {

void BindDialogKeys(wxWindow& window, DialogKeys keys) {
  window.Bind(wxEVT_CHAR_HOOK, [&window, keys = std::move(keys)](wxKeyEvent& event) {
    if (IsHelpKey(event)) {
      ShowHelpFor(keys.helpTopic, &window);
      return;
    }
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE && keys.close) {
      if (!keys.stopLoading || !keys.stopLoading()) keys.close();
      return;
    }
    wxWindow* focus = wxWindow::FindFocus();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
      if (keys.enter && !dynamic_cast<wxButton*>(focus) && keys.enter(focus)) return;
    } else if (keys.other && keys.other(event, focus)) {
      return;
    }
    event.Skip();
  });
}

bool IsEditableField(const wxWindow* focus) {
  const auto* text = dynamic_cast<const wxTextCtrl*>(focus);
  return text && text->IsEditable();
}

}  // namespace quillmere
