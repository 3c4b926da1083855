#pragma once
// An ad pane. The windows do exactly one thing with a pane: tell it, once, at
// the end of their initialisation, to show an address of the ad server. They
// read nothing back and hear of no failure.
//
// What draws the page is chosen when the build is configured
// (QUILLMERE_WEBPANE): a WebKit view, or a light HTML view whose page is
// fetched off the user-interface thread. Either way Navigate returns at once.
#include <functional>
#include <memory>
#include <string>

#include <wx/panel.h>

namespace quillmere {

class PaneView;

class CWebBrowser2 : public wxPanel {
 public:
  CWebBrowser2(wxWindow* parent, wxWindowID id);
  ~CWebBrowser2() override;

  // Returns at once; the page loads later (or never, with no message).
  void Navigate(const std::string& address);

 private:
  std::unique_ptr<PaneView> view_;
};

// The seven pane addresses: AdBase directly followed by the pane's path.
std::string AdPaneAddress(const char* path);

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
