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
  bool question = false;  // a yes/no box rather than an OK box
};

// An OK box with the application name as caption.
void ShowMessage(wxWindow* owner, const wxString& text, BoxIcon icon = BoxIcon::None);

// A yes/no box with the application name as caption and the question icon;
// true for yes.
bool AskYesNo(wxWindow* owner, const wxString& text);

// Replaces the real wxMessageBox; an empty sink restores it. The sink's
// answer is the answer to a question (true for yes) and unused otherwise.
using MessageBoxSink = std::function<bool(const ShownBox&)>;
void SetMessageBoxSink(MessageBoxSink sink);

// The caption of every box and the agent string of every fetch.
void SetApplicationName(const wxString& name);
const wxString& ApplicationName();

}  // namespace quillmere
