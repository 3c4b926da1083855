#pragma once
// The settings the program starts with, each source overriding the one
// before: the built-in defaults, the settings file, then the command-line
// options --site-base=URL, --ad-base=URL and --search-address=URL. --help
// and --version answer and start nothing; --shelf (with --refresh, the site
// checked first) lists the shelf on standard output instead of opening a
// window; --check-site checks the chosen site and opens no window;
// --export-epub=FILE or --export-txt=FILE with a book's address write that
// book to FILE and open no window.
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CommandLineExport.h"
#include "userfiles/Settings.h"

namespace quillmere {

struct StartUpSettings {
  enum class Outcome { Run, ShowHelp, ShowVersion, Refuse, ListShelf, CheckSite, Export };
  Outcome outcome = Outcome::Run;
  Settings settings;
  // Run, CheckSite, Export: empty. ShowHelp, ShowVersion: the text for standard output.
  // Refuse: the message, in Chinese, naming the file and line or the option.
  std::string text;
  // Refuse, when the command line was not understood: the usage, to follow
  // the message as it is written (lines and all). Empty otherwise.
  std::string usage;
  bool refresh = false;  // ListShelf: check the site first
  bool refreshAll = false;  // with refresh: every book, whatever its schedule
  ExportRequest exportRequest;  // Export only
};

// arguments are the command line without the program name.
StartUpSettings ChooseStartUpSettings(const std::vector<std::string>& arguments,
                                      const std::filesystem::path& settingsFile);

}  // namespace quillmere
