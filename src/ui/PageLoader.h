#pragma once
// A window's page loads, off the user-interface thread. While a page loads
// the window keeps painting and taking commands; a note over the control the
// page will change names the site's host (and, past about 100 KB, the bytes
// received so far), and the pointer over that window shows it is busy. A new
// load supersedes the one under way, Cancel drops it, and the window's close
// aborts it: none of those is ever delivered.
//
// A failed fetch shows the fetcher's own text (exclamation icon, naming what
// went wrong and where) and then the caller's failure text (no icon) before
// done hears nullopt.
#include <functional>
#include <optional>
#include <string>

#include <wx/stattext.h>
#include <wx/window.h>

#include "commands/ArrivedPage.h"
#include "site/BackgroundFetcher.h"
#include "site/Lifetime.h"

namespace quillmere {

// The second box after most failed fetches.
extern const char* const NetworkFailureMessage;
// The second box after a failed catalogue list load.
extern const char* const ListLoadFailureMessage;

class PageLoader {
 public:
  using PageArrived = std::function<void(std::optional<ArrivedPage> page)>;
  // from: where the page came from, after any redirects.
  using PageArrivedFrom = std::function<void(std::optional<ArrivedPage> page, const std::string& from)>;

  // failureText: the second box's text, UTF-8; agent: the user agent
  // every load is asked as (the session's).
  PageLoader(wxWindow& window, const char* failureText, std::string agent);
  ~PageLoader();

  // over: the control whose content the page will change.
  void Load(const std::string& address, wxWindow& over, PageArrived done);
  void Load(const std::string& address, wxWindow& over, PageArrivedFrom done);
  void Cancel();
  bool Loading() const { return fetcher_.Busy(); }

  // Loads under way in every window of the program, for whoever must wait
  // until all have ended (the window tests, the soak).
  static int UnderWay();

 private:
  void ShowNote(const std::string& address, wxWindow& over);
  void ShowProgress(std::size_t received);
  void EndNote();

  wxWindow& window_;
  const char* failureText_;
  const std::string agent_;
  // The load that may still be delivered: a delivery watches it, so it
  // knows when it was dropped while a box was open, also once this loader
  // is gone.
  Lifetime current_;
  wxStaticText* note_ = nullptr;
  wxString host_;
  bool counted_ = false;
  BackgroundFetcher fetcher_;
};

// Fetches ahead of need: no note, no box, nothing shown. A later Load
// supersedes the one under way. Its loads count among those under way.
class QuietPageLoader {
 public:
  // Every load waits its turn in budget (which outlives the loader) and is
  // asked as agent.
  QuietPageLoader(HostBudget& budget, std::string agent);
  ~QuietPageLoader();
  void Load(const std::string& address, PageLoader::PageArrived done);
  void Cancel();

 private:
  void Uncount();

  const std::string agent_;
  bool counted_ = false;
  BackgroundFetcher fetcher_;
};

// The Post every BackgroundFetcher of the windows uses: the application's
// CallAfter.
Post PostToWindows();

}  // namespace quillmere
