// How long the user-interface thread is kept from its event loop while the
// real windows load the demo site's biggest pages. For each page, from the
// click until the page is shown: the longest gap between the ticks of a 5 ms
// timer (what a user would feel as a frozen window) and the whole time,
// beside the plain fetch and parse of the same page on one thread, without a
// window. Prints one table; needs a display (run it under xvfb-run -a).
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "DemoSite.h"
#include "DemoSiteProcess.h"
#include "PageBuilders.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "WithToolkit.h"
#include "adpane/AdPane.h"
#include "userfiles/HandOff.h"
#include "pages/BookPage.h"
#include "pages/CataloguePage.h"
#include "pages/ChapterText.h"
#include "text/GbkText.h"
#include "site/PageFetcher.h"
#include "ui/MessageBoxes.h"
#include "ui/Resources.h"
#include "session/Session.h"
#include "ui/PageLoader.h"
#include "windows/CatalogueControls.h"
#include "windows/CatalogueWindow.h"
#include "windows/ChapterList.h"
#include "windows/ReadingControls.h"
#include "windows/ReadingWindow.h"

namespace {

using namespace quillmere;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr const char* Agent = "quillmere_ui_stall_bench";
constexpr int Runs = 5;
constexpr auto ProbeInterval = std::chrono::milliseconds(5);
// After the page is shown the probe runs on this long, so that the work the
// toolkit leaves for later (laying out new rows, painting) is in the gap.
constexpr auto AfterShown = std::chrono::milliseconds(200);
constexpr auto GiveUp = std::chrono::seconds(60);
constexpr double StallLimitMs = 50;

// A timer on the user-interface thread that notes the longest time between
// two of its ticks, and asks after each tick whether to go on.
class GapProbe : public wxTimer {
 public:
  explicit GapProbe(std::function<bool(Clock::time_point)> goOn) : goOn_(std::move(goOn)) {}
  void Reset(Clock::time_point from) {
    last_ = from;
    longest_ = {};
  }
  Milliseconds Longest() const { return longest_; }
  void Notify() override {
    const Clock::time_point now = Clock::now();
    longest_ = std::max<Milliseconds>(longest_, now - last_);
    last_ = now;
    if (!goOn_(now)) Stop();
  }

