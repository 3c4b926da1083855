#pragma once
// The program's start-up, in its fixed order: networking, the web panes'
// one-time set-up, then the catalogue window until it closes.
#include <functional>

namespace quillmere {

struct StartUpSteps {
  // False when networking cannot be started.
  std::function<bool()> startNetworking;
  std::function<void()> prepareWebPanes;
  // Returns when the catalogue window has closed.
  std::function<void()> runCatalogueWindow;
  std::function<void()> stopNetworking;
};

// When networking does not start: string 103 with the exclamation icon, owned
// by no window, and nothing else runs. Returns the process exit status.
int RunStartUp(const StartUpSteps& steps);

// The program's own steps: libcurl, the pane engine, CQuillmereDlg.
StartUpSteps ProgramStartUpSteps();

}  // namespace quillmere
