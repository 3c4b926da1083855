#pragma once
// The application object: takes the application name and the help file path
// from the program file, then runs the start-up with the settings main()
// chose.
#include <wx/app.h>

#include "sites/SiteRules.h"
#include "userfiles/Settings.h"

namespace quillmere {

class Application : public wxApp {
 public:
  // sites: the user's rules sites, and the files refused, which a box names
  // once the catalogue window is up.
  Application(Settings settings, RulesFolder sites) : settings_(std::move(settings)), sites_(std::move(sites)) {}

  bool OnInit() override;
  int OnRun() override;
  int OnExit() override;

 private:
  const Settings settings_;
  const RulesFolder sites_;
};

// Shows a refusal to start (bad settings or options) in a box, once the
// toolkit is up; standard error has had it already.
class RefusalApplication : public wxApp {
 public:
  explicit RefusalApplication(std::string message) : message_(std::move(message)) {}

  bool OnInit() override;
  int OnRun() override;

 private:
  const std::string message_;
};

}  // namespace quillmere
