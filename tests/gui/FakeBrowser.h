#pragma once
// Stands in for the user's browser on the real road the program takes: while
// it lives, the only browser launcher to be found is an xdg-open of its own
// in front of PATH, which writes every argument it is given, one a line, to
// a file; the desktop's own handlers are hidden so nothing else answers first.
#include <filesystem>
#include <string>
#include <vector>

namespace quillmere::testing {

class FakeBrowser {
 public:
  FakeBrowser();
  ~FakeBrowser();
  FakeBrowser(const FakeBrowser&) = delete;
  FakeBrowser& operator=(const FakeBrowser&) = delete;

  // The arguments handed over so far, in order: one line per launch as long
  // as each address went over as a single argument.
  std::vector<std::string> Opened() const;
  // Lets the toolkit run until count addresses have arrived (the launcher
  // runs as a child process) or a generous limit has passed.
  std::vector<std::string> WaitForOpened(std::size_t count) const;

 private:
  std::filesystem::path directory_;
  std::filesystem::path record_;
  std::vector<std::pair<std::string, std::string>> savedEnvironment_;
};

}  // namespace quillmere::testing
