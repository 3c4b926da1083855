// Both windows while a page loads, against the loopback site and its faults:
// the window keeps its timers, painting and commands; a note over the list
// names the host and the pointer is busy; Esc, a newer command or the
// window's close drops the load; the chapter read ahead needs no fetch; and
// every kind of failure is told in Chinese before the window's own text.
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "CatalogueWindowFixture.h"
#include "DemoSite.h"
#include "FakeBrowser.h"
#include "PageBuilders.h"
#include "ReadingFixture.h"
#include "SitePaths.h"
#include "pages/CataloguePage.h"
#include "pages/ChapterText.h"
#include "text/ByteSearch.h"
#include "text/HtmlEntities.h"
#include "ui/GbkDisplay.h"
#include "windows/CatalogueControls.h"
#include "windows/ChapterList.h"
#include "windows/ReadingControls.h"

namespace quillmere::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Longer than any test: the server holds the page until it stops.
constexpr std::chrono::milliseconds Forever = 1h;

// --- looking at a window while it loads ---------------------------------------

// Runs the toolkit for real, timers and painting included, not only the
// results the fetchers post, for span: for what a window does meanwhile,
// never to show that nothing arrives.
void RunWindowsFor(std::chrono::milliseconds span) {
  const auto end = Clock::now() + span;
  WaitForInput([&] { return Clock::now() >= end; });
}

// The shown static text whose top left lies inside control: the note a load
// puts over it. Null when none is shown.
const wxStaticText* NoteWindowOver(const wxWindow& control) {
  for (const wxWindow* sibling : control.GetParent()->GetChildren()) {
    const auto* text = dynamic_cast<const wxStaticText*>(sibling);
    if (text && text->IsShown() && control.GetRect().Contains(text->GetPosition())) return text;
  }
  return nullptr;
}

// The note's label; empty when none is shown.
std::string NoteOver(const wxWindow& control) {
  const wxStaticText* note = NoteWindowOver(control);
  return note ? note->GetLabel().utf8_string() : std::string();
}

// Whether the note over list leaves its column headers to be read: it lies
// wholly below them, inside the list.
::testing::AssertionResult NoteBelowTheHeaders(ReportList& list) {
  const wxStaticText* note = NoteWindowOver(list);
  if (!note) return ::testing::AssertionFailure() << "no note over the list";
  const wxRect headers = ColumnHeadersRect(list), shown = note->GetScreenRect();
  if (headers.height <= 0) return ::testing::AssertionFailure() << "the headers have no height";
  if (shown.y <= headers.GetBottom() || !list.GetScreenRect().Contains(shown))
    return ::testing::AssertionFailure() << "note at y " << shown.y << ".." << shown.GetBottom()
                                         << ", headers at y " << headers.y << ".." << headers.GetBottom();
  return ::testing::AssertionSuccess();
}

// Whether window's own pointer is the toolkit's busy one. wxCursor keeps no
// record of the stock cursor it was made from; the GDK cursor under it does,
// and GDK is loaded with the toolkit.
bool ShowsBusyPointer(const wxWindow& window) {
  constexpr int GdkWatch = 150;  // GDK_WATCH
  using CursorType = int (*)(GdkCursor*);
  static const auto cursorType = reinterpret_cast<CursorType>(dlsym(RTLD_DEFAULT, "gdk_cursor_get_cursor_type"));
  if (!cursorType) throw std::logic_error("the toolkit has no gdk_cursor_get_cursor_type");
  const wxCursor& cursor = window.GetCursor();
  return cursor.IsOk() && cursorType(cursor.GetCursor()) == GdkWatch;
}

// The threads carrying the program's own name: every one the program starts
// (fetchers' workers, the loopback server's) and none of those the toolkit
// and WebKit name after their jobs. Some they start on first use and keep
// for good, one of WebKit's unnamed: a first window comes and goes before a
// count is taken.
int ThreadsOfTheProgram() {
  const auto nameOf = [](const std::string& task) {
    std::ifstream comm("/proc/self/task/" + task + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
  };
  const std::string program = nameOf(std::to_string(getpid()));
  int count = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) throw std::runtime_error("cannot read /proc/self/task");
  while (const dirent* entry = readdir(tasks))
    if (entry->d_name[0] != '.' && nameOf(entry->d_name) == program) ++count;
  closedir(tasks);
  return count;
}

ServedPage Html(std::string body) {
  ServedPage page;
  page.body = std::move(body);
  return page;
}

ServedPage Faulty(std::string body, Fault fault, std::chrono::milliseconds pause) {
  ServedPage page;
  page.body = std::move(body);
  page.fault = fault;
  page.pause = pause;
  return page;
}

// The demo site's page for target, as served from base.
std::string DemoBody(const std::string& target, const std::string& base) {
  return demo::RenderDemoPage(target, base).body;
}

CatalogueListing DemoListing(const std::string& target, const std::string& base) {
  return ParseCataloguePage(ReplaceAll(ReplaceAll(DemoBody(target, base), "\r", ""), "\n", ""));
}

