#include "gui/support/WindowTest.h"

#include <wx/app.h>

#include "gui/support/WindowDriver.h"
#include "ui/MessageBoxes.h"
#include "ui/PageLoader.h"
#include "ui/Utf8Text.h"

namespace quillmere::testing {

void WindowTest::SetUp() {
  InTempDirectory::SetUp();
  ReopenLibrary();
}

void WindowTest::TearDown() {
  session_.reset();
  InTempDirectory::TearDown();
}

void WindowTest::ReopenLibrary() {
  session_.reset();
  session_.emplace(
      PostToWindows(), settings_, Directory() / "data" / LibraryFileName, Directory() / "state" / HistoryFileName,
      UserAgent(), [](const std::string& text) { ShowMessage(nullptr, Utf8Text(text), BoxIcon::Exclamation); },
      Directory() / "settings.ini");
}

void WindowTest::SettleLibrary() {
  bool done = false;
  TheLibrary().LoadShelf([&done](const std::vector<ShelfBook>&) { done = true; });
  ASSERT_TRUE(WaitFor([&done] { return done; }));
}

void WindowTest::DestroyWindow(wxWindow* window) {
  if (window && !window->IsBeingDeleted()) window->Destroy();
  wxTheApp->ProcessIdle();
}

}  // namespace quillmere::testing
