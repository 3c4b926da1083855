#include "cli/CommandLineSession.h"

#include <utility>

namespace quillmere {

CommandLineSession::CommandLineSession(std::filesystem::path libraryFile, std::filesystem::path oldHistory,
                                       HostBudget& budget, std::string agent)
    : budget_(budget), agent_(std::move(agent)),
      library_(std::move(libraryFile), std::move(oldHistory), tasks_.Poster(),
               [this](const std::string&) { libraryFailed_ = true; }) {}

ShelfCheck& CommandLineSession::Check() {
  if (!check_) check_.emplace(tasks_.Poster(), agent_);
  return *check_;
}

ShelfDownload& CommandLineSession::Download() {
  if (!download_) download_.emplace(library_, budget_.Limits().connections, budget_, tasks_.Poster(), agent_);
  return *download_;
}

}  // namespace quillmere