// "127.0.0.1:PORT", as the windows name the site.
std::string HostOf(const std::string& base) { return base.substr(base.find("//") + 2); }

// --- the catalogue window ------------------------------------------------------

class CatalogueLoading : public CatalogueWindowTest {
 protected:
  static std::string FirstPage(const char* classId) { return TestSite::ListTarget(classId, 1); }

  // The first list page of classId held back by fault.
  void Hold(const char* classId, Fault fault, std::chrono::milliseconds pause) {
    site_.Server().Serve(FirstPage(classId), Faulty(DemoBody(FirstPage(classId), site_.Base()), fault, pause));
  }
  std::string FirstTitle() { return RowCells(0)[0]; }
};

TEST_F(CatalogueLoading, WhileAListPageLoadsTheWindowsTimerTicksItPaintsAndTakesCommands) {
  Hold("1", Fault::DelayHeaders, 3s);
  int ticks = 0;
  wxTimer timer(&Window());
  Window().Bind(wxEVT_TIMER, [&ticks](wxTimerEvent&) { ++ticks; }, timer.GetId());
  int paints = 0;
  Window().Panel()->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
    wxPaintDC dc(Window().Panel());
    ++paints;
    event.Skip();
  });

  ClickButtonWithoutWaiting(Window(), catalogue::CategoryButtons[0]);
  ASSERT_TRUE(Window().Loading());
  timer.Start(50);
  RunWindowsFor(600ms);
  EXPECT_GE(ticks, 5) << "a 50 ms timer in 600 ms of loading";

  Window().Panel()->Refresh();
  EXPECT_TRUE(WaitForInput([&] { return paints > 0; })) << "the window repaints while it loads";
  ClickButtonWithoutWaiting(Window(), catalogue::ContactButton);
  EXPECT_THAT(boxes_.Texts(), ::testing::ElementsAre(HasSubstr("有什么问题请联系软件作者")));
  EXPECT_TRUE(Window().Loading()) << "all of it happened while the page was still on its way";
  timer.Stop();

  FinishPageLoads();
  EXPECT_EQ(State().Category(), 1);
  EXPECT_EQ(List().GetItemCount(), demo::RowsPerPage);
}

TEST_F(CatalogueLoading, ANoteOverTheListNamesTheHostAndThePointerIsBusyUntilThePageIsIn) {
  Hold("1", Fault::DelayHeaders, 1s);
  ASSERT_EQ(NoteOver(List()), "");
  ASSERT_FALSE(ShowsBusyPointer(Window()));

  ClickButtonWithoutWaiting(Window(), catalogue::CategoryButtons[0]);
  LetWindowsSettle();
  EXPECT_THAT(NoteOver(List()), HasSubstr(HostOf(site_.Base())));
  EXPECT_TRUE(NoteBelowTheHeaders(List()));
  EXPECT_TRUE(ShowsBusyPointer(Window()));

  FinishPageLoads();
  EXPECT_EQ(NoteOver(List()), "");
  EXPECT_FALSE(ShowsBusyPointer(Window()));
  EXPECT_EQ(List().GetItemCount(), demo::RowsPerPage);
}

// The server sends the first half of a 400 KiB page at once and then holds
// the rest: the note counts what has come, past the first 100 KB.
TEST_F(CatalogueLoading, ANoteOverABigPageCountsTheKilobytesReceived) {
  std::string body = DemoBody(FirstPage("1"), site_.Base());
  body.append(400 * 1024 - body.size(), ' ');
  site_.Server().Serve(FirstPage("1"), Faulty(body, Fault::StallMidBody, Forever));

  ClickButtonWithoutWaiting(Window(), catalogue::CategoryButtons[0]);
  EXPECT_TRUE(WaitForInput([&] { return NoteOver(List()).find("KB") != std::string::npos; }))
      << NoteOver(List());
  EXPECT_THAT(NoteOver(List()), HasSubstr(HostOf(site_.Base())));
  EXPECT_THAT(NoteOver(List()), HasSubstr("已收到 200 KB"));
  EXPECT_TRUE(Window().Loading());

  PressKeyWithoutWaiting(Window(), WXK_ESCAPE);
  EXPECT_EQ(NoteOver(List()), "");
  EXPECT_FALSE(ShowsBusyPointer(Window()));
}

// Esc during a load drops it: the command changes nothing (category, page
// and the rows shown come back) and nothing of the page arrives, also once
// the server has answered.
struct EscCase {
  const char* name;
  int button;
  std::string target;  // the list page the command loads
};

class EscDuringALoad : public CatalogueLoading, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EscDuringALoad, CancelsItAndTheWindowStaysAsItWas) {
  constexpr auto Delay = 1500ms;
  Click(catalogue::CategoryButtons[0]);
  ASSERT_EQ(State().LastPage(), 512);
  const std::string target = GetParam().target;
  site_.Server().Serve(target, Faulty(DemoBody(target, site_.Base()), Fault::DelayHeaders, Delay));
  site_.ClearRequests();

