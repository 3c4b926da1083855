#include "app/Application.h"

#include "app/StartUp.h"
#include "app/StartUpTimes.h"
#include "ui/ChineseTexts.h"
#include "ui/Help.h"
#include "ui/MessageBoxes.h"
#include "ui/ProgramStart.h"
#include "ui/Utf8Text.h"

namespace quillmere {

// The command line was read before the toolkit started; wxApp's own
// parsing would refuse the program's options.
bool Application::OnInit() {
  NoteStartUpPhase("toolkit");
  PrepareForWindows(*this);
  NoteStartUpPhase("resources");
  return true;
}

int Application::OnRun() { return RunStartUp(ProgramStartUpSteps(settings_, sites_)); }

int Application::OnExit() {
  CloseHelp();
  return wxApp::OnExit();
}

bool RefusalApplication::OnInit() {
  TakeProgramNames(*this);
  UseChineseTexts();
  return true;
}

int RefusalApplication::OnRun() {
  ShowMessage(nullptr, Utf8Text(message_), BoxIcon::Exclamation);
  return 2;
}

}  // namespace quillmere
