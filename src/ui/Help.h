#pragma once
// The help command: "软件帮助" in the catalogue window's menu, and F1 (no
// Shift, Ctrl or Alt) in any window, open the help book at the topic of the
// window they came from. Each window's topic is numbered after its layout
// (100 the About box, 102 the catalogue window, 132 the reading window),
// offset by 0x20000 as the help book's contents file numbers its pages.
#include <functional>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/window.h>

namespace quillmere {

constexpr int HelpContext(int layoutNumber) { return 0x20000 + layoutNumber; }

// F1 with none of Shift, Ctrl and Alt.
bool IsHelpKey(const wxKeyEvent& key);

// Shows the topic for the window with the given layout number; when the viewer
// cannot start, "启动帮助失败。" with the exclamation icon. Does nothing while
// that message is open.
void ShowHelpFor(int layoutNumber, wxWindow* owner);

// The help file path derived from the program file (see ProgramNames.h).
void SetHelpFilePath(const wxString& path);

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
