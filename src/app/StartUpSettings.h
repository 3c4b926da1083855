#pragma once
// The settings the program starts with, each source overriding the one
// before: the built-in defaults, the settings file, then the command-line
// options --site-base=URL and --ad-base=URL. --help and --version answer and
// start nothing. --export-epub=FILE or --export-txt=FILE with a book's address
// write that book to FILE and open no window.
#include <filesystem>
#include <string>
#include <vector>

#include "userfiles/Settings.h"

namespace quillmere {

// One book to write to a file from the command line.
struct ExportRequest {
  enum class Format { Epub, Txt };
  Format format = Format::Epub;
  std::filesystem::path file;
  std::string bookAddress;  // http:// or https://, as given
};

struct StartUpSettings {
  enum class Outcome { Run, Export, ShowHelp, ShowVersion, Refuse };
  Outcome outcome = Outcome::Run;
  Settings settings;
  // Run, Export: empty. ShowHelp, ShowVersion: the text for standard output.
  // Refuse: the message, in Chinese, naming the file and line or the option.
  std::string text;
  ExportRequest exportRequest;  // Export only
};

// arguments are the command line without the program name.
StartUpSettings ChooseStartUpSettings(const std::vector<std::string>& arguments,
                                      const std::filesystem::path& settingsFile);

}  // namespace quillmere
