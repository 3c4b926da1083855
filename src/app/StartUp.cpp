#include "app/StartUp.h"

#include <wx/app.h>

#include "adpane/AdPane.h"
#include "app/StartUpTimes.h"
#include "ui/MessageBoxes.h"
#include "ui/StringTable.h"
#include "ui/Utf8Text.h"
#include "session/Session.h"
#include "site/Networking.h"
#include "ui/PageLoader.h"
#include "userfiles/UserFolders.h"
#include "windows/CatalogueWindow.h"

namespace quillmere {

int RunStartUp(const StartUpSteps& steps) {
  if (!steps.startNetworking()) {
    const std::string_view text = LoadResourceString(NetworkStartFailureTextId);
    ShowMessage(nullptr, Utf8Text(text), BoxIcon::Exclamation);
    return 1;
  }
  steps.prepareWebPanes();
  steps.runCatalogueWindow();
  return 0;
}

StartUpSteps ProgramStartUpSteps(const Settings& settings, const RulesFolder& sites) {
  StartUpSteps steps;
  steps.startNetworking = [] { return StartNetworking(); };
  steps.prepareWebPanes = [] { PrepareWebPanes(); };
  // The program ends with the catalogue window, even while a help window is
  // still open.
  steps.runCatalogueWindow = [&settings, &sites] {
    // main() made sure there are the folders. The session makes its
    // library, its jobs and the budget's pace folder when first used, after
    // the window has painted.
    Session session(
        PostToWindows(), settings, DataFolder() / LibraryFileName, StateFolder() / HistoryFileName, UserAgent(),
        [](const std::string& text) { ShowMessage(nullptr, Utf8Text(text), BoxIcon::Exclamation); },
        SettingsFilePath());
    session.ShareBudgetAcrossPrograms();
    session.UseSites(sites.sites);
    auto* window = new CatalogueWindow(session);
    NoteStartUpPhase("window");
    NoteFirstPaint(*window->Panel());
    wxTheApp->SetTopWindow(window);
    window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
      if (event.GetWindow() == window) wxTheApp->ExitMainLoop();
      event.Skip();
    });
    window->ShowCentred();
    NoteStartUpPhase("shown");
    // A rules file that was refused costs its site, not the others.
    if (!sites.refused.empty())
      window->CallAfter([window, &sites] {
        std::string text;
        for (const RulesFileError& refused : sites.refused) text += RulesFileErrorText(refused) + "\n";
        ShowMessage(window, Utf8Text(text + "其余的站点照常可用。"), BoxIcon::Exclamation);
      });
    wxTheApp->MainLoop();
  };
  return steps;
}

}  // namespace quillmere
