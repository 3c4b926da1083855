// The program's entry point. The settings and the command line are read
// before the toolkit starts, so that --help and --version answer without a
// display and a bad setting is on standard error even when no box can be
// shown.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/init.h>

#include "app/Application.h"
#include "app/StartUpSettings.h"
#include "userfiles/UserFolders.h"

int main(int argc, char** argv) {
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
    case StartUpSettings::Outcome::Run:
      break;
  }
  wxApp::SetInstance(new quillmere::Application(choice.settings));
  return wxEntry(argc, argv);
}
