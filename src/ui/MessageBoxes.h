#pragma once
// Every message box of the program goes through ShowMessage, so that the tests
// can see each one (text, caption, icon, owner) without a modal loop.
#include <functional>

#include <wx/string.h>
#include <wx/window.h>

#include "commands/BoxIcon.h"

namespace quillmere {

struct ShownBox {
  wxWindow* owner = nullptr;
  wxString text;
  wxString caption;
  BoxIcon icon = BoxIcon::None;
};

// An OK box with the application name as caption.
void ShowMessage(wxWindow* owner, const wxString& text, BoxIcon icon = BoxIcon::None);

// While a box is open its modal loop runs the program's events, a window's
// close among them; a window must not go while a box it may own is open (the
// toolkit would use it as the box's owner afterwards, and so would the code
// that showed the box). A window closed then waits: after runs once no box
// is open any more, at once when none is.
bool BoxOpen();
void AfterBoxes(std::function<void()> after);

// Replaces the real wxMessageBox; an empty sink restores it.
using MessageBoxSink = std::function<void(const ShownBox&)>;
void SetMessageBoxSink(MessageBoxSink sink);

// The caption of every box and the agent string of every fetch.
void SetApplicationName(const wxString& name);
const wxString& ApplicationName();

}  // namespace quillmere
