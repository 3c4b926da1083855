#include "webpane/WebBrowser2.h"

#include <utility>

#include <wx/sizer.h>

#include "site/Settings.h"
#include "webpane/PaneView.h"

namespace quillmere {
namespace {

NavigationObserver& Observer() {
  static NavigationObserver observer;
  return observer;
}

// The engine is readied here too, so that a window made without the
// program's start-up (the window tests) gets the same panes.
std::unique_ptr<PaneView> MakeView(wxWindow* pane) {
  PrepareWebPanes();
  return CreatePaneView(pane);
}

}  // namespace

CWebBrowser2::CWebBrowser2(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE),
      view_(MakeView(this)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(view_->Window(), 1, wxEXPAND);
  SetSizer(sizer);
}

// The view's window is a child of this panel and goes with it; the view only
// has to stop whatever it still has under way.
CWebBrowser2::~CWebBrowser2() = default;

void CWebBrowser2::Navigate(const std::string& address) {
  if (Observer()) Observer()(GetId(), address);
  view_->Show(address);
}

std::string AdPaneAddress(const char* path) { return std::string(AdBase) + path; }

void PrepareWebPanes() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  PreparePaneViews();
}

void SetNavigationObserver(NavigationObserver observer) { Observer() = std::move(observer); }

}  // namespace quillmere
