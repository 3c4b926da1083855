#pragma once
// The base of a window test: the loopback site is up, every message box is
// recorded instead of shown, and the test runs in a fresh temporary current
// directory, where the hand-off files land.
#include <wx/window.h>
#include <wx/weakref.h>

#include "core/TempDirectory.h"
#include "gui/support/MessageRecorder.h"
#include "gui/support/TestSite.h"
#include "gui/support/WindowDriver.h"

namespace quillmere::testing {

class WindowTest : public InTempDirectory {
 protected:
  // Destroys a window the test made, unless it already went (closed by the
  // test), and lets the toolkit finish with it.
  static void DestroyWindow(wxWindow* window);

  TestSite site_;
  MessageRecorder boxes_;
};

}  // namespace quillmere::testing
