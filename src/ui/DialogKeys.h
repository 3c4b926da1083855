#pragma once
// The keys every window of the program handles alike, before any control
// sees them: F1 (no Shift, Ctrl or Alt) opens the window's help topic; Esc
// stops what the window is loading, and with nothing loading closes it; Enter
// does what the window says. Enter on a push button is left to the button.
#include <functional>

#include <wx/window.h>

namespace quillmere {

struct DialogKeys {
  int helpTopic = 0;  // the window's layout number (see Help.h)
  // Stops every load of the window; false when none was under way.
  std::function<bool()> stopLoading;
  std::function<void()> close;
  // Given the window with the focus; returns whether it took the key. Empty:
  // Enter goes on to the controls.
  std::function<bool(wxWindow* focus)> enter = {};
  // Any other key, the same way.
  std::function<bool(const wxKeyEvent& key, wxWindow* focus)> other = {};
};

// Whether the focus is where typing goes: a text field that can be edited.
bool IsEditableField(const wxWindow* focus);

void BindDialogKeys(wxWindow& window, DialogKeys keys);

}  // namespace quillmere
