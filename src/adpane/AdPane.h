#pragma once
// An ad pane. The windows do exactly one thing with a pane: tell it, once, at
// the end of their start (the catalogue window: once it has painted), to show
// an address of the ad server. They read nothing back and hear of no failure.
// Until then the pane is an empty place of its size in the layout.
//
// What draws the page is chosen when the build is configured
// (QUILLMERE_WEBPANE): a WebKit view, or a light HTML view whose page is
// fetched off the user-interface thread. Either way Navigate returns at once.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <wx/panel.h>

namespace quillmere {

class PaneView;

class AdPane : public wxPanel {
 public:
  AdPane(wxWindow* parent, wxWindowID id);
  ~AdPane() override;

  // Returns at once; the page loads later (or never, with no message).
  void Navigate(const std::string& address);

 private:
  std::unique_ptr<PaneView> view_;
};

// Where a window's layout holds a pane, and the page of the ad server the
// pane shows.
struct AdPanePlace {
  int id;
  const char* path;
};

// A window's panes: each put in the place its layout keeps for it (an
// "unknown" control of the same name) and later sent to adBase directly
// followed by its path, in the order of the places.
class AdPanes {
 public:
  AdPanes(wxWindow& layoutPanel, std::span<const AdPanePlace> places);
  void Navigate(const std::string& adBase);

 private:
  std::vector<std::pair<AdPane*, const char*>> panes_;
};

// Whether window is a pane or inside one (a pane takes its own keys).
bool IsInsideAdPane(const wxWindow* window);

// Once, before the first window with a pane is created: sets the web engine
// up before it starts (for WebKit: no accelerated compositing, which costs
// memory and shows nothing on these small static pages). Harmless to call
// again; the first pane calls it too.
void PrepareWebPanes();

// Seam for the tests: sees every Navigate (pane id, address) in call order,
// before the pane starts loading. An empty observer removes it.
using NavigationObserver = std::function<void(wxWindowID paneId, const std::string& address)>;
void SetNavigationObserver(NavigationObserver observer);

}  // namespace quillmere
