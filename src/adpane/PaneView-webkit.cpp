// The WebKit pane: a WebKitGTK view, the real browser engine the ad pages
// were made for. A page that cannot be loaded shows WebKit's own error page;
// the program hears nothing of it.
//
// Why not wxWebView: it makes every view with webkit_web_view_new(), and
// WebKit gives each such view a web process of its own. Seven panes were
// then nine processes and about 380 MB of proportional memory even with
// compositing off. WebKit shares one web process among views created as
// "related" to one view, which wxWebView cannot ask for, so the panes make
// their views themselves, all related to one hidden anchor view, and host
// them in a wxNativeWindow: three processes (program, network, web) for all
// seven panes.
//
// The few WebKit calls are looked up at run time in the library that the
// wxWidgets web view component already brings, so the build needs no WebKit
// development headers.
#include <dlfcn.h>

#include <cstdlib>

#include <wx/nativewin.h>
#include <wx/panel.h>

#include "adpane/PaneView.h"

namespace quillmere {
namespace {

struct WebKitApi {
  GtkWidget* (*newView)() = nullptr;
  GtkWidget* (*newRelatedView)(GtkWidget* related) = nullptr;
  void (*loadUri)(GtkWidget* view, const char* uri) = nullptr;
  void* (*refSink)(void* object) = nullptr;
  GtkWidget* anchor = nullptr;  // never shown, never freed: the shared web process hangs on it

  bool Usable() const { return anchor != nullptr; }
};

template <typename Function>
void LookUp(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
}

const WebKitApi& Api() {
  static const WebKitApi api = [] {
    WebKitApi found;
    void* webkit = dlopen("libwebkit2gtk-4.0.so.37", RTLD_NOW | RTLD_GLOBAL);
    void* gobject = dlopen("libgobject-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!webkit || !gobject) return found;
    LookUp(webkit, "webkit_web_view_new", found.newView);
    LookUp(webkit, "webkit_web_view_new_with_related_view", found.newRelatedView);
    LookUp(webkit, "webkit_web_view_load_uri", found.loadUri);
    LookUp(gobject, "g_object_ref_sink", found.refSink);
    if (found.newView && found.newRelatedView && found.loadUri && found.refSink)
      found.anchor = static_cast<GtkWidget*>(found.refSink(found.newView()));
    return found;
  }();
  return api;
}

class WebKitPaneView : public PaneView {
 public:
  explicit WebKitPaneView(wxWindow* pane) {
    if (Api().Usable()) {
      view_ = Api().newRelatedView(Api().anchor);
      window_ = new wxNativeWindow(pane, wxID_ANY, view_);
    } else {
      // No WebKit on this machine: the pane stays blank, like a page that
      // could not be loaded.
      window_ = new wxPanel(pane);
    }
  }

  wxWindow* Window() override { return window_; }

  void Show(const std::string& address) override {
    if (view_) Api().loadUri(view_, address.c_str());
  }

 private:
  GtkWidget* view_ = nullptr;
  wxWindow* window_ = nullptr;
};

}  // namespace

std::unique_ptr<PaneView> CreatePaneView(wxWindow* pane) { return std::make_unique<WebKitPaneView>(pane); }

void PreparePaneViews() {
  // Without accelerated compositing the web process paints in software and
  // keeps no layer backing: about 120 MB less for the seven panes, with no
  // visible change on small static pages. Left alone if the user has set it
  // either way. It must be set before the web process starts.
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
}

}  // namespace quillmere
