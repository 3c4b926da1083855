#pragma once
// The help command: "软件帮助" in the catalogue window's menu, and F1 (no
// Shift, Ctrl or Alt) in any window, ask the help viewer for the topic of the
// window they came from: context 0x20000 + that window's template number, in
// the help file at the help file path.
#include <functional>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/window.h>

namespace quillmere {

inline constexpr int HelpCommandId = 57670;

constexpr int HelpContext(int templateNumber) { return 0x20000 + templateNumber; }

// F1 with none of Shift, Ctrl and Alt.
bool IsHelpKey(const wxKeyEvent& key);

// Shows the topic for the window built from templateNumber; when the viewer
// cannot start, "启动帮助失败。" with the exclamation icon. Does nothing while
// that message is open.
void ShowHelpFor(int templateNumber, wxWindow* owner);

// The derived help file path (see ProgramNames.h).
void SetHelpFilePath(const wxString& path);
const wxString& HelpFilePath();

// The viewer: given the help file path and a context number, shows the topic
// and says whether it could. The default is wxWidgets' HTML help, which takes
// the book beside the path (Quillmere.HLP -> Quillmere.htb). Tests put their
// own in to see the requests; an empty viewer restores the default.
using HelpViewer = std::function<bool(const wxString& helpFile, int context)>;
void SetHelpViewer(HelpViewer viewer);

// Closes the HTML help window and frees its book; call before the toolkit
// shuts down.
void CloseHelp();

}  // namespace quillmere
