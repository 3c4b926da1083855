// The program's entry point. The settings and the command line are read
// before the toolkit starts, so that --help, --version and --check-site answer
// without a display and a bad setting is on standard error even when no box can be
// shown.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/init.h>

#include "app/Application.h"
#include "app/StartUpSettings.h"
#include "app/StartUpTimes.h"
#include "commands/ProgramNames.h"
#include "commands/SiteCheck.h"
#include "userfiles/UserFolders.h"

namespace {

// The agent string of the check's fetches, as the windows' fetches send it:
// the program file's name, past any link to it.
std::string ApplicationName(const char* argv0) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return quillmere::DeriveProgramNames(error ? std::string(argv0) : program.string()).applicationName;
}

}  // namespace

int main(int argc, char** argv) {
  quillmere::NoteStartUpPhase("main");
  using quillmere::StartUpSettings;
  const StartUpSettings choice =
      quillmere::ChooseStartUpSettings(std::vector<std::string>(argv + 1, argv + argc), quillmere::SettingsFilePath());
  switch (choice.outcome) {
    case StartUpSettings::Outcome::ShowHelp:
    case StartUpSettings::Outcome::ShowVersion:
      std::fputs(choice.text.c_str(), stdout);
      return 0;
    case StartUpSettings::Outcome::Refuse:
      std::fprintf(stderr, "Quillmere: %s\n", choice.text.c_str());
      // The box needs a display; without one standard error has said it all.
      if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
        wxApp::SetInstance(new quillmere::RefusalApplication(choice.text));
        wxEntry(argc, argv);
      }
      return 2;
    case StartUpSettings::Outcome::CheckSite: {
      const quillmere::SiteCheckReport report = quillmere::CheckSite(choice.settings.siteBase, ApplicationName(argv[0]));
      std::fputs(quillmere::SiteCheckText(report).c_str(), stdout);
      return report.Passed() ? 0 : 1;
    }
    case StartUpSettings::Outcome::Run:
      break;
  }
  wxApp::SetInstance(new quillmere::Application(choice.settings));
  return wxEntry(argc, argv);
}
