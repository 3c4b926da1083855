#include "app/StartUp.h"

#include <curl/curl.h>
#include <wx/app.h>

#include "adpane/AdPane.h"
#include "app/StartUpTimes.h"
#include "ui/MessageBoxes.h"
#include "ui/StringTable.h"
#include "ui/Utf8Text.h"
#include "library/Library.h"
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
  steps.stopNetworking();
  return 0;
}

StartUpSteps ProgramStartUpSteps(const Settings& settings) {
  StartUpSteps steps;
  steps.startNetworking = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; };
  steps.prepareWebPanes = [] { PrepareWebPanes(); };
  // The program ends with the catalogue window, even while a help window is
  // still open.
  steps.runCatalogueWindow = [&settings] {
    // main() made sure there are the folders.
    Library library(DataFolder() / LibraryFileName, StateFolder() / HistoryFileName, PostToWindows(),
                    [](const std::string& text) { ShowMessage(nullptr, Utf8Text(text), BoxIcon::Exclamation); });
    TextSize textSize(SettingsFilePath(), settings.textSize);
    auto* window = new CatalogueWindow(settings, library, textSize);
    NoteStartUpPhase("window");
    NoteFirstPaint(*window->Panel());
    wxTheApp->SetTopWindow(window);
    window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
      if (event.GetWindow() == window) wxTheApp->ExitMainLoop();
      event.Skip();
    });
    window->ShowCentred();
    NoteStartUpPhase("shown");
    wxTheApp->MainLoop();
  };
  steps.stopNetworking = [] { curl_global_cleanup(); };
  return steps;
}

}  // namespace quillmere
