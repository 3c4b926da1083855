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

}  // namespace quillmere::test
