#pragma once
// The one wait between two soak commands: the next command starts only once
// the window the last one was given to has finished with it.
#include "gui/support/WindowDriver.h"

namespace quillmere::testing {

// window is the catalogue window or the reading window the command went to.
// Its work happens within the command for now, so only what the toolkit
// has pending (painting, layout, idle work) is left to run.
template <class Window>
void SettleAfterCommand(const Window& /*window*/) {
  LetWindowsSettle();
}

}  // namespace quillmere::testing
