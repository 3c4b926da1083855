#pragma once
// Drives real windows the way a user would, but synchronously: each action
// has run to its end, handlers and all, and every page load it started has
// ended and been shown, when the call returns. The ...WithoutWaiting forms
// return while the loads are still under way.
#include <stdexcept>
#include <string>

#include <wx/textctrl.h>
#include <wx/window.h>

#include "ui/Controls.h"
#include "ui/ReportList.h"

namespace quillmere::testing {

// A click on the push button id: its wxEVT_BUTTON, handled at once.
void ClickButton(const wxWindow& window, int id);
void ClickButtonWithoutWaiting(const wxWindow& window, int id);

// A menu command of the frame's menu bar, as if chosen.
void ChooseMenuCommand(wxWindow& frame, int id);

// Puts the focus in the edit and replaces its text, as typing would.
void TypeInto(wxTextCtrl& edit, const std::string& utf8);

// A key press as the window sees it before any control: its wxEVT_CHAR_HOOK.
void PressKey(wxWindow& window, int keyCode, int modifiers = wxMOD_NONE);
void PressKeyWithoutWaiting(wxWindow& window, int keyCode, int modifiers = wxMOD_NONE);

// A mouse click on row of a report list, selecting it as the user would:
// the tree view's cursor put on the row, as its click handler does.
void ClickListRow(ReportList& list, long row);
// A double-click in the list's rows: on row, or below the rows when row is
// -1.
void DoubleClickList(ReportList& list, long row = -1);

// A mouse move at client position x, y of window, delivered to it.
void MoveMouseOver(wxWindow& window, int x, int y);

// Lets the toolkit handle what is pending (showing, moving, painting, idle
// work such as laying out a list's new rows).
void LetWindowsSettle();

// Lets the toolkit run until no page load is under way in any window (at
// most a minute), then settles.
void FinishPageLoads();

// Lets the toolkit run until condition holds (at most a minute), then
// settles; whether it held.
bool WaitFor(const std::function<bool()>& condition);

// The screen rectangle of a report list's column headers: the first
// column's header button, across the list.
wxRect ColumnHeadersRect(ReportList& list);

// Input through the X server, as the user's mouse and keyboard give it: what
// a toolkit grab or a disabled window keeps from a window is kept from these
// too, unlike the events the calls above hand to the window directly.
// A click in the middle of control; its window is raised first, as a window
// manager raises a window clicked.
void ClickWithMouse(wxWindow& control);
// Keys for the text (plain ASCII) to whatever window has the keyboard.
void TypeWithKeyboard(const char* text);
// As WaitFor, handling the X server's events meanwhile (input included).
bool WaitForInput(const std::function<bool()>& condition);

// Whether a top-level window has been closed: gone, or waiting to be deleted.
bool IsClosed(const wxWindow* window);

}  // namespace quillmere::testing