 private:
  std::function<bool(Clock::time_point)> goOn_;
  Clock::time_point last_;
  Milliseconds longest_{};
};

struct Measured {
  Milliseconds total;   // click to shown
  Milliseconds longestGap;
};

// Clicks, then runs the toolkit's own event loop until shown() holds and
// AfterShown more has passed.
Measured ClickUntilShown(const std::function<void()>& click, const std::function<bool()>& shown) {
  wxGUIEventLoop loop;
  std::optional<Clock::time_point> shownAt;
  const Clock::time_point start = Clock::now();
  GapProbe probe([&](Clock::time_point now) {
    if (!shownAt && shown()) shownAt = now;
    const bool done = (shownAt && now - *shownAt >= AfterShown) || now - start > GiveUp;
    if (done) loop.Exit();
    return !done;
  });
  probe.Reset(start);
  probe.Start(static_cast<int>(ProbeInterval.count()));
  click();
  loop.Run();
  if (!shownAt) throw std::runtime_error("the page was not shown within a minute");
  return {*shownAt - start, probe.Longest()};
}

// The user-interface thread with nothing to do: what the probe sees of the
// machine and the toolkit alone.
Milliseconds IdleGap() {
  const Clock::time_point start = Clock::now();
  return ClickUntilShown([] {}, [start] { return Clock::now() - start > std::chrono::seconds(1); }).longestGap;
}

void Click(wxWindow& window, int id) {
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(window.FindWindow(id));
  window.FindWindow(id)->ProcessWindowEvent(event);
}

// Selects row as the mouse would and double-clicks the list.
void OpenChapterRow(ChapterListCtrl& list, int row) {
  list.SelectRow(row);
  wxDataViewEvent selected(wxEVT_DATAVIEW_SELECTION_CHANGED, &list, list.GetSelection());
  list.GetEventHandler()->ProcessEvent(selected);
  wxMouseEvent doubleClick(wxEVT_LEFT_DCLICK);
  doubleClick.SetEventObject(&list);
  list.GetEventHandler()->ProcessEvent(doubleClick);
}

void WaitForLoads(const std::function<bool()>& loading) {
  ClickUntilShown([] {}, [&] { return !loading(); });
}

// Lets a new window finish its start (ad panes and all) before a click.
void Settle() {
  const Clock::time_point start = Clock::now();
  ClickUntilShown([] {}, [start] { return Clock::now() - start > std::chrono::seconds(1); });
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One line of the table.
struct Line {
  std::string page;
  std::vector<double> plainMs, totalMs, gapMs;
};

// Fetches and parses as the windows do, on this thread and without one;
// milliseconds.
double Plain(const std::function<void(PageFetcher&)>& fetchAndParse) {
  PageFetcher fetcher;
  fetchAndParse(fetcher);  // the connection is open before the clock starts, as the window's is
  const Clock::time_point start = Clock::now();
  fetchAndParse(fetcher);
  return Milliseconds(Clock::now() - start).count();
}

std::string Fetched(PageFetcher& fetcher, const std::string& address) {
  FetchResult result = fetcher.Fetch(address, Agent);
  if (!result.ok) throw std::runtime_error(result.errorText);
  return std::move(result.pageText);
}

// The demo site's pages, one chapter of them replaced by a page of about
// 1 MiB that the site's own page builder makes: the site has no chapter of
// that size. Served from this process, uncompressed, on a free port of
// 127.0.0.1.
class BigChapterSite {
 public:
  explicit BigChapterSite(std::string bigChapterTarget) : bigTarget_(std::move(bigChapterTarget)) {
    // As the demo site does: without TCP_NODELAY a kept-alive connection
    // waits for a delayed acknowledgement on every page.
    server_.set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });
    const int port = server_.bind_to_any_port("127.0.0.1");
    if (port <= 0) throw std::runtime_error("cannot listen on 127.0.0.1");
    base_ = "http://127.0.0.1:" + std::to_string(port);
    bigPage_ = demo::MakeChapterPage(base_, std::size_t{1} << 20);
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      auto body = std::make_shared<std::string>(bigPage_);
      std::string contentType = "text/html; charset=gbk";
      if (request.target != bigTarget_) {
        demo::DemoPage page = demo::RenderDemoPage(request.target, base_);
        response.status = page.status;
        *body = std::move(page.body);
        contentType = std::move(page.contentType);
      }
      // Through a provider of known length, which httplib sends as it is:
      // a body set directly it would compress with brotli at its slowest.
      response.set_content_provider(body->size(), contentType,
                                    [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      return sink.write(body->data() + offset,
                                                        std::min(length, body->size() - offset));
                                    });
    });
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~BigChapterSite() {
    server_.stop();
    thread_.join();
  }
  const std::string& Base() const { return base_; }
  std::size_t BigPageBytes() const { return bigPage_.size(); }

 private:
  std::string bigTarget_;
  std::string base_;
  std::string bigPage_;
  httplib::Server server_;
  std::thread thread_;
};

void HandOff(const demo::Book& book, const std::string& base) {
  WriteHandOffFiles({Utf8ToGbk(book.title), Utf8ToGbk(demo::LatestChapter(book)), Utf8ToGbk(book.author),
                     Utf8ToGbk(book.updateTime), base + demo::BookPath(book.id)});
}

// The chapter of book with the most text, and its size in GBK bytes.
std::pair<int, std::size_t> LargestChapter(const demo::Book& book) {
  std::pair<int, std::size_t> largest{1, 0};
  for (int chapter = 1; chapter <= book.chapterCount; ++chapter) {
    std::size_t bytes = 0;
    for (const std::string& paragraph : demo::ChapterParagraphs(book, chapter)) bytes += paragraph.size() * 2 / 3;
    if (bytes > largest.second) largest = {chapter, bytes};
  }
  return largest;
}

