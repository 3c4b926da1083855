// The program's entry point. The settings and the command line are read
// before the toolkit starts, so that --help, --version and --shelf answer
// without a display and a bad setting is on standard error even when no box
// can be shown.
#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/init.h>

#include "app/Application.h"
#include "app/StartUpSettings.h"
#include "commands/ProgramNames.h"
#include "commands/ShelfListing.h"
#include "site/HostBudget.h"
#include "userfiles/HistoryFile.h"
#include "userfiles/UserFolders.h"

namespace {

// The shelf on standard output; progress on standard error when that is a
// terminal.
int ListShelf(bool refresh, const char* programFile) {
  using namespace quillmere;
  std::filesystem::path libraryFile, oldHistory;
  try {
    libraryFile = DataFolder() / LibraryFileName;
    oldHistory = StateFolder() / HistoryFileName;
  } catch (const UserFolderError& error) {
    std::fprintf(stderr, "Quillmere: %s\n", error.what());
    return 1;
  }
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    std::fprintf(stderr, "Quillmere: 无法初始化网络\n");
    return 1;
  }
  ShelfListingRequest request;
  request.refresh = refresh;
  request.agent = DeriveProgramNames(programFile).applicationName;
  request.progress = refresh && isatty(STDERR_FILENO) ? stderr : nullptr;
  const int status = quillmere::ListShelf(libraryFile, oldHistory, request, stdout);
  curl_global_cleanup();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  using quillmere::StartUpSettings;
  const StartUpSettings choice =
      quillmere::ChooseStartUpSettings(std::vector<std::string>(argv + 1, argv + argc), quillmere::SettingsFilePath());
  // Every background fetch of the run, windows or shelf listing, keeps to
  // the settings' politeness.
  quillmere::HostBudget::Shared().SetLimits(choice.settings.politeness);
  switch (choice.outcome) {
    case StartUpSettings::Outcome::ShowHelp:
    case StartUpSettings::Outcome::ShowVersion:
      std::fputs(choice.text.c_str(), stdout);
      return 0;
    case StartUpSettings::Outcome::ListShelf:
      return ListShelf(choice.refresh, argv[0]);
    case StartUpSettings::Outcome::Refuse:
      std::fprintf(stderr, "Quillmere: %s\n", choice.text.c_str());
      // The box needs a display; without one standard error has said it all.
      if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
        wxApp::SetInstance(new quillmere::RefusalApplication(choice.text));
        wxEntry(argc, argv);
      }
      return 2;
    case StartUpSettings::Outcome::Run:
      break;
  }
  wxApp::SetInstance(new quillmere::Application(choice.settings));
  return wxEntry(argc, argv);
}
