#include "app/Quillmere.h"

#include <wx/stdpaths.h>

#include "app/Help.h"
#include "app/MessageBoxes.h"
#include "app/ProgramNames.h"
#include "app/Resources.h"
#include "app/StartUp.h"

namespace quillmere {

// No command line is read: wxApp's own parsing would take options.
bool CQuillmereApp::OnInit() {
  const ProgramNames names = DeriveProgramNames(wxStandardPaths::Get().GetExecutablePath().utf8_string());
  SetAppName(wxString::FromUTF8(names.applicationName));
  SetApplicationName(wxString::FromUTF8(names.applicationName));
  SetHelpFilePath(wxString::FromUTF8(names.helpFilePath));
  LoadResources();
  return true;
}

int CQuillmereApp::OnRun() { return RunStartUp(ProgramStartUpSteps()); }

int CQuillmereApp::OnExit() {
  CloseHelp();
  return wxApp::OnExit();
}

}  // namespace quillmere