// What the windows remember between runs, kept in a scratch folder of the
// benchmark's own so that no run touches the user's library or settings.
struct RememberedState {
  explicit RememberedState(const Settings& settings)
      : session(quillmere::PostToWindows(), settings, folder / "data" / quillmere::LibraryFileName,
                folder / "state" / "history", quillmere::UserAgent(), [](const std::string&) {},
                folder / "settings.ini") {}

  std::filesystem::path folder = MakeScratchFolder();
  quillmere::Session session;

  static std::filesystem::path MakeScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmere-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    return pattern;
  }
};

// settings: those of the first call, which outlive the benchmark's runs.
quillmere::Session& Remembered(const Settings& settings) {
  static RememberedState state(settings);
  return state.session;
}

Line ListPageLine(const Settings& settings) {
  const demo::Category& category = *demo::FindCategory(1);
  const int last = demo::LastPage(category);
  Line row{"catalogue list, category 1, page " + std::to_string(last), {}, {}, {}};
  auto* window = new CatalogueWindow(Remembered(settings));
  window->ShowCentred();
  Settle();
  Click(*window, catalogue::CategoryButtons[0]);
  WaitForLoads([window] { return window->Loading(); });
  const std::string address = settings.siteBase + demo::ListPath(category, last);
  for (int run = 0; run <= Runs; ++run) {
    const Measured measured = ClickUntilShown([window] { Click(*window, catalogue::LastPageButton); },
                                              [window] { return !window->Loading(); });
    if (window->Commands().Page() != last) throw std::runtime_error("the last list page did not load");
    if (run == 0) continue;  // the first run warms the connection and the list up
    row.totalMs.push_back(measured.total.count());
    row.gapMs.push_back(measured.longestGap.count());
    row.plainMs.push_back(Plain([&](PageFetcher& fetcher) { ParseCataloguePage(Fetched(fetcher, address)); }));
  }
  window->Destroy();
  wxTheApp->ProcessIdle();
  return row;
}

// 查看目录 in a fresh window each run: the book page, then the index.
Line IndexLine(const Settings& settings, const demo::Book& book) {
  Line row{"chapter index, " + std::to_string(book.chapterCount) + " chapters (book page + index)", {}, {}, {}};
  HandOff(book, settings.siteBase);
  const std::string bookAddress = settings.siteBase + demo::BookPath(book.id);
  for (int run = 0; run <= Runs; ++run) {
    auto* window = new ReadingWindow(Remembered(settings));
    window->Show();
    Settle();
    const Measured measured = ClickUntilShown(
        [window] { Click(*window, reading::ViewIndexButton); },
        [window, &book] { return !window->Loading() && window->ChapterList()->GetItemCount() == book.chapterCount; });
    window->Destroy();
    wxTheApp->ProcessIdle();
    if (run == 0) continue;
    row.totalMs.push_back(measured.total.count());
    row.gapMs.push_back(measured.longestGap.count());
    row.plainMs.push_back(Plain([&](PageFetcher& fetcher) {
      const std::optional<std::string> index = FindIndexAddress(Fetched(fetcher, bookAddress));
      if (!index) throw std::runtime_error("the book page has no index address");
      ParseChapterIndex(*index, Fetched(fetcher, *index));
    }));
  }
  return row;
}

// A double-click on chapter's row, with the index already listed.
Line ChapterLine(const Settings& settings, const demo::Book& book, int chapter, const std::string& page) {
  Line row{page, {}, {}, {}};
  HandOff(book, settings.siteBase);
  auto* window = new ReadingWindow(Remembered(settings));
  window->Show();
  Settle();
  Click(*window, reading::ViewIndexButton);
  WaitForLoads([window] { return window->Loading(); });
  const std::string address = settings.siteBase + demo::BookDirectory(book.id) + demo::ChapterFileName(chapter);
  // The text is set whole once it is decoded: the pane is emptied before
  // each run, and any text in it then is the chapter.
  auto* pane = dynamic_cast<wxTextCtrl*>(window->FindWindow(reading::ReadingPane));
  for (int run = 0; run <= Runs; ++run) {
    pane->ChangeValue(wxString());
    const Measured measured = ClickUntilShown([window, chapter] { OpenChapterRow(*window->ChapterList(), chapter - 1); },
                                              [window, pane, chapter] {
                                                return !window->Loading() &&
                                                       window->Commands().CurrentChapter() == chapter - 1 &&
                                                       pane->GetLastPosition() > 0;
                                              });
    if (run == 0) continue;
    row.totalMs.push_back(measured.total.count());
    row.gapMs.push_back(measured.longestGap.count());
    row.plainMs.push_back(Plain([&](PageFetcher& fetcher) { ExtractChapterText(Fetched(fetcher, address)); }));
  }
  window->Destroy();
  wxTheApp->ProcessIdle();
  return row;
}

