#include "ui/Help.h"

#include <memory>
#include <utility>

#include <wx/html/helpctrl.h>

#include "ui/MessageBoxes.h"
#include "ui/Utf8Text.h"

namespace quillmere {
namespace {

wxString& HelpPath() {
  static wxString path;
  return path;
}

HelpViewer& Viewer() {
  static HelpViewer viewer;
  return viewer;
}

// One controller for the program's life, opened on the first request. It
// keeps the book it was initialised with, so a different file gets a fresh
// one.
struct HtmlHelp {
  std::unique_ptr<wxHtmlHelpController> controller;
  wxString file;
};

HtmlHelp& Html() {
  static HtmlHelp help;
  return help;
}

// Initialize returns false with no message when there is no book; Display
// would then open an empty frame, so that case must stop here.
bool ShowWithHtmlHelp(const wxString& helpFile, int context) {
  HtmlHelp& help = Html();
  if (!help.controller || help.file != helpFile) {
    auto controller = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE);
    if (!controller->Initialize(helpFile)) return false;
    help.controller = std::move(controller);
    help.file = helpFile;
  }
  const bool opened = !help.controller->GetFrame();
  if (!help.controller->Display(context)) return false;
  // The viewer's own first size is too narrow for the pages: its text only
  // wraps where there are blanks, which Chinese text has few of.
  if (wxFrame* frame = help.controller->GetFrame(); frame && opened) {
    frame->SetSize(frame->FromDIP(wxSize(900, 640)));
    frame->CentreOnScreen();
  }
  return true;
}

}  // namespace

bool IsHelpKey(const wxKeyEvent& key) {
  return key.GetKeyCode() == WXK_F1 && !key.ShiftDown() && !key.ControlDown() && !key.AltDown();
}

void ShowHelpFor(int layoutNumber, wxWindow* owner) {
  static bool reporting = false;
  if (reporting) return;
  const HelpViewer& viewer = Viewer();
  const int context = HelpContext(layoutNumber);
  const bool shown = viewer ? viewer(HelpPath(), context) : ShowWithHtmlHelp(HelpPath(), context);
  if (shown) return;
  struct Reporting {
    Reporting() { reporting = true; }
    ~Reporting() { reporting = false; }
  } whileOpen;
  ShowMessage(owner, Utf8Text("启动帮助失败。"), BoxIcon::Exclamation);
}

void SetHelpFilePath(const wxString& path) { HelpPath() = path; }

void SetHelpViewer(HelpViewer viewer) { Viewer() = std::move(viewer); }

void CloseHelp() {
  HtmlHelp& help = Html();
  if (help.controller) help.controller->Quit();
  help.controller.reset();
  help.file.clear();
}

}  // namespace quillmere
