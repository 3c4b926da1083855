#include "ui/PageLoader.h"

#include <map>
#include <utility>

#include <wx/app.h>

#include "site/FetchFailureText.h"
#include "ui/ListStyle.h"
#include "ui/MessageBoxes.h"
#include "ui/Utf8Text.h"

namespace quillmere {
namespace {

// Below this a page arrives too fast for a count of bytes to mean anything.
constexpr std::size_t CountBytesFrom = 100 * 1024;

// Where the note waits between loads: outside any window.
const wxPoint OutOfSight(-10000, -10000);

int& LoadsUnderWay() {
  static int count = 0;
  return count;
}

// A window may have several loads under way at once (the reading window has
// one of each kind): its pointer is busy until the last has ended.
int& LoadsUnderWayIn(const wxWindow& window) {
  static std::map<const wxWindow*, int> counts;
  return counts[&window];
}

}  // namespace

const char* const NetworkFailureMessage = "网络链接错误，请检查您的网络链接有无错误！！！";
const char* const ListLoadFailureMessage = "错误";

Post PostToWindows() {
  return [](std::function<void()> task) { wxTheApp->CallAfter(std::move(task)); };
}

PageLoader::PageLoader(wxWindow& window, const char* failureText, std::string agent)
    : window_(window), failureText_(failureText), agent_(std::move(agent)), fetcher_(PostToWindows()) {}

PageLoader::~PageLoader() {
  if (!counted_) return;
  --LoadsUnderWay();
  --LoadsUnderWayIn(window_);
}

int PageLoader::UnderWay() { return LoadsUnderWay(); }

// Each box runs a modal loop, in which the window may be closed (and its
// loads cancelled) or even destroyed: after each, only the load's own token
// says whether anything of this loader may still be touched.
void PageLoader::Load(const std::string& address, wxWindow& over, PageArrived done) {
  Load(address, over, [done = std::move(done)](std::optional<ArrivedPage> page, const std::string&) {
    done(std::move(page));
  });
}

void PageLoader::Load(const std::string& address, wxWindow& over, PageArrivedFrom done) {
  ShowNote(address, over);
  current_.Renew();
  fetcher_.Start(
      address, agent_,
      current_.Guard([this, load = current_.Watched(), done = std::move(done)](FetchResult result) {
        EndNote();
        if (result.ok) {
          current_.End();
          done(ArrivedPage(std::move(result.pageText), std::move(result.contentType)), result.address);
          return;
        }
        ShowMessage(nullptr, Utf8Text(result.errorText), BoxIcon::Exclamation);
        if (!load.Lasts()) return;
        ShowMessage(&window_, Utf8Text(failureText_));
        if (!load.Lasts()) return;
        current_.End();
        done(std::nullopt, result.address);
      }),
      current_.Guard([this](std::size_t received) { ShowProgress(received); }));
}

void PageLoader::Cancel() {
  current_.End();
  fetcher_.Cancel();
  EndNote();
}

// The note sits over the top of the control the page will change (below a
// list's column headers, which stay readable); the
// window's own pointer, not the whole program's, says it is busy. Showing or
// hiding a control makes GTK lay out and repaint the whole window, ad panes
// and all, which holds the user-interface thread for tens of milliseconds,
// while moving one costs a few: so the note, once made, stays shown and is
// moved out of sight between loads.
void PageLoader::ShowNote(const std::string& address, wxWindow& over) {
  host_ = Utf8Text(ShownHost(address));
  if (!note_) {
    note_ = new wxStaticText(over.GetParent(), wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                             wxST_NO_AUTORESIZE | wxBORDER_SIMPLE);
    note_->SetBackgroundColour(wxColour(255, 255, 225));
  } else if (note_->GetParent() != over.GetParent()) {
    note_->Reparent(over.GetParent());
  }
  const wxRect place = RowsArea(over);
  note_->SetLabel(Utf8Text("正在从 ") + host_ + Utf8Text(" 读取页面……"));
  note_->SetSize(place.x + 2, place.y + 2, place.width - 4, note_->GetBestSize().y + 6);
  note_->Raise();
  window_.SetCursor(wxCursor(wxCURSOR_WAIT));
  if (!counted_) {
    counted_ = true;
    ++LoadsUnderWay();
    ++LoadsUnderWayIn(window_);
  }
}

void PageLoader::ShowProgress(std::size_t received) {
  if (!note_ || received < CountBytesFrom) return;
  note_->SetLabel(Utf8Text("正在从 ") + host_ + Utf8Text(" 读取页面……已收到 ") +
                  wxString::Format("%zu KB", received / 1024));
}

void PageLoader::EndNote() {
  if (note_) note_->Move(OutOfSight);
  if (!counted_) return;
  counted_ = false;
  --LoadsUnderWay();
  if (--LoadsUnderWayIn(window_) == 0) window_.SetCursor(wxNullCursor);
}

// Read-ahead is not what the user asked for this moment: it waits its turn
// in the site's politeness budget with the downloads.
QuietPageLoader::QuietPageLoader(HostBudget& budget, std::string agent)
    : agent_(std::move(agent)), fetcher_(PostToWindows(), &budget) {}

QuietPageLoader::~QuietPageLoader() { Uncount(); }

void QuietPageLoader::Load(const std::string& address, PageLoader::PageArrived done) {
  if (!counted_) {
    counted_ = true;
    ++LoadsUnderWay();
  }
  fetcher_.Start(address, agent_, [this, done = std::move(done)](FetchResult result) {
    Uncount();
    done(result.ok ? std::optional<ArrivedPage>(ArrivedPage(std::move(result.pageText), std::move(result.contentType)))
                   : std::nullopt);
  });
}

void QuietPageLoader::Cancel() {
  fetcher_.Cancel();
  Uncount();
}

void QuietPageLoader::Uncount() {
  if (!counted_) return;
  counted_ = false;
  --LoadsUnderWay();
}

}  // namespace quillmere