void PrintTable(const std::vector<Line>& rows, double idleGap) {
  std::printf("\nUser-interface stalls while the windows load (median of %d runs after a warm-up; ms)\n\n", Runs);
  std::printf("| page | fetch+parse alone | click to shown | shown / alone | longest UI gap (median, worst) |\n");
  std::printf("|---|---:|---:|---:|---:|\n");
  bool stalled = false;
  for (const Line& row : rows) {
    const double plain = Median(row.plainMs), total = Median(row.totalMs);
    const double worst = *std::max_element(row.gapMs.begin(), row.gapMs.end());
    stalled = stalled || worst > StallLimitMs;
    std::printf("| %s | %.1f | %.1f | %.2f | %.1f, %.1f |\n", row.page.c_str(), plain, total,
                plain > 0 ? total / plain : 0.0, Median(row.gapMs), worst);
  }
  std::printf("| (nothing loading: the probe alone, 1 s) | | | | %.1f |\n", idleGap);
  std::printf("\nLongest gap of the user-interface thread: %s %.0f ms.\n", stalled ? "OVER" : "all within",
              StallLimitMs);
}

int RunBench() {
  SetApplicationName(Agent);
  LoadResources();
  PrepareWebPanes();
  // A failed fetch would open a box and wait for someone to close it.
  int boxes = 0;
  SetMessageBoxSink([&boxes](const ShownBox& box) {
    ++boxes;
    std::fprintf(stderr, "box: %s\n", box.text.utf8_string().c_str());
    return false;
  });
  // The hand-off files go into a folder of the bench's own.
  std::string folder = (std::filesystem::temp_directory_path() / "quillmere-stall-XXXXXX").string();
  if (!mkdtemp(folder.data())) throw std::runtime_error("cannot make a temporary folder");
  setenv("QUILLMERE_HANDOFF_DIR", folder.c_str(), 1);

  demo::DemoSiteProcess site;
  const Settings settings{site.Base(), site.Base(), "10000", "author@example.invalid"};
  const demo::Book many = demo::BookOf(*demo::FindCategory(1), static_cast<int>(demo::Awkward::ManyChapters));
  const auto [largest, largestBytes] = LargestChapter(many);

  BigChapterSite bigSite(demo::BookDirectory(many.id) + demo::ChapterFileName(1));
  const Settings bigSettings{bigSite.Base(), bigSite.Base(), "10000", "author@example.invalid"};

  std::vector<Line> rows;
  rows.push_back(ListPageLine(settings));
  rows.push_back(IndexLine(settings, many));
  rows.push_back(ChapterLine(settings, many, largest,
                            "largest demo-site chapter (no. " + std::to_string(largest) + ", ~" +
                                std::to_string(largestBytes / 1024) + " KiB of text)"));
  rows.push_back(ChapterLine(bigSettings, many, 1,
                            "chapter of " + std::to_string(bigSite.BigPageBytes() / 1024) +
                                " KiB (demo page builder, served in-process)"));
  const double idleGap = IdleGap().count();
  PrintTable(rows, idleGap);

  SetMessageBoxSink({});
  std::filesystem::remove_all(folder);
  if (boxes > 0) {
    std::fprintf(stderr, "%d message boxes: a fetch failed\n", boxes);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return quillmere::bench::RunWithToolkit(argc, argv, "quillmere_ui_stall_bench", RunBench);
}
