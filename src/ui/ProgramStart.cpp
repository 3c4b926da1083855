#include "ui/ProgramStart.h"

#include <wx/stdpaths.h>

#include "ui/ChineseTexts.h"
#include "ui/Help.h"
#include "ui/MessageBoxes.h"
#include "ui/Resources.h"
#include "userfiles/ProgramNames.h"

namespace quillmere {

void TakeProgramNames(wxApp& app) {
  const ProgramNames names = DeriveProgramNames(wxStandardPaths::Get().GetExecutablePath().utf8_string());
  app.SetAppName(wxString::FromUTF8(names.applicationName));
  SetApplicationName(wxString::FromUTF8(names.applicationName));
  SetHelpFilePath(wxString::FromUTF8(names.helpFilePath));
}

void PrepareForWindows(wxApp& app) {
  TakeProgramNames(app);
  UseChineseTexts();
  LoadResources();
}

}  // namespace quillmere