  ClickButtonWithoutWaiting(Window(), GetParam().button);
  ASSERT_TRUE(Window().Loading());
  EXPECT_EQ(List().GetItemCount(), 0);
  ASSERT_TRUE(WaitForInput([&] { return !ListTargets().empty(); })) << "the page was asked for";

  PressKeyWithoutWaiting(Window(), WXK_ESCAPE);
  EXPECT_FALSE(Window().Loading());
  EXPECT_EQ(NoteOver(List()), "");
  EXPECT_FALSE(ShowsBusyPointer(Window()));
  ASSERT_TRUE(site_.Server().WaitUntilAnswered(target));
  LetWindowsSettle();  // what the answer brought, had it been kept

  ASSERT_FALSE(IsClosed(window_.get()));
  EXPECT_TRUE(Window().IsShown());
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
  EXPECT_EQ(State().Category(), 1);
  EXPECT_EQ(State().Page(), 1);
  EXPECT_EQ(State().LastPage(), 512);
  EXPECT_EQ(List().GetItemCount(), demo::RowsPerPage);
  EXPECT_THAT(ListTargets(), ::testing::ElementsAre(target));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, EscDuringALoad,
    ::testing::Values(EscCase{"AnotherCategory", catalogue::CategoryButtons[1], TestSite::ListTarget("2", 1)},
                      EscCase{"NextPage", catalogue::NextPageButton, TestSite::ListTarget("1", 2)},
                      EscCase{"LastPage", catalogue::LastPageButton, TestSite::ListTarget("1", 512)}),
    [](const auto& info) { return std::string(info.param.name); });


// Commands given while a page is still on its way act on what the user asked
// last: the slow page is category 2's first (or page 2 of category 1), and
// the commands follow at once.
struct SequenceCase {
  const char* name;
  std::vector<int> buttons;  // clicked one after another, none waited for
  const char* typed;         // in the page edit before the clicks
  std::vector<std::string> targets;  // may be asked for; the last one is, last
  int page;  // the page shown at the end; 0: category 2's last page
};

class CommandsWhileLoading : public CatalogueLoading, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(CommandsWhileLoading, ActOnWhatTheUserAskedLast) {
  constexpr auto Delay = 800ms;
  Click(catalogue::CategoryButtons[0]);
  const int lastPage = DemoListing(FirstPage("2"), site_.Base()).lastPage;
  ASSERT_GT(lastPage, 3);
  for (const std::string& target : {FirstPage("2"), TestSite::ListTarget("1", 2)})
    site_.Server().Serve(target, Faulty(DemoBody(target, site_.Base()), Fault::DelayHeaders, Delay));
  site_.ClearRequests();
  TypeInto(PageEdit(), GetParam().typed);

  for (const int button : GetParam().buttons) ClickButtonWithoutWaiting(Window(), button);
  FinishPageLoads();

