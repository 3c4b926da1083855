#pragma once
// The 阅读设置 dialog: the reading look's controls, each change tried in the
// pane at once through the commands; the run's caller keeps it on OK and
// drops it otherwise (RunReadingLookDialog).
#include <wx/dialog.h>

#include "commands/ReadingLookCommands.h"

class wxChoice;
class wxColourPickerCtrl;
class wxSpinCtrl;
class wxSpinCtrlDouble;
class wxCheckBox;

namespace quillmere {

class ReadingLookDialog : public wxDialog {
 public:
  // Shows what commands show now; commands must outlive the dialog.
  ReadingLookDialog(wxWindow* parent, ReadingLookCommands& commands);

  // The look and the size the controls say.
  ReadingLook Look() const;
  int Points() const;

 private:
  void ShowValues(const ReadingLook& look, int points);
  void Changed();

  ReadingLookCommands& commands_;
  wxChoice* theme_;
  wxColourPickerCtrl *foreground_, *background_;
  wxChoice* font_;
  wxSpinCtrl* size_;
  wxSpinCtrlDouble *lineSpacing_, *paragraphSpacing_;
  wxCheckBox* indent_;
  wxSpinCtrl* pageWidth_;
};

// Runs the dialog modally over parent: every change shown at once, kept on
// 确定, the look before it shown again on 取消 or Esc.
void RunReadingLookDialog(wxWindow* parent, ReadingLookCommands& commands);

}  // namespace quillmere
