#pragma once
// Real processes at the same time, for what two programs do to the same
// files at once. Each child runs body(which, meetTheOthers) and exits with
// its result; meetTheOthers (called at most once) returns when every child
// has reached it, so that all go on together. Forked from a test process
// with no other threads.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace quillmere::testing {

using MeetTheOthers = std::function<void()>;

// The children's exit statuses (-1 for one that did not exit).
inline std::vector<int> RunInProcessesAtOnce(int count, const std::function<int(int, const MeetTheOthers&)>& body) {
  int arrived[2], release[2];
  if (pipe(arrived) != 0 || pipe(release) != 0) return std::vector<int>(static_cast<std::size_t>(count), -1);
  std::vector<pid_t> children;
  for (int which = 0; which < count; ++which) {
    const pid_t child = fork();
    if (child == 0) {
      close(arrived[0]);
      close(release[1]);
      const MeetTheOthers meet = [&] {
        char none;
        // Reading ends when the parent closes its end: all have arrived.
        if (write(arrived[1], "a", 1) != 1 || read(release[0], &none, 1) != 0) _exit(125);
      };
      _exit(body(which, meet));
    }
    children.push_back(child);
  }
  close(arrived[1]);
  close(release[0]);
  // Every child that arrives writes a byte; one that ends first closes its
  // end without one, so the reading ends in any case.
  char byte;
  for (int seen = 0; seen < count && read(arrived[0], &byte, 1) == 1; ++seen) {
  }
  close(release[1]);
  close(arrived[0]);
  std::vector<int> statuses;
  for (const pid_t child : children) {
    int status = 0;
    statuses.push_back(child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  return statuses;
}

}  // namespace quillmere::testing
