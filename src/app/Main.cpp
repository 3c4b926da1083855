// The program's entry point. The settings and the command line are read
// before the toolkit starts, so that --help, --version, --shelf, --check-site
// and the exports answer without a display (--help, --version and
// --check-site also without a home folder) and a bad setting is on standard
// error even when no box can be shown.
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/init.h>

#include "app/Application.h"
#include "app/StartUpSettings.h"
#include "app/StartUpTimes.h"
#include "cli/CommandLineExport.h"
#include "cli/CommandLineSession.h"
#include "cli/ShelfListing.h"
#include "cli/RulesSiteCheck.h"
#include "cli/SiteCheck.h"
#include "sites/RulesSite.h"
#include "site/Networking.h"
#include "userfiles/ProgramNames.h"
#include "text/MessageText.h"
#include "userfiles/HandOff.h"
#include "userfiles/HistoryFile.h"
#include "userfiles/UserFolders.h"

namespace {

// What the command-line modes on the library (the shelf, the exports) share:
// the user's library, the network, the run's session on a task queue (its
// budget shared with the user's other programs), and a progress line on
// standard error when that is a terminal. failure: the mode's status when
// these cannot be had.
int RunOnLibrary(const quillmere::Settings& settings, const quillmere::RulesFolder& sites, const char* programFile,
                 int failure, const std::function<int(quillmere::CommandLineSession&, quillmere::ProgressLine)>& mode) {
  using namespace quillmere;
  std::filesystem::path libraryFile, oldHistory;
  try {
    libraryFile = DataFolder() / LibraryFileName;
    oldHistory = StateFolder() / HistoryFileName;
  } catch (const UserFolderError& error) {
    TellOnStandardError(error.what());
    return failure;
  }
  if (!StartNetworking()) {
    TellOnStandardError("无法初始化网络");
    return failure;
  }
  ProgressLine progress;
  if (isatty(STDERR_FILENO)) {
    progress.file = stderr;
    if (winsize size{}; ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0) progress.columns = size.ws_col;
  }
  CommandLineSession session(settings, libraryFile, oldHistory, DeriveProgramNames(programFile).applicationName);
  session.TheSession().ShareBudgetAcrossPrograms();
  session.TheSession().UseSites(sites.sites);
  return mode(session, progress);
}

// The shelf on standard output.
int ListShelf(const quillmere::Settings& settings, const quillmere::RulesFolder& sites, bool refresh, bool refreshAll,
              const char* programFile) {
  using namespace quillmere;
  return RunOnLibrary(settings, sites, programFile, 1, [=](CommandLineSession& session, ProgressLine progress) {
    return ListShelf(session, {refresh, refresh ? progress.file : nullptr, refreshAll, stderr}, stdout);
  });
}

// One book of the shelf to a file.
int ExportBook(const quillmere::Settings& settings, const quillmere::RulesFolder& sites,
               const quillmere::ExportRequest& request, const char* programFile) {
  using namespace quillmere;
  return RunOnLibrary(settings, sites, programFile, 2, [&request](CommandLineSession& session, ProgressLine progress) {
    return ExportFromCommandLine(session, request, progress, stderr);
  });
}

// Status 2, with the reason (and the usage, when given) on standard error
// and, where there is a display, in a box.
int Refuse(const std::string& reason, int argc, char** argv, const std::string& usage = {}) {
  quillmere::TellOnStandardError(reason);
  std::fputs(usage.c_str(), stderr);
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
    wxApp::SetInstance(new quillmere::RefusalApplication(usage.empty() ? reason : reason + "\n" + usage));
    wxEntry(argc, argv);
  }
  return 2;
}

// The user's rules sites, from the sites folder beside the settings file
// (none without a home folder).
quillmere::RulesFolder ReadSites(bool haveFolders) {
  using namespace quillmere;
  if (!haveFolders) return {};
  try {
    return ReadRulesFolder(ConfigFolder() / "sites");
  } catch (const UserFolderError&) {
    return {};
  }
}

