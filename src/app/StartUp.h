#pragma once
// The program's start-up, in its fixed order: networking, the web panes'
// one-time set-up, then the catalogue window until it closes.
#include <functional>

#include "sites/SiteRules.h"
#include "userfiles/Settings.h"

namespace quillmere {

struct StartUpSteps {
  // False when networking cannot be started.
  std::function<bool()> startNetworking;
  std::function<void()> prepareWebPanes;
  // Returns when the catalogue window has closed.
  std::function<void()> runCatalogueWindow;
};

// When networking does not start: the string table's network failure text
// with the exclamation icon, owned by no window, and nothing else runs. Returns the process exit status.
int RunStartUp(const StartUpSteps& steps);

// The program's own steps: libcurl, the pane engine, the catalogue window
// with settings, which must outlive the run.
StartUpSteps ProgramStartUpSteps(const Settings& settings, const RulesFolder& sites = {});

}  // namespace quillmere
