#pragma once
// How work done on another thread (a fetcher's, a download's, the library's,
// the export worker's) hands its answer back: the poster runs the task later
// on the thread that owns the answer's receiver. The windows post through
// wxTheApp->CallAfter (PostToWindows), the command line and the tests
// through a TaskQueue. A poster is called from the worker threads.
#include <functional>

namespace quillmere {

using Post = std::function<void(std::function<void()>)>;

}  // namespace quillmere
