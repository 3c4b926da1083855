#pragma once
// The two names the program takes from its own file: the application name
// (caption of every box, agent string of every fetch) and the help file path.
#include <string>
#include <string_view>

namespace quillmere {

struct ProgramNames {
  std::string applicationName;
  std::string helpFilePath;
  bool operator==(const ProgramNames&) const = default;
};

// modulePath is the program file's full path. The application name is the
// text after the last '\\', '/' or ':' with everything from its last '.'
// cut off. The help file path is the whole path with its extension replaced
// by ".HLP"; a dot in a directory name is no extension, so a file name
// without one gets ".HLP" appended.
ProgramNames DeriveProgramNames(std::string_view modulePath);

}  // namespace quillmere
