#include "ui/DialogKeys.h"

#include <utility>

#include <wx/button.h>

#include "ui/Help.h"

namespace quillmere {

void BindDialogKeys(wxWindow& window, DialogKeys keys) {
  window.Bind(wxEVT_CHAR_HOOK, [&window, keys = std::move(keys)](wxKeyEvent& event) {
    if (IsHelpKey(event)) {
      ShowHelpFor(keys.helpTopic, &window);
      return;
    }
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE && keys.escape) {
      keys.escape();
      return;
    }
    wxWindow* focus = wxWindow::FindFocus();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && keys.enter && !dynamic_cast<wxButton*>(focus) &&
        keys.enter(focus))
      return;
    event.Skip();
  });
}

}  // namespace quillmere
