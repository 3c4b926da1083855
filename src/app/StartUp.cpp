#include "app/StartUp.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <wx/app.h>

#include "adpane/AdPane.h"
#include "ui/MessageBoxes.h"
#include "ui/StringTable.h"
#include "ui/Utf8Text.h"
#include "library/Library.h"
#include "ui/PageLoader.h"
#include "userfiles/UserFolders.h"
#include "windows/CatalogueWindow.h"

namespace quillmere {
namespace {

// Where a per-user folder is. Without a home folder there is none; the
// library then lasts as long as the user's session, in a private folder
// under the temporary one, and the reader carries on.
std::filesystem::path FolderOrTemporary(std::filesystem::path (*folder)(), const char* name) {
  try {
    return folder();
  } catch (const UserFolderError& error) {
    std::fprintf(stderr, "Quillmere: %s\n", error.what());
    return std::filesystem::temp_directory_path() / (std::string("quillmere-") + name + "-" + std::to_string(getuid()));
  }
}

}  // namespace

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
    Library library(FolderOrTemporary(DataFolder, "data") / LibraryFileName,
                    FolderOrTemporary(StateFolder, "state") / HistoryFileName, PostToWindows(),
                    [](const std::string& text) { ShowMessage(nullptr, Utf8Text(text), BoxIcon::Exclamation); });
    TextSize textSize(SettingsFilePath(), settings.textSize);
    auto* window = new CatalogueWindow(settings, library, textSize);
    wxTheApp->SetTopWindow(window);
    window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
      if (event.GetWindow() == window) wxTheApp->ExitMainLoop();
      event.Skip();
    });
    window->ShowCentred();
    wxTheApp->MainLoop();
  };
  steps.stopNetworking = [] { curl_global_cleanup(); };
  return steps;
}

}  // namespace quillmere
