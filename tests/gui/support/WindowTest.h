#pragma once
// The base of a window test: the loopback site is up, the settings aim the
// windows at it (site and ads alike), every message box is recorded instead
// of shown, and the test runs in a fresh temporary folder, which also holds
// the library (the books on the shelf and the reading history).
#include <optional>

#include <wx/window.h>
#include <wx/weakref.h>

#include "core/TempDirectory.h"
#include "gui/support/MessageRecorder.h"
#include "gui/support/TestSite.h"
#include "gui/support/WindowDriver.h"
#include "library/Library.h"
#include "userfiles/Settings.h"
#include "userfiles/TextSize.h"

namespace quillmere::testing {

class WindowTest : public InTempDirectory {
 protected:
  void SetUp() override;

  void TearDown() override;

  // The library the windows keep, in the test's own folder. Reopening it
  // finishes everything asked of it so far, as a restart would.
  Library& TheLibrary() { return *library_; }
  void ReopenLibrary();
  // Runs the event loop until everything asked of the library so far has
  // been done and answered.
  void SettleLibrary();
  // The chapter text's size, kept in the test folder's settings.ini.
  TextSize& TextSizeSetting() { return *textSize_; }

  // Destroys a window the test made, unless it already went (closed by the
  // test), and lets the toolkit finish with it.
  static void DestroyWindow(wxWindow* window);

  TestSite site_;
  Settings settings_{site_.Base(), site_.Base(), "10000", "author@example.invalid"};
  MessageRecorder boxes_;
  std::optional<Library> library_;
  std::optional<TextSize> textSize_;
};

}  // namespace quillmere::testing
