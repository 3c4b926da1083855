#pragma once
// Every message box of the program goes through ShowMessage, so that the tests
// can see each one (text, caption, icon, owner) without a modal loop.
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>
#include <wx/window.h>

#include "commands/BoxIcon.h"

namespace quillmere {

struct ShownBox {
  wxWindow* owner = nullptr;
  wxString text;
  wxString caption;
  BoxIcon icon = BoxIcon::None;
  bool question = false;  // a yes/no box (or one with buttons) rather than an OK box
  // The captions of a question's own buttons, the last one cancelling;
  // empty for yes and no.
  std::vector<wxString> buttons;
};

// An OK box with the application name as caption.
void ShowMessage(wxWindow* owner, const wxString& text, BoxIcon icon = BoxIcon::None);

// A yes/no box with the application name as caption and the question icon;
// true for yes.
bool AskYesNo(wxWindow* owner, const wxString& text);

// A question box with the application name as caption, the question icon
// and three buttons captioned first, second and cancel (the default): 0 or 1
// for the first two, 2 for cancel and for a box closed without an answer.
int AskWithButtons(wxWindow* owner, const wxString& text, const wxString& first, const wxString& second,
                   const wxString& cancel);

// While a box is open its modal loop runs the program's events, a window's
// close among them; a window must not go while a box it may own is open (the
// toolkit would use it as the box's owner afterwards, and so would the code
// that showed the box). A window closed then waits: after runs once no box
// is open any more, at once when none is.
bool BoxOpen();
void AfterBoxes(std::function<void()> after);

// Replaces the real wxMessageBox; an empty sink restores it. The sink's
// answer is the answer to a question (non-zero for yes; the button's place
// for a box with buttons) and unused otherwise.
using MessageBoxSink = std::function<int(const ShownBox&)>;
void SetMessageBoxSink(MessageBoxSink sink);

// The caption of every box and, as UTF-8 (UserAgent), the agent string of
// every fetch.
void SetApplicationName(const wxString& name);
const wxString& ApplicationName();
std::string UserAgent();

}  // namespace quillmere