  const int page = GetParam().page == 0 ? lastPage : GetParam().page;
  std::vector<std::string> targets = GetParam().targets;
  for (std::string& target : targets)
    if (target.empty()) target = TestSite::ListTarget("2", lastPage);
  // A load superseded before its request went out is never asked for.
  ASSERT_FALSE(ListTargets().empty());
  EXPECT_THAT(ListTargets(), ::testing::IsSubsetOf(targets));
  EXPECT_EQ(ListTargets().back(), targets.back());
  EXPECT_EQ(State().Page(), page);
  const std::string classId = targets.back().find("class=2") != std::string::npos ? "2" : "1";
  EXPECT_EQ(State().Category(), classId == "2" ? 2 : 1);
  const CatalogueListing shown = DemoListing(TestSite::ListTarget(classId, page), site_.Base());
  ASSERT_EQ(List().GetItemCount(), static_cast<int>(shown.rows.size()));
  EXPECT_EQ(FirstTitle(), wxString(ToDisplay(shown.rows[0].title)).utf8_string());
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, CommandsWhileLoading,
    ::testing::Values(
        SequenceCase{"CategoryThenNext",
                     {catalogue::CategoryButtons[1], catalogue::NextPageButton},
                     "0",
                     {TestSite::ListTarget("2", 1), TestSite::ListTarget("2", 2)},
                     2},
        SequenceCase{"TwoNexts",
                     {catalogue::NextPageButton, catalogue::NextPageButton},
                     "0",
                     {TestSite::ListTarget("1", 2), TestSite::ListTarget("1", 3)},
                     3},
        SequenceCase{"CategoryThenLast",
                     {catalogue::CategoryButtons[1], catalogue::LastPageButton},
                     "0",
                     {TestSite::ListTarget("2", 1), ""},
                     0},
        SequenceCase{"CategoryThenGo",
                     {catalogue::CategoryButtons[1], catalogue::GoButton},
                     "3",
                     {TestSite::ListTarget("2", 1), TestSite::ListTarget("2", 3)},
                     3},
        SequenceCase{"CategoryLastThenFirst",
                     {catalogue::CategoryButtons[1], catalogue::LastPageButton, catalogue::FirstPageButton},
                     "0",
                     {TestSite::ListTarget("2", 1), TestSite::ListTarget("2", 1)},
                     1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueLoading, EscWithNothingLoadingStillClosesTheWindow) {
  Hold("1", Fault::DelayHeaders, Forever);
  ClickButtonWithoutWaiting(Window(), catalogue::CategoryButtons[0]);
  PressKeyWithoutWaiting(Window(), WXK_ESCAPE);
  ASSERT_FALSE(IsClosed(window_.get())) << "the first Esc only cancels";

  PressKey(Window(), WXK_ESCAPE);
  EXPECT_TRUE(IsClosed(window_.get()));
}

TEST_F(CatalogueLoading, ALaterCategoryWinsOverASlowerEarlierOne) {
  constexpr auto Delay = 1s;
  Hold("1", Fault::DelayHeaders, Delay);
  ClickButtonWithoutWaiting(Window(), catalogue::CategoryButtons[0]);
  ASSERT_TRUE(WaitForInput([&] { return !ListTargets().empty(); }));
  ClickButtonWithoutWaiting(Window(), catalogue::CategoryButtons[1]);
  FinishPageLoads();
  ASSERT_TRUE(site_.Server().WaitUntilAnswered(FirstPage("1")));
  LetWindowsSettle();  // what the first page's answer brought, had it been kept

  const CatalogueListing second = DemoListing(FirstPage("2"), site_.Base());
  const CatalogueListing first = DemoListing(FirstPage("1"), site_.Base());
  ASSERT_EQ(List().GetItemCount(), static_cast<int>(second.rows.size()));
  EXPECT_EQ(FirstTitle(), wxString(ToDisplay(second.rows[0].title)).utf8_string());
  EXPECT_NE(FirstTitle(), wxString(ToDisplay(first.rows[0].title)).utf8_string());
  EXPECT_EQ(State().Category(), 2);
  EXPECT_EQ(State().Page(), 1);
  EXPECT_EQ(State().LastPage(), second.lastPage);
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
  EXPECT_THAT(ListTargets(), ::testing::ElementsAre(FirstPage("1"), FirstPage("2")));
}

// The window's close aborts the transfer and ends its fetchers' threads: the
// page would otherwise hold the close for as long as the server stalls. The
// fixture's window is the first window here.
TEST_F(CatalogueLoading, ClosingDuringAStalledLoadEndsAtOnceAndLeavesNoThread) {
  DestroyWindow(window_.get());
  LetWindowsSettle();
  const int threadsBefore = ThreadsOfTheProgram();
  window_ = new CatalogueWindow(TheSession());
  window_->ShowCentred();
  LetWindowsSettle();
  std::string body = DemoBody(FirstPage("1"), site_.Base());
  site_.Server().Serve(FirstPage("1"), Faulty(body, Fault::StallMidBody, Forever));
  ClickButtonWithoutWaiting(Window(), catalogue::CategoryButtons[0]);
  ASSERT_TRUE(WaitForInput([&] { return !ListTargets().empty(); }));
  RunWindowsFor(200ms);  // the first half of the page is in
  ASSERT_TRUE(Window().Loading());
  ASSERT_GT(ThreadsOfTheProgram(), threadsBefore) << "the count sees the window's fetchers";

  const auto start = Clock::now();
  Window().Close();
  WaitForInput([&] { return !window_; });
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_FALSE(window_) << "the window is gone";
  // Once seen: the toolkit may start a thread of its own afterwards.
  bool threadsEnded = false;
  WaitForInput([&] { return threadsEnded = threadsEnded || ThreadsOfTheProgram() <= threadsBefore; });
  EXPECT_TRUE(threadsEnded) << ThreadsOfTheProgram() << " threads, " << threadsBefore << " before the window";
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// --- every kind of failure ------------------------------------------------------

struct FailureCase {
  const char* name;
  // Makes the page at target fail; base is the site's.
  std::function<void(TestSite& site, const std::string& target)> arrange;
  const char* says;  // in the first box
};

ServedPage Status(int status) {
  ServedPage page;
  page.status = status;
  page.body = "<html><body>no page</body></html>";
  return page;
}

const FailureCase FailureCases[] = {
    {"Status404", [](TestSite& site, const std::string& target) { site.Server().Serve(target, Status(404)); },
     "返回错误 404"},
    {"Status500", [](TestSite& site, const std::string& target) { site.Server().Serve(target, Status(500)); },
     "返回错误 500"},
    {"Status503", [](TestSite& site, const std::string& target) { site.Server().Serve(target, Status(503)); },
     "返回错误 503"},
    {"RefusedConnection", [](TestSite& site, const std::string&) { site.Stop(); }, "连接被拒绝"},
    {"RedirectLoop",
     [](TestSite& site, const std::string& target) {
       ServedPage loop = Status(302);
       loop.location = site.Base() + target;
       site.Server().Serve(target, loop);
     },
     "重定向次数过多"},
    {"GzipBomb",
     [](TestSite& site, const std::string& target) { site.Server().Serve(target, Faulty("", Fault::GzipBomb, 0ms)); },
     "64 MiB"},
    {"CutOffBody",
     [](TestSite& site, const std::string& target) {
       site.Server().Serve(target, Faulty(DemoBody(target, site.Base()), Fault::CloseMidBody, 0ms));
     },
     "中途断开"},
};

std::string CaseName(const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; }

// The two boxes of a failed fetch: the fetcher's cause, naming the server,
// with an exclamation mark, then the window's own text.
void ExpectFailureBoxes(const MessageRecorder& boxes, const FailureCase& failure, const std::string& host,
                        const std::string& windowText, const wxWindow* window) {
  ASSERT_EQ(boxes.Boxes().size(), 2u) << ::testing::PrintToString(boxes.Texts());
  EXPECT_THAT(boxes.Texts()[0], HasSubstr(failure.says));
  EXPECT_THAT(boxes.Texts()[0], HasSubstr(host));
  EXPECT_EQ(boxes.Boxes()[0].icon, BoxIcon::Exclamation);
  EXPECT_EQ(boxes.Texts()[1], windowText);
  EXPECT_EQ(boxes.Boxes()[1].icon, BoxIcon::None);
  EXPECT_EQ(boxes.Boxes()[1].owner, window);
}

class CatalogueFailure : public CatalogueLoading, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CatalogueFailure, ShowsTheCauseThenErrorAndTakesTheCategoryWithAnEmptyList) {
  GetParam().arrange(site_, FirstPage("3"));
  Click(catalogue::CategoryButtons[2]);

  ExpectFailureBoxes(boxes_, GetParam(), HostOf(site_.Base()), "错误", &Window());
  EXPECT_EQ(List().GetItemCount(), 0);
  EXPECT_EQ(State().Category(), 3);
  EXPECT_EQ(State().Page(), 1);
  EXPECT_EQ(State().LastPage(), 0);
  EXPECT_FALSE(Window().Loading());
  EXPECT_EQ(NoteOver(List()), "");
}

INSTANTIATE_TEST_SUITE_P(Faults, CatalogueFailure, ::testing::ValuesIn(FailureCases), CaseName);

// --- the reading window ---------------------------------------------------------

class ReadingLoading : public ReadingWindowTest {
 protected:
  void SetUp() override {
    ReadingWindowTest::SetUp();
    HandOff(book_);
  }
  ChapterListCtrl& List() { return *window_->ChapterList(); }
  wxWindow& Pane() { return ControlOf<wxWindow>(*window_, reading::ReadingPane); }
  std::string ChapterTarget(int chapter) const {
    return demo::BookDirectory(book_.id) + demo::ChapterFileName(chapter);
  }
  bool Asked(const std::string& target) const {
    const std::vector<std::string> targets = SiteTargets();
    return std::find(targets.begin(), targets.end(), target) != targets.end();
  }
  // Chapter 1 shown, with chapter 2 missing from the site while it was read
  // ahead: the read-ahead has ended with nothing, so a later 下一页 fetches
  // chapter 2 whatever the test serves for it afterwards.
  void ShowFirstChapterWithoutItsReadAhead() {
    ServedPage missing;
    missing.status = 404;
    site_.Server().Serve(ChapterTarget(2), missing);
    DoubleClickChapter(0);
    ASSERT_TRUE(Asked(ChapterTarget(2)));
    ASSERT_THAT(boxes_.Texts(), IsEmpty());
  }

  const demo::Book book_ = DemoBook(demo::Awkward::EntityTitles);
};

TEST_F(ReadingLoading, TheNoteOverTheChapterListLeavesItsHeadersToBeRead) {
  site_.Server().Serve(demo::IndexPath(book_.id),
                       Faulty(DemoBody(demo::IndexPath(book_.id), site_.Base()), Fault::DelayHeaders, 1s));
  OpenWindow();
  ClickButtonWithoutWaiting(Window(), reading::ViewIndexButton);
  ASSERT_TRUE(WaitFor([this] { return !NoteOver(List()).empty() && Asked(demo::IndexPath(book_.id)); }));
  EXPECT_TRUE(NoteBelowTheHeaders(List()));
  FinishPageLoads();
  EXPECT_EQ(NoteOver(List()), "");
}

TEST_F(ReadingLoading, NextAfterTheChapterReadAheadHasArrivedFetchesNothingAndShowsIt) {
  OpenWindow();
  ClickButton(Window(), reading::ViewIndexButton);
  DoubleClickChapter(0);
  ASSERT_EQ(Window().Commands().CurrentChapter(), 0);
  ASSERT_TRUE(Asked(ChapterTarget(2))) << "chapter 2 was read ahead, and its page is in";
  site_.ClearRequests();

  ClickButton(Window(), reading::NextChapterButton);
  EXPECT_EQ(Window().Commands().CurrentChapter(), 1);
  EXPECT_EQ(Label(reading::ChapterTitleText), DecodeHtmlEntities(demo::ChapterTitle(book_, 2)));
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(book_, 2)));
  EXPECT_FALSE(Window().Loading());
  EXPECT_TRUE(Asked(ChapterTarget(3))) << "chapter 3 is read ahead in turn";
  EXPECT_EQ(SiteTargets(), std::vector<std::string>{ChapterTarget(3)}) << "chapter 2 was not asked for again";
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// Commands given while a page is on its way act on what was asked last: →
// during a slow chapter steps from that chapter, and 查看目录 during a slow
// index load joins it, keeping 在线阅读's first chapter.
TEST_F(ReadingLoading, ArrowDuringASlowChapterStepsFromTheChapterAskedFor) {
  OpenWindow();
  ClickButton(Window(), reading::ViewIndexButton);
  site_.Server().Serve(ChapterTarget(1), Faulty(DemoBody(ChapterTarget(1), site_.Base()), Fault::DelayHeaders, 1500ms));
  ClickButtonWithoutWaiting(Window(), reading::NextChapterButton);  // chapter 1, slow
  ASSERT_TRUE(Window().Loading());
  PressKeyWithoutWaiting(Window(), WXK_RIGHT);
  FinishPageLoads();
  EXPECT_EQ(Window().Commands().CurrentChapter(), 1);
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(book_, 2)));
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(ReadingLoading, ViewIndexDuringASlowReadOnlineJoinsItAndTheFirstChapterIsRead) {
  site_.Server().Serve(demo::BookPath(book_.id),
                       Faulty(DemoBody(demo::BookPath(book_.id), site_.Base()), Fault::DelayHeaders, 1500ms));
  OpenWindow();
  ClickButtonWithoutWaiting(Window(), reading::ReadOnlineButton);
  ClickButtonWithoutWaiting(Window(), reading::ViewIndexButton);
  FinishPageLoads();
  const std::vector<std::string> targets = SiteTargets();
  EXPECT_EQ(std::count(targets.begin(), targets.end(), demo::BookPath(book_.id)), 1) << "one book page, joined";
  EXPECT_EQ(Window().Commands().CurrentChapter(), 0);
  EXPECT_FALSE(Window().Commands().Collapsed());
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(book_, 1)));
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// A chapter of a megabyte reaches the pane in steps, decoded slice by slice,
// and is set whole: never a part of it, and every character as it should be.
TEST_F(ReadingLoading, AChapterOfAMegabyteIsShownWholeAndExact) {
  const std::string page = demo::MakeChapterPage(site_.Base(), std::size_t{1} << 20);
  site_.Server().Serve(ChapterTarget(1), Html(page));
  OpenWindow();
  ClickButton(Window(), reading::ViewIndexButton);

  ClickButton(Window(), reading::NextChapterButton);
  const std::string expected = Shown(ExtractChapterText(demo::AsPageText(page)));
  ASSERT_GT(expected.size(), std::size_t{1} << 20);
  std::vector<std::size_t> lengthsSeen;
  WaitForInput(
      [&] {
        lengthsSeen.push_back(ReadingPane().size());
        return lengthsSeen.back() != 0;
      });
  EXPECT_EQ(ReadingPane(), expected);
  EXPECT_THAT(lengthsSeen, ::testing::Each(::testing::AnyOf(0u, expected.size()))) << "no part was ever shown";
  EXPECT_EQ(Window().Commands().CurrentChapter(), 0);
}

