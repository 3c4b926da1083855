/*
 * Puts a recording shell script first on PATH for the object's lifetime; the script and the
 * readers share one file, which the script appends to and Opened reads afresh on each call. The
 * constructor saves each environment variable before changing it, and the destructor puts them
 * back.
 */
#include "FakeBrowser.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "gui/support/WindowDriver.h"

namespace quillmere::testing {

FakeBrowser::FakeBrowser() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillmere-browser-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern holds the real name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a directory for the fake browser");
  directory_ = pattern;
  record_ = directory_ / "opened";
  const std::filesystem::path launcher = directory_ / "xdg-open";
  {
    std::ofstream script(launcher);
    script << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << record_.string() << "'\n";
  }
  std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);

  const char* path = std::getenv("PATH");
  // An existing empty directory, because unset XDG variables would fall back to the standard data
  // directories.
  const std::string empty = (directory_ / "no-handlers").string();
  std::filesystem::create_directory(empty);
  for (const auto& [name, value] : {std::pair<std::string, std::string>{"PATH", directory_.string() + ":" + (path ? path : "")},
                                    {"XDG_DATA_HOME", empty},
                                    {"XDG_DATA_DIRS", empty}}) {
    const char* before = std::getenv(name.c_str());
    // Copied before setenv, which may invalidate the pointer; an empty value makes the destructor
    // unset the variable.
    savedEnvironment_.emplace_back(name, before ? before : "");
    setenv(name.c_str(), value.c_str(), 1);
  }
}

FakeBrowser::~FakeBrowser() {
  for (const auto& [name, value] : savedEnvironment_) {
    if (value.empty())
      unsetenv(name.c_str());
    else
      setenv(name.c_str(), value.c_str(), 1);
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

std::vector<std::string> FakeBrowser::Opened() const {
  std::vector<std::string> opened;
  // Until the first launch there is no file, so the loop reads nothing and the list is empty.
  std::ifstream in(record_);
  for (std::string line; std::getline(in, line);) opened.push_back(line);
  return opened;
}

std::vector<std::string> FakeBrowser::WaitForOpened(std::size_t count) const {
  // The result is dropped: after a timeout the list returned may be shorter than count.
  WaitForInput([&] { return Opened().size() >= count; });
  return Opened();
}

}  // namespace quillmere::testing
