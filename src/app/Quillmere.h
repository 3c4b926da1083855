#pragma once
// The application object: takes the application name and the help file path
// from the program file, then runs the start-up.
#include <wx/app.h>

namespace quillmere {

class CQuillmereApp : public wxApp {
 public:
  bool OnInit() override;
  int OnRun() override;
  int OnExit() override;
};

}  // namespace quillmere
