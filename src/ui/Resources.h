#pragma once
// The resources built into the program: the window layouts, the menu bar and
// the icon (XRC from src/res, compiled in), and the file systems the help
// book needs.
#include <wx/iconbndl.h>

namespace quillmere {

// Once, before the first window is built.
void LoadResources();

// The program icon, at 16 and 32 pixels.
wxIconBundle ProgramIcons();

// The menu id of a command of the catalogue window's menu bar, given its
// number. The numbers (32771, 32772, 57670) lie above the toolkit's highest
// menu id, so each item gets an id of the toolkit's choosing under the name
// "command_<number>".
int MenuItemId(int commandNumber);

}  // namespace quillmere
