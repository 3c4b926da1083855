#include "session/Session.h"

#include "text/MessageText.h"
#include "userfiles/UserFolders.h"

namespace quillmere {

// Programs of the user running at once keep to one politeness budget per
// site. Without the folder each keeps its own, which the user hears of.
void ShareBudgetAcrossPrograms(HostBudget& budget) {
  try {
    budget.ShareAcrossPrograms(PreparePaceFolder());
  } catch (const UserFolderError& error) {
    TellOnStandardError(std::string("同时运行的几个程序无法共用访问网站的节奏：") + error.what());
  }
}

Session::Session(Post post, const Settings& settings, std::filesystem::path libraryFile,
                 std::filesystem::path oldHistory, std::string agent, Library::Report report,
                 std::filesystem::path settingsFile)
    : post_(std::move(post)), settings_(settings), libraryFile_(std::move(libraryFile)),
      oldHistory_(std::move(oldHistory)), agent_(std::move(agent)), report_(std::move(report)),
      textSize_(settingsFile, settings.textSize), readingLook_(std::move(settingsFile), settings.look), budget_(settings.politeness) {}

Session::~Session() {
  exports_.reset();
  download_.reset();
  check_.reset();
  library_.reset();
}

Library& Session::TheLibrary() {
  if (!library_) library_ = std::make_unique<Library>(libraryFile_, oldHistory_, post_, report_);
  return *library_;
}

// Shared at the first fetch, not at start-up: the pace folder is made
// after the first window has painted.
HostBudget& Session::Budget() {
  if (!budgetReady_) {
    budgetReady_ = true;
    if (shareBudget_) quillmere::ShareBudgetAcrossPrograms(budget_);
  }
  return budget_;
}

ShelfCheck& Session::Check() {
  if (!check_) check_ = std::make_unique<ShelfCheck>(post_, Budget(), agent_);
  return *check_;
}

ShelfDownload& Session::Download() {
  if (!download_)
    download_ = std::make_unique<ShelfDownload>(TheLibrary(), settings_.politeness.connections, Budget(), post_, agent_);
  return *download_;
}

ExportWorker& Session::Exports() {
  if (!exports_) exports_ = std::make_unique<ExportWorker>(libraryFile_, post_);
  return *exports_;
}

}  // namespace quillmere
