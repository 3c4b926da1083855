#include "userfiles/ProgramNames.h"

namespace quillmere {

ProgramNames DeriveProgramNames(std::string_view modulePath) {
  const auto slash = modulePath.find_last_of("\\/:");
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::string_view fileName = modulePath.substr(nameStart);
  const auto dot = fileName.rfind('.');

  ProgramNames names;
  names.applicationName = std::string(fileName.substr(0, dot));
  names.helpFilePath = std::string(modulePath.substr(0, dot == std::string_view::npos ? modulePath.size() : nameStart + dot));
  names.helpFilePath += ".HLP";
  return names;
}

}  // namespace quillmere
