#include "ui/Help.h"

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <utility>

#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>

#include "ui/MessageBoxes.h"
#include "ui/Utf8Text.h"
#include "ui/WorkArea.h"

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

// GTK keeps every window of a window group from the mouse and the keyboard
// while a modal window of that group is open. The help window gets a group
// of its own, so that it can be read beside a modal window. The calls are
// looked up in the GTK and GObject the toolkit has loaded, so that the build
// needs no GTK development headers.
void GiveWindowGroupOfItsOwn(wxTopLevelWindow& window) {
  using NewGroup = void* (*)();
  using AddWindow = void (*)(void* group, void* window);
  static const auto calls = [] {
    void* gtk = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_NOLOAD);
    return std::pair(gtk ? reinterpret_cast<NewGroup>(dlsym(gtk, "gtk_window_group_new")) : nullptr,
                     gtk ? reinterpret_cast<AddWindow>(dlsym(gtk, "gtk_window_group_add_window")) : nullptr);
  }();
  if (!calls.first || !calls.second || !window.GetHandle()) return;
  // The group lives as long as a window is in it.
  void* group = calls.first();
  calls.second(group, window.GetHandle());
  using Unref = void (*)(void*);
  if (void* gobject = dlopen("libgobject-2.0.so.0", RTLD_NOW | RTLD_NOLOAD))
    if (auto unref = reinterpret_cast<Unref>(dlsym(gobject, "g_object_unref"))) unref(group);
}

// wxWidgets' own Display() gives the help frame a grab whenever a modal
// window is open, and runs a loop of its own until the help is closed: the
// modal window then takes no key and no click. This controller shows the
// topic without it.
class HelpController : public wxHtmlHelpController {
 public:
  HelpController() : wxHtmlHelpController(wxHF_DEFAULT_STYLE) {}

  bool ShowTopic(int context) {
    const bool opening = !GetFrame();
    CreateHelpWindow();
    wxHtmlHelpFrame* frame = GetFrame();
    if (!frame) return false;
    // Without a window manager a frame opens at 0,0 whatever it asked for,
    // so it is centred once shown.
    if (opening) frame->CentreOnScreen();
    // A help window opened before a modal window was disabled with every
    // other window when that one began.
    frame->Enable();
    return GetHelpWindow()->Display(context);
  }

 protected:
  // The viewer's own first size is too narrow for the pages: its text only
  // wraps where there are blanks, which Chinese text has few of. It opens as
  // large as the pages want, within the screen's work area.
  wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override {
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    GiveWindowGroupOfItsOwn(*frame);
    const wxRect area = WorkAreaOf(*frame);
    const wxSize wanted = frame->FromDIP(wxSize(900, 640));
    frame->SetSize(std::min(wanted.x, area.width), std::min(wanted.y, area.height));
    return frame;
  }
};

// One controller for the program's life, opened on the first request. It
// keeps the book it was initialised with, so a different file gets a fresh
// one.
struct HtmlHelp {
  std::unique_ptr<HelpController> controller;
  wxString file;
};

HtmlHelp& Html() {
  static HtmlHelp help;
  return help;
}

// Initialize returns false with no message when there is no book; the
// topic would then open in an empty frame, so that case must stop here.
bool ShowWithHtmlHelp(const wxString& helpFile, int context) {
  HtmlHelp& help = Html();
  if (!help.controller || help.file != helpFile) {
    auto controller = std::make_unique<HelpController>();
    if (!controller->Initialize(helpFile)) return false;
    help.controller = std::move(controller);
    help.file = helpFile;
  }
  return help.controller->ShowTopic(context);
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
