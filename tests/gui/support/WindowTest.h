#pragma once
// The base of a window test: the loopback site is up, the settings aim the
// windows at it (site and ads alike), every message box is recorded instead
// of shown, and the test runs in a fresh temporary folder, which also holds
// the library (the books on the shelf and the reading history).
#include <chrono>
#include <optional>

#include <wx/window.h>
#include <wx/weakref.h>

#include "core/TempDirectory.h"
#include "gui/support/MessageRecorder.h"
#include "gui/support/TestSite.h"
#include "gui/support/WindowDriver.h"
#include "session/Session.h"
#include "userfiles/Settings.h"

namespace quillmere::testing {

class WindowTest : public InTempDirectory {
 protected:
  void SetUp() override;

  void TearDown() override;

  // The session the windows are given, as the program's start makes it,
  // with the library in the test's own folder and the chapter text's size
  // kept in the folder's settings.ini.
  Session& TheSession() { return *session_; }
  Library& TheLibrary() { return session_->TheLibrary(); }
  // A new session, as a restart makes it: the old one finishes everything
  // asked of its library first.
  void ReopenLibrary();
  // Runs the event loop until everything asked of the library so far has
  // been done and answered.
  void SettleLibrary();

  // Destroys a window the test made, unless it already went (closed by the
  // test), and lets the toolkit finish with it.
  static void DestroyWindow(wxWindow* window);

  TestSite site_;
  // The shelf's check without its pause between books, so that a test of
  // several books takes no seconds.
  Settings settings_ = [this] {
    Settings settings{site_.Base(), site_.Base(), "10000", "author@example.invalid"};
    settings.checkPoliteness.pause = std::chrono::milliseconds(0);
    return settings;
  }();
  MessageRecorder boxes_;
  std::optional<Session> session_;
};

}  // namespace quillmere::testing
