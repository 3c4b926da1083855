#include "app/Application.h"

#include <wx/stdpaths.h>

#include "app/StartUp.h"
#include "app/StartUpTimes.h"
#include "commands/ProgramNames.h"
#include "ui/Help.h"
#include "ui/MessageBoxes.h"
#include "ui/Resources.h"
#include "ui/Utf8Text.h"

namespace quillmere {
namespace {

void TakeProgramNames(wxApp& app) {
  const ProgramNames names = DeriveProgramNames(wxStandardPaths::Get().GetExecutablePath().utf8_string());
  app.SetAppName(wxString::FromUTF8(names.applicationName));
  SetApplicationName(wxString::FromUTF8(names.applicationName));
  SetHelpFilePath(wxString::FromUTF8(names.helpFilePath));
}

}  // namespace

// The command line was read before the toolkit started; wxApp's own
// parsing would refuse the program's options.
bool Application::OnInit() {
  NoteStartUpPhase("toolkit");
  TakeProgramNames(*this);
  LoadResources();
  NoteStartUpPhase("resources");
  return true;
}

int Application::OnRun() { return RunStartUp(ProgramStartUpSteps(settings_)); }

int Application::OnExit() {
  CloseHelp();
  return wxApp::OnExit();
}

bool RefusalApplication::OnInit() {
  TakeProgramNames(*this);
  return true;
}

int RefusalApplication::OnRun() {
  ShowMessage(nullptr, Utf8Text(message_), BoxIcon::Exclamation);
  return 2;
}

}  // namespace quillmere
