// The light pane: the page is fetched with the program's own fetcher on a
// thread of its own and shown in a wxHtmlWindow. One process and no browser
// engine; the price is that only the page's text, tables and links are shown
// (no scripts, no style sheets, no images).
//
// An ad server that does not answer must never hold up a window, so nothing
// here waits on the network: each pane has a BackgroundFetcher, whose worker
// fetches and hands the page back through the application's CallAfter. The
// fetcher goes with the pane, aborting its transfer and ending its thread,
// and nothing of a fetch is ever delivered to a pane that is gone.
#include <functional>
#include <string>
#include <utility>

#include <wx/html/htmlwin.h>

#include "adpane/AdPageText.h"
#include "adpane/PaneView.h"
#include "site/BackgroundFetcher.h"
#include "site/WebAddress.h"
#include "ui/MessageBoxes.h"
#include "ui/PageLoader.h"

namespace quillmere {
namespace {

class AdHtmlWindow : public wxHtmlWindow {
 public:
  AdHtmlWindow(wxWindow* parent, std::function<void(const std::string&)> follow)
      : wxHtmlWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO | wxBORDER_NONE),
        follow_(std::move(follow)) {}

  // Nothing is loaded behind the page's back: an image or a frame would be
  // read through wxFileSystem on this thread, and could name a local file.
  wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType, const wxString&, wxString*) const override {
    return wxHTML_BLOCK;
  }

  // A clicked ad opens in the pane, as it would in a browser pane, fetched
  // the same way as the first page.
  void OnLinkClicked(const wxHtmlLinkInfo& link) override {
    const std::string address(link.GetHref().utf8_string());
    if (IsWebAddress(address)) follow_(address);
  }

 private:
  std::function<void(const std::string&)> follow_;
};

class LightPaneView : public PaneView {
 public:
  explicit LightPaneView(wxWindow* pane)
      : html_(new AdHtmlWindow(pane, [this](const std::string& address) { Show(address); })),
        fetcher_(PostToWindows()) {}

  wxWindow* Window() override { return html_; }

  // A newer navigation supersedes the one under way, so only the newest
  // page is ever shown; a failed one leaves the pane as it was, silently.
  void Show(const std::string& address) override {
    fetcher_.Start(address, UserAgent(), [this](FetchResult result) {
      if (result.ok) html_->SetPage(DecodeAdPage(result.pageText));
    });
  }

 private:
  AdHtmlWindow* html_;  // a child of the pane, which outlives this view
  BackgroundFetcher fetcher_;
};

}  // namespace

std::unique_ptr<PaneView> CreatePaneView(wxWindow* pane) { return std::make_unique<LightPaneView>(pane); }

// wxHtmlWindow needs no set-up of its own.
void PreparePaneViews() {}

}  // namespace quillmere
