// The light pane: the page is fetched with the program's own fetcher on a
// thread of its own and shown in a wxHtmlWindow. One process and no browser
// engine; the price is that only the page's text, tables and links are shown
// (no scripts, no style sheets, no images).
//
// An ad server that does not answer must never hold up a window, so nothing
// here waits on the network. The result comes back to the user-interface
// thread through the application's CallAfter; by then the pane may be gone,
// which the shared mailbox tells.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include <wx/app.h>
#include <wx/html/htmlwin.h>

#include "ui/MessageBoxes.h"
#include "site/PageFetcher.h"
#include "adpane/AdPageText.h"
#include "adpane/PaneView.h"
#include "commands/WebAddress.h"

namespace quillmere {
namespace {

// Lives as long as the pane or the last fetch for it, whichever is later.
struct Mailbox {
  std::mutex mutex;
  bool open = true;     // false once the pane is destroyed
  unsigned latest = 0;  // only the newest navigation's page is shown
};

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
      : html_(new AdHtmlWindow(pane, [this](const std::string& address) { Show(address); })) {}

  ~LightPaneView() override {
    std::lock_guard lock(mailbox_->mutex);
    mailbox_->open = false;
  }

  wxWindow* Window() override { return html_; }

  void Show(const std::string& address) override {
    const unsigned navigation = ++mailbox_->latest;
    const std::string agent(ApplicationName().utf8_string());
    std::thread([mailbox = mailbox_, html = html_, navigation, address, agent] {
      FetchResult result = FetchPageText(address, agent);
      if (!result.ok) return;  // the pane stays blank; no message
      // Posting under the lock means the pane (and so the application) is
      // still there when the call is queued.
      std::lock_guard lock(mailbox->mutex);
      if (!mailbox->open) return;
      wxTheApp->CallAfter([mailbox, html, navigation, page = std::move(result.pageText)] {
        if (mailbox->open && mailbox->latest == navigation) html->SetPage(DecodeAdPage(page));
      });
    }).detach();
  }

 private:
  std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();
  AdHtmlWindow* html_;
};

}  // namespace

std::unique_ptr<PaneView> CreatePaneView(wxWindow* pane) { return std::make_unique<LightPaneView>(pane); }

// wxHtmlWindow needs no set-up of its own.
void PreparePaneViews() {}

}  // namespace quillmere