// Why the site settings name cannot be read: no such file (missing), or one
// that was refused; nullopt when it can, or when they name the built-in site.
struct SiteProblem {
  std::string text;
  bool missing = false;
};
std::optional<SiteProblem> ChosenSiteProblem(const quillmere::Settings& settings, const quillmere::RulesFolder& sites) {
  using namespace quillmere;
  if (settings.site.empty()) return std::nullopt;
  if (std::any_of(sites.sites.begin(), sites.sites.end(),
                  [&settings](const SiteRules& rules) { return rules.fileName == settings.site; }))
    return std::nullopt;
  const auto refused = std::find_if(sites.refused.begin(), sites.refused.end(), [&settings](const RulesFileError& error) {
    return error.file == settings.site + ".json";
  });
  if (refused != sites.refused.end()) return SiteProblem{RulesFileErrorText(*refused)};
  return SiteProblem{"没有名为" + Quoted(settings.site) + "的站点：站点规则文件放在 $XDG_CONFIG_HOME/quillmere/sites/" +
                         settings.site + ".json",
                     true};
}

// A site check of the site chosen: the built-in one's layout marks, or each
// field of the rules file.
int CheckChosenSite(const quillmere::Settings& settings, const quillmere::RulesFolder& sites, const char* programFile) {
  using namespace quillmere;
  const std::string agent = DeriveProgramNames(programFile).applicationName;
  for (const SiteRules& rules : sites.sites) {
    if (rules.fileName != settings.site) continue;
    const RulesCheckReport report = CheckRulesSite(RulesSite(rules), agent);
    std::fputs(RulesCheckText(report).c_str(), stdout);
    return report.Passed() ? 0 : 1;
  }
  const SiteCheckReport report = CheckSite(settings.siteBase, agent);
  std::fputs(SiteCheckText(report).c_str(), stdout);
  return report.Passed() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  quillmere::NoteStartUpPhase("main");
  // A file-size limit (ulimit -f) would end the program at the first write
  // past it, silently and leaving the export's temporary file; ignored, the
  // write fails with EFBIG and the export says so and cleans up.
  signal(SIGXFSZ, SIG_IGN);
  using quillmere::StartUpSettings;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Without a home folder there is no settings file to read, and the
  // program answers --help and --version all the same (an empty name is no
  // file); anything else is refused below.
  std::optional<std::string> noFolders;
  std::filesystem::path settingsFile;
  try {
    settingsFile = quillmere::SettingsFilePath();
  } catch (const quillmere::UserFolderError& error) {
    noFolders = error.what();
  }
  const StartUpSettings choice = quillmere::ChooseStartUpSettings(arguments, settingsFile);
  switch (choice.outcome) {
    case StartUpSettings::Outcome::ShowHelp:
    case StartUpSettings::Outcome::ShowVersion:
      std::fputs(choice.text.c_str(), stdout);
      return 0;
    case StartUpSettings::Outcome::Refuse:
      return Refuse(choice.text, argc, argv, choice.usage);
    case StartUpSettings::Outcome::CheckSite:
    case StartUpSettings::Outcome::ListShelf:
    case StartUpSettings::Outcome::Export:
    case StartUpSettings::Outcome::Run:
      break;
  }
  quillmere::RulesFolder sites = ReadSites(!noFolders);
  quillmere::Settings settings = choice.settings;
  // The command line does what it was asked of the site chosen, or nothing;
  // the windows open on the built-in site and say why in their box.
  if (const std::optional<SiteProblem> problem = ChosenSiteProblem(settings, sites)) {
    if (choice.outcome != StartUpSettings::Outcome::Run) return Refuse(problem->text, argc, argv);
    quillmere::TellOnStandardError(problem->text);
    if (problem->missing) sites.refused.push_back({settings.site + ".json", {}, "没有这个文件"});
    settings.site.clear();
  }
  if (choice.outcome == StartUpSettings::Outcome::CheckSite) return CheckChosenSite(settings, sites, argv[0]);
  if (noFolders) return Refuse(*noFolders, argc, argv);
  // A window says so in a box once it is up; the command line says it here.
  if (choice.outcome != StartUpSettings::Outcome::Run)
    for (const quillmere::RulesFileError& refused : sites.refused)
      quillmere::TellOnStandardError(quillmere::RulesFileErrorText(refused));
  if (choice.outcome == StartUpSettings::Outcome::ListShelf)
    return ListShelf(settings, sites, choice.refresh, choice.refreshAll, argv[0]);
  if (choice.outcome == StartUpSettings::Outcome::Export)
    return ExportBook(settings, sites, choice.exportRequest, argv[0]);
  std::optional<quillmere::HandOffFolderLease> handOff;
  try {
    quillmere::StateFolder();
    quillmere::DataFolder();
    handOff.emplace();
  } catch (const quillmere::UserFolderError& error) {
    return Refuse(error.what(), argc, argv);
  }
  wxApp::SetInstance(new quillmere::Application(settings, std::move(sites)));
  return wxEntry(argc, argv);
}
