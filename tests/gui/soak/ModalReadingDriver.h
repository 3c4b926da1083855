#pragma once
// Lets a test drive the reading window the catalogue window runs modally,
// inside the window's own modal loop, as a user would: while it is
// registered, each reading window that is about to run modally is shown as
// usual, and once its modal loop runs the drive function gets it. The window
// is ended when the drive function returns, should it still run. Any other
// modal dialog fails the test and is dismissed without being shown.
#include <functional>

#include <wx/modalhook.h>
#include <wx/weakref.h>

#include "windows/ReadingWindow.h"

namespace quillmere::testing {

class ModalReadingDriver : public wxModalDialogHook {
 public:
  explicit ModalReadingDriver(std::function<void(ReadingWindow&)> drive);

 protected:
  int Enter(wxDialog* dialog) override;

 private:
  void DriveOnceModal(wxWeakRef<ReadingWindow> window);

  std::function<void(ReadingWindow&)> drive_;
};

}  // namespace quillmere::testing