// The chapter after the first is read ahead in vain (the site has not got
// it yet), then held back, so 下一页 has to fetch it; Esc drops that fetch,
// and the title goes back to the chapter shown.
TEST_F(ReadingLoading, EscDuringAChapterLoadKeepsTheChapterShownAndTheWindowOpen) {
  constexpr auto Delay = 1500ms;
  OpenWindow();
  ClickButton(Window(), reading::ViewIndexButton);
  ShowFirstChapterWithoutItsReadAhead();
  site_.Server().Serve(ChapterTarget(2), Faulty(DemoBody(ChapterTarget(2), site_.Base()), Fault::DelayHeaders, Delay));
  const std::string firstChapter = ReadingPane();
  ASSERT_EQ(firstChapter, Shown(ChapterBytes(book_, 1)));
  const std::string firstTitle = Label(reading::ChapterTitleText);

  ClickButtonWithoutWaiting(Window(), reading::NextChapterButton);
  ASSERT_TRUE(Window().Loading());
  LetWindowsSettle();
  EXPECT_THAT(NoteOver(Pane()), HasSubstr(HostOf(site_.Base())));
  EXPECT_TRUE(ShowsBusyPointer(Window()));

  PressKeyWithoutWaiting(Window(), WXK_ESCAPE);
  EXPECT_FALSE(Window().Loading());
  EXPECT_EQ(NoteOver(Pane()), "");
  EXPECT_FALSE(ShowsBusyPointer(Window()));
  ASSERT_TRUE(site_.Server().WaitUntilAnswered(ChapterTarget(2)));
  LetWindowsSettle();  // what the answer brought, had it been kept

  EXPECT_TRUE(Window().IsShown());
  EXPECT_EQ(ReadingPane(), firstChapter);
  EXPECT_EQ(Label(reading::ChapterTitleText), firstTitle);
  EXPECT_EQ(Window().Commands().CurrentChapter(), 0);
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// The exit button during a stalled book page, with the window run modally as
// the catalogue window runs it: the run ends and the window goes at once,
// its fetchers' threads with it.
TEST_F(ReadingLoading, ExitDuringAStalledLoadEndsAtOnceAndLeavesNoThread) {
  OpenWindow();
  DestroyWindow(window_);
  LetWindowsSettle();
  const int threadsBefore = ThreadsOfTheProgram();
  site_.Server().Serve(demo::BookPath(book_.id),
                       Faulty(DemoBody(demo::BookPath(book_.id), site_.Base()), Fault::StallMidBody, Forever));

  window_ = new ReadingWindow(TheSession());
  bool loadingAtExit = false;
  int threadsWhileLoading = 0;
  Clock::time_point exitClicked;
  window_->CallAfter([&] {
    ClickButtonWithoutWaiting(*window_, reading::ViewIndexButton);
    WaitForInput([&] { return Asked(demo::BookPath(book_.id)); });
    RunWindowsFor(200ms);  // the first half of the page is in
    loadingAtExit = window_->Loading();
    threadsWhileLoading = ThreadsOfTheProgram();
    exitClicked = Clock::now();
    ClickButtonWithoutWaiting(*window_, reading::ExitButton);
  });
  EXPECT_EQ(window_->ShowModal(), wxID_CANCEL);
  DestroyWindow(window_);
  window_ = nullptr;
  EXPECT_LT(Clock::now() - exitClicked, 1s);
  EXPECT_TRUE(loadingAtExit);
  EXPECT_GT(threadsWhileLoading, threadsBefore) << "the count sees the window's fetchers";
  // Once seen: the toolkit may start a thread of its own afterwards.
  bool threadsEnded = false;
  WaitForInput([&] { return threadsEnded = threadsEnded || ThreadsOfTheProgram() <= threadsBefore; });
  EXPECT_TRUE(threadsEnded) << ThreadsOfTheProgram() << " threads, " << threadsBefore << " before the window";
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

class ReadingFailure : public ReadingLoading, public ::testing::WithParamInterface<FailureCase> {};

// A failed chapter: its title is shown, the pane and the current chapter
// stay as they were, the chapter list stays.
TEST_P(ReadingFailure, ShowsTheCauseThenTheNetworkTextAndKeepsThePane) {
  OpenWindow();
  ClickButton(Window(), reading::ViewIndexButton);
  ASSERT_EQ(List().GetItemCount(), book_.chapterCount);
  GetParam().arrange(site_, ChapterTarget(1));

  ClickButton(Window(), reading::NextChapterButton);
  ExpectFailureBoxes(boxes_, GetParam(), HostOf(site_.Base()), "网络链接错误，请检查您的网络链接有无错误！！！",
                     window_);
  EXPECT_EQ(Window().Commands().CurrentChapter(), -1);
  EXPECT_EQ(ReadingPane(), "");
  EXPECT_EQ(List().GetItemCount(), book_.chapterCount);
  EXPECT_FALSE(Window().Loading());
  EXPECT_EQ(NoteOver(Pane()), "");
}

INSTANTIATE_TEST_SUITE_P(Faults, ReadingFailure, ::testing::ValuesIn(FailureCases), CaseName);


// --- loads by purpose in the reading window ----------------------------------------

// TXT下载 while a chapter loads: both go on, the chapter is shown and the
// browser gets the TXT address.
TEST_F(ReadingLoading, TxtWhileAChapterLoadsKeepsTheChapter) {
  FakeBrowser browser;
  OpenWindow();
  ClickButton(Window(), reading::ViewIndexButton);
  ShowFirstChapterWithoutItsReadAhead();
  site_.Server().Serve(ChapterTarget(2), Faulty(DemoBody(ChapterTarget(2), site_.Base()), Fault::DelayHeaders, 800ms));

  ClickButtonWithoutWaiting(Window(), reading::NextChapterButton);
  ClickButtonWithoutWaiting(Window(), reading::TxtDownloadButton);
  FinishPageLoads();

  EXPECT_EQ(browser.WaitForOpened(1), std::vector<std::string>{site_.Base() + demo::TxtPath(book_.id)});
  EXPECT_EQ(Window().Commands().CurrentChapter(), 1);
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(book_, 2)));
  EXPECT_EQ(Label(reading::ChapterTitleText), DecodeHtmlEntities(demo::ChapterTitle(book_, 2)));
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// 下一页 with the next chapter read ahead shows it at once and leaves the TXT
// book page on its way.
TEST_F(ReadingLoading, TheChapterReadAheadLeavesATxtLoadAlone) {
  FakeBrowser browser;
  OpenWindow();
  ClickButton(Window(), reading::ViewIndexButton);
  DoubleClickChapter(0);
  ASSERT_TRUE(Asked(ChapterTarget(2))) << "chapter 2 was read ahead";
  site_.Server().Serve(demo::BookPath(book_.id),
                       Faulty(DemoBody(demo::BookPath(book_.id), site_.Base()), Fault::DelayHeaders, 800ms));

  ClickButtonWithoutWaiting(Window(), reading::TxtDownloadButton);
  ClickButtonWithoutWaiting(Window(), reading::NextChapterButton);
  EXPECT_EQ(Window().Commands().CurrentChapter(), 1) << "shown at once";
  EXPECT_TRUE(Window().Loading()) << "the TXT book page is still on its way";
  FinishPageLoads();

  EXPECT_EQ(browser.WaitForOpened(1), std::vector<std::string>{site_.Base() + demo::TxtPath(book_.id)});
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// --- closing a window while a load has failed -----------------------------------------

// Stands for the user's answer to a real message box (the test hook takes the
// place of its modal loop): something happens while it is open, the program's
// events run as they would under the box, then OK.
class WhileTheBoxIsOpen : public wxExpectModal<wxMessageDialog> {
 public:
  explicit WhileTheBoxIsOpen(std::function<void()> action)
      : wxExpectModal<wxMessageDialog>(wxID_OK), action_(std::move(action)) {}

 protected:
  int OnInvoked(wxMessageDialog* box) const override {
    action_();
    LetWindowsSettle();
    return wxExpectModal<wxMessageDialog>::OnInvoked(box);
  }

 private:
  std::function<void()> action_;
};

ServedPage Missing() {
  ServedPage page;
  page.status = 404;
  return page;
}

// Waits, without letting the toolkit run, until the site has answered target
// and the window's fetcher has had time to queue what it made of the
// answer: the fetcher's thread tells nothing before the toolkit runs.
void WaitUntilAnswered(TestSite& site, const std::string& target) {
  EXPECT_TRUE(site.Server().WaitUntilAnswered(target, 10s));
  wxMilliSleep(300);
}

class CatalogueClosing : public CatalogueLoading {
 protected:
  void SetUp() override {
    CatalogueLoading::SetUp();
    SetMessageBoxSink({});  // real boxes, seen only by the test hook
    site_.Server().Serve(FirstPage("3"), Missing());
  }
};

TEST_F(CatalogueClosing, ClosedWhileItsFailedResultIsQueued) {
  wxTestingModalHook noBoxAtAll(__FILE__, __LINE__, "ClosedWhileItsFailedResultIsQueued");
  ClickButtonWithoutWaiting(Window(), catalogue::CategoryButtons[2]);
  WaitUntilAnswered(site_, FirstPage("3"));
  Window().Close();
  WaitForInput([&] { return !window_; });
  EXPECT_FALSE(window_) << "the window is gone";
  noBoxAtAll.CheckUnmetExpectations();
}

TEST_F(CatalogueClosing, ClosedWhileABoxOfAFailedLoadIsOpen) {
  ClickButtonWithoutWaiting(Window(), catalogue::CategoryButtons[2]);
  wxTEST_DIALOG(FinishPageLoads(), WhileTheBoxIsOpen([&] {
                  Window().Close();
                  EXPECT_TRUE(window_) << "the window waits for the box";
                }));
  WaitForInput([&] { return !window_; });
  EXPECT_FALSE(window_) << "the window went once the box had";
}

// The reading window runs modally, as the catalogue window runs it.
class ReadingClosing : public ReadingLoading {
 protected:
  void SetUp() override {
    ReadingLoading::SetUp();
    SetMessageBoxSink({});
    site_.Server().Serve(demo::BookPath(book_.id), Missing());
    window_ = new ReadingWindow(TheSession());
  }
};

TEST_F(ReadingClosing, ClosedWhileItsFailedResultIsQueued) {
  window_->CallAfter([&] {
    wxTestingModalHook noBoxAtAll(__FILE__, __LINE__, "ClosedWhileItsFailedResultIsQueued");
    ClickButtonWithoutWaiting(*window_, reading::ViewIndexButton);
    WaitUntilAnswered(site_, demo::BookPath(book_.id));
    window_->Close();
    LetWindowsSettle();
    noBoxAtAll.CheckUnmetExpectations();
  });
  EXPECT_EQ(window_->ShowModal(), wxID_CANCEL);
  EXPECT_EQ(List().GetItemCount(), 0);
}

TEST_F(ReadingClosing, ClosedWhileABoxOfAFailedLoadIsOpen) {
  window_->CallAfter([&] {
    ClickButtonWithoutWaiting(*window_, reading::ViewIndexButton);
    wxTEST_DIALOG(FinishPageLoads(), WhileTheBoxIsOpen([&] {
                    ClickButtonWithoutWaiting(*window_, reading::ExitButton);
                    EXPECT_TRUE(window_->IsModal()) << "the window waits for the box";
                  }));
  });
  EXPECT_EQ(window_->ShowModal(), wxID_CANCEL);
  LetWindowsSettle();
}

}  // namespace
}  // namespace quillmere::testing
