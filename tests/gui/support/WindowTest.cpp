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
  textSize_.emplace(Directory() / "settings.ini", DefaultTextSize);
}

void WindowTest::TearDown() {
  library_.reset();
  InTempDirectory::TearDown();
}

void WindowTest::ReopenLibrary() {
  library_.reset();
  library_.emplace(Directory() / "data" / LibraryFileName, Directory() / "state" / HistoryFileName, PostToWindows(),
                   [](const std::string& text) { ShowMessage(nullptr, Utf8Text(text), BoxIcon::Exclamation); });
}

void WindowTest::SettleLibrary() {
  bool done = false;
  library_->LoadShelf([&done](const std::vector<ShelfBook>&) { done = true; });
  ASSERT_TRUE(WaitFor([&done] { return done; }));
}

void WindowTest::DestroyWindow(wxWindow* window) {
  if (window && !window->IsBeingDeleted()) window->Destroy();
  wxTheApp->ProcessIdle();
}

}  // namespace quillmere::testing
