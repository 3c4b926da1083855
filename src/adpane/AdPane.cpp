#include "adpane/AdPane.h"

#include <utility>

#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include "adpane/PaneView.h"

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

AdPane::AdPane(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE) {
  SetSizer(new wxBoxSizer(wxVERTICAL));
}

// The view's window is a child of this panel and goes with it; the view only
// has to stop whatever it still has under way.
AdPane::~AdPane() = default;

// The view, and with it the web engine, is made at the first Navigate:
// starting WebKit takes longer than building and painting the whole window,
// so a window that navigates its panes once it has painted shows at once
// and its panes fill a moment later.
void AdPane::Navigate(const std::string& address) {
  if (Observer()) Observer()(GetId(), address);
  if (!view_) {
    view_ = MakeView(this);
    GetSizer()->Add(view_->Window(), 1, wxEXPAND);
    Layout();
  }
  view_->Show(address);
}

AdPanes::AdPanes(wxWindow& layoutPanel, std::span<const AdPanePlace> places) {
  for (const AdPanePlace& place : places) {
    auto* pane = new AdPane(&layoutPanel, place.id);
    wxXmlResource::Get()->AttachUnknownControl(wxString::Format("%d", place.id), pane, &layoutPanel);
    panes_.emplace_back(pane, place.path);
  }
}

void AdPanes::Navigate(const std::string& adBase) {
  for (const auto& [pane, path] : panes_) pane->Navigate(adBase + path);
}

bool IsInsideAdPane(const wxWindow* window) {
  for (; window; window = window->GetParent())
    if (dynamic_cast<const AdPane*>(window)) return true;
  return false;
}

void PrepareWebPanes() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  PreparePaneViews();
}

void SetNavigationObserver(NavigationObserver observer) { Observer() = std::move(observer); }

}  // namespace quillmere
