#pragma once
// The look of the reading pane as its window changes it: Ctrl+T steps the
// theme, and the 阅读设置 dialog tries a look at once, keeps it on OK and
// puts the kept one back on Cancel. What is kept lives in the session's
// KeptReadingLook and the text size in its TextSize, both written to the
// settings file; the window only draws what it is handed.
#include <functional>

#include "userfiles/KeptReadingLook.h"
#include "userfiles/TextSize.h"

namespace quillmere {

class ReadingLookCommands {
 public:
  // show draws the pane with a look and a text size in points.
  using Show = std::function<void(const ReadingLook& look, int points)>;
  ReadingLookCommands(KeptReadingLook& kept, TextSize& textSize, Show show);

  const ReadingLook& Shown() const { return shown_; }
  int ShownPoints() const { return shownPoints_; }
  // Whether the dialog is open: a look tried and neither kept nor dropped.
  bool Trying() const { return trying_; }

  // Draws the kept look (the window's start).
  void ShowKept();
  // Ctrl+T: day, night, sepia in turn; shown and kept at once.
  void CycleTheme();
  // Ctrl+=, Ctrl+-, Ctrl+0: the text size, clamped, shown and kept.
  void SetTextSize(int points);

  // The dialog: each change shown at once; OK keeps the look tried last,
  // Cancel draws the kept one again.
  void BeginTrying();
  void Try(const ReadingLook& look, int points);
  void KeepTried();
  void DropTried();

 private:
  void Draw(const ReadingLook& look, int points);

  KeptReadingLook& kept_;
  TextSize& textSize_;
  Show show_;
  ReadingLook shown_;
  int shownPoints_;
  bool trying_ = false;
};

}  // namespace quillmere
