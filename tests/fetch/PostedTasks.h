#pragma once
// Stands in for the user-interface thread's event queue: what a test starts
// posts its tasks here from its threads, and the test runs them on its own
// thread when it chooses, as an event loop would. A test waits at most
// TestPatience for what it asserts on, so that a fault fails it rather than
// hanging it.
#include <chrono>

#include "site/TaskQueue.h"

namespace quillmere::test {

using PostedTasks = TaskQueue;

inline constexpr std::chrono::seconds TestPatience{10};

// Runs the tasks posted so far, as one turn of an event loop would, and
// waits for no more: a test that shows nothing arrives first waits for
// whatever could still post to have ended (the server's answer sent, the
// thread joined), then looks at what this ran.
inline void RunPosted(PostedTasks& tasks) { tasks.RunFor(std::chrono::milliseconds(0)); }

}  // namespace quillmere::test
