#include "gui/support/WindowTest.h"

#include <wx/app.h>

namespace quillmere::testing {

void WindowTest::SetUp() {
  InTempDirectory::SetUp();
  history_.emplace(Directory() / "state");
  textSize_.emplace(Directory() / "settings.ini", DefaultTextSize);
}

void WindowTest::DestroyWindow(wxWindow* window) {
  if (window && !window->IsBeingDeleted()) window->Destroy();
  wxTheApp->ProcessIdle();
}

}  // namespace quillmere::testing
