#pragma once
// What draws a pane's page. Exactly one implementation is built, chosen when
// the build is configured; AdPane knows only this interface.
#include <memory>
#include <string>

#include <wx/window.h>

namespace quillmere {

class PaneView {
 public:
  virtual ~PaneView() = default;
  // The window that shows the page; a child of the pane, owned by it.
  virtual wxWindow* Window() = 0;
  // Starts showing address and returns at once; failures are silent.
  virtual void Show(const std::string& address) = 0;
};

std::unique_ptr<PaneView> CreatePaneView(wxWindow* pane);

// The engine's one-time set-up, before the first view exists.
void PreparePaneViews();

}  // namespace quillmere
