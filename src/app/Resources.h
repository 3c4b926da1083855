#pragma once
// The resources built into the program: dialog templates, menu and icon
// (XRC from src/res, compiled in), and the file systems the help book needs.
#include <wx/iconbndl.h>

namespace quillmere {

// Once, before the first window is built.
void LoadResources();

// Icon 128, at 16 and 32 pixels.
wxIconBundle ProgramIcons();

// The menu id of the menu item for a command number of menu 130. The
// numbers (32771, 32772, 57670) lie above the toolkit's highest menu id, so
// each item gets an id of the toolkit's choosing under the name
// "command_<number>".
int MenuItemId(int commandNumber);

}  // namespace quillmere
