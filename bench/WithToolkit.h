#pragma once
// The start and end of wxWidgets around a window benchmark: a plain wxApp,
// the toolkit up on the display, the benchmark run, the toolkit shut down.
#include <cstdio>
#include <exception>
#include <functional>

#include <wx/app.h>
#include <wx/init.h>

namespace quillmere::bench {

// Returns bench's status, or 1 when the toolkit cannot start (no display)
// or bench throws; name leads what is printed then.
inline int RunWithToolkit(int argc, char** argv, const char* name, const std::function<int()>& bench) {
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "%s: cannot start wxWidgets: is there a display? (run under xvfb-run -a)\n", name);
    return 1;
  }
  int result = 1;
  try {
    result = bench();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", name, error.what());
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}

}  // namespace quillmere::bench
