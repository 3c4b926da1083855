#pragma once
// The toolkit's own texts (the buttons of every box, the help viewer's tabs
// and title) in Chinese, whatever the user's locale: the program's own texts
// are all Chinese, and a box that says 确定 beside English buttons reads as
// two programs.
namespace quillmere {

// Call once the toolkit runs (GTK sets the locale from the environment as it
// starts) and before the first window or box.
void UseChineseTexts();

}  // namespace quillmere
