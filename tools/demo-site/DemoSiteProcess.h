#pragma once
// The real quillmere-demo-site program of this build, run as a child process
// on a free port of 127.0.0.1: for the end-to-end test and the benchmarks,
// which want the site exactly as a user starts it.
#include <string>
#include <sys/types.h>
#include <vector>

namespace quillmere::demo {

class DemoSiteProcess {
 public:
  // Starts the program with "--port 0" and the options and waits for its
  // ready line. Throws std::runtime_error when it cannot be started or says
  // nothing in time.
  explicit DemoSiteProcess(std::vector<std::string> options = {});
  ~DemoSiteProcess();  // stops the program if Stop() was not called
  DemoSiteProcess(const DemoSiteProcess&) = delete;
  DemoSiteProcess& operator=(const DemoSiteProcess&) = delete;

  // "http://127.0.0.1:PORT", no trailing slash.
  const std::string& Base() const { return base_; }

  // Sends SIGTERM and waits for the program to end. The exit code, or 128
  // plus the signal's number when a signal ended it; -1 once stopped.
  int Stop();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string base_;
};

}  // namespace quillmere::demo
