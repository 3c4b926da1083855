// main() of every window test program: wxWidgets is started once for the
// whole program, as the application object would, then the tests run.
#include <cstdio>
#include <stdexcept>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include "adpane/AdPane.h"
#include "ui/Help.h"
#include "ui/ProgramStart.h"
#include "userfiles/HandOff.h"

namespace {

// A failed wx assertion, an unexpected modal dialog included, fails the test
// that caused it instead of stopping the program in a dialog of its own.
void ThrowOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                   const wxString& message) {
  throw std::logic_error(wxString::Format("wx assertion failed at %s:%d in %s(): %s %s", file, line, function,
                                          condition, message)
                             .utf8_string());
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "cannot start wxWidgets: is there a display? (run under xvfb-run -a)\n");
    return 1;
  }
  wxSetAssertHandler(ThrowOnAssert);

  // As the program starts, with the names it would take from this test
  // program's file.
  quillmere::PrepareForWindows(*wxTheApp);
  quillmere::PrepareWebPanes();

  // A hand-off folder of its own, as the program has, gone at the end.
  int result = 0;
  {
    const quillmere::HandOffFolderLease handOff;
    result = RUN_ALL_TESTS();
  }

  quillmere::CloseHelp();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
