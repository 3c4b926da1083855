#include "cli/CommandLineSession.h"

#include <utility>

namespace quillmere {

CommandLineSession::CommandLineSession(const Settings& settings, std::filesystem::path libraryFile,
                                       std::filesystem::path oldHistory, std::string agent)
    : session_(tasks_.Poster(), settings, std::move(libraryFile), std::move(oldHistory), std::move(agent),
               [this](const std::string&) { libraryFailed_ = true; }) {}

}  // namespace quillmere
