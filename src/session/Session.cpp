#include "session/Session.h"

#include "text/MessageText.h"
#include "userfiles/SettingsFile.h"
#include "userfiles/UserFolders.h"

namespace quillmere {

namespace {

// Programs of the user running at once keep to one politeness budget per
// site. Without the folder each keeps its own, which the user hears of.
std::optional<std::filesystem::path> PaceFolderOrSay() {
  try {
    return PreparePaceFolder();
  } catch (const UserFolderError& error) {
    TellOnStandardError(std::string("同时运行的几个程序无法共用访问网站的节奏：") + error.what());
    return std::nullopt;
  }
}

}  // namespace

Session::Session(Post post, const Settings& settings, std::filesystem::path libraryFile,
                 std::filesystem::path oldHistory, std::string agent, Library::Report report,
                 std::filesystem::path settingsFile)
    : post_(std::move(post)), settings_(settings), libraryFile_(std::move(libraryFile)),
      oldHistory_(std::move(oldHistory)), agent_(std::move(agent)), report_(std::move(report)),
      settingsFile_(settingsFile), textSize_(settingsFile, settings.textSize),
      readingLook_(std::move(settingsFile), settings.look), budget_(settings.politeness),
      checkBudget_(settings.checkPoliteness) {}

Session::~Session() {
  exports_.reset();
  download_.reset();
  check_.reset();
  reread_.reset();
  library_.reset();
}

void Session::UseSites(std::vector<SiteRules> rules) {
  sites_ = std::make_unique<SiteList>(BuiltInSite(settings_.siteBase, settings_.searchAddress), std::move(rules));
  catalogueSite_ = nullptr;
}

const SiteList& Session::Sites() {
  if (!sites_) UseSites({});
  return *sites_;
}

const Site& Session::CatalogueSite() {
  if (!catalogueSite_) catalogueSite_ = &Sites().Of(settings_.site);
  return *catalogueSite_;
}

bool Session::ChooseSite(const std::string& key) {
  const Site* site = Sites().Find(key);
  if (!site) return false;
  catalogueSite_ = site;
  if (settingsFile_.empty()) return true;
  if (const std::optional<std::string> problem = StoreSetting(settingsFile_, "Site", key))
    TellOnStandardError("无法记住所选的站点：" + *problem);
  return true;
}

// Every rules site is where it was when its books were last seen, or its
// books move with it; the library does this before anything else asked of
// it. The built-in site's books stay where they are: a --site-base given for
// one run is no move of the site.
Library& Session::TheLibrary() {
  if (!library_) {
    library_ = std::make_unique<Library>(libraryFile_, oldHistory_, post_, report_);
    for (const Site* site : Sites().All())
      if (!site->Key().empty()) library_->MoveSite(site->Key(), site->Base());
  }
  return *library_;
}

// Shared at the first fetch, not at start-up: the pace folder is made
// after the first window has painted.
HostBudget& Session::Budget() {
  if (!budgetReady_) {
    budgetReady_ = true;
    if (const auto folder = PaceFolder()) budget_.ShareAcrossPrograms(*folder);
  }
  return budget_;
}

// The turns of its own in the files of the pace folder: the check's are the
// second set.
HostBudget& Session::CheckBudget() {
  if (!checkBudgetReady_) {
    checkBudgetReady_ = true;
    if (const auto folder = PaceFolder()) checkBudget_.ShareAcrossPrograms(*folder, 1);
  }
  return checkBudget_;
}

// Prepared once for both budgets, so that a folder that cannot be had is
// said once.
const std::optional<std::filesystem::path>& Session::PaceFolder() {
  if (shareBudget_ && !paceFolderTried_) {
    paceFolderTried_ = true;
    paceFolder_ = PaceFolderOrSay();
  }
  return paceFolder_;
}

ShelfCheck& Session::Check() {
  if (!check_) {
    check_ = std::make_unique<ShelfCheck>(post_, CheckBudget(), agent_);
    check_->FollowIndexes([this](const std::string& book, const SiteIndex& index) { Reread().Consider(book, index); });
  }
  return *check_;
}

ShelfDownload& Session::Download() {
  if (!download_)
    download_ = std::make_unique<ShelfDownload>(TheLibrary(), settings_.politeness.connections, Budget(), post_, agent_);
  return *download_;
}

ChapterReread& Session::Reread() {
  if (!reread_) reread_ = std::make_unique<ChapterReread>(TheLibrary(), Budget(), post_, agent_);
  return *reread_;
}

ExportWorker& Session::Exports() {
  if (!exports_) exports_ = std::make_unique<ExportWorker>(libraryFile_, post_);
  return *exports_;
}

}  // namespace quillmere
