#pragma once
// The settings the program starts with, each source overriding the one
// before: the built-in defaults, the settings file, then the command-line
// options --site-base=URL and --ad-base=URL. --help and --version answer and
// start nothing; --shelf (with --refresh, the site checked first) lists the
// shelf on standard output instead of opening a window.
#include <filesystem>
#include <string>
#include <vector>

#include "userfiles/Settings.h"

namespace quillmere {

struct StartUpSettings {
  enum class Outcome { Run, ShowHelp, ShowVersion, Refuse, ListShelf };
  Outcome outcome = Outcome::Run;
  Settings settings;
  // Run: empty. ShowHelp, ShowVersion: the text for standard output.
  // Refuse: the message, in Chinese, naming the file and line or the option.
  std::string text;
  bool refresh = false;  // ListShelf: check the site first
};

// arguments are the command line without the program name.
StartUpSettings ChooseStartUpSettings(const std::vector<std::string>& arguments,
                                      const std::filesystem::path& settingsFile);

}  // namespace quillmere
