#pragma once
// The one wait between two soak commands: the next command starts only once
// the window the last one was given to has finished with it.
#include "gui/support/WindowDriver.h"

namespace quillmere::testing {

// window is the catalogue window or the reading window the command went to.
// Its pages load in the background: the wait lasts until every load has
// ended and been shown (or a minute has passed), then what the toolkit has
// pending (painting, layout, idle work) runs.
template <class Window>
void SettleAfterCommand(const Window& /*window*/) {
  FinishPageLoads();
}

}  // namespace quillmere::testing
