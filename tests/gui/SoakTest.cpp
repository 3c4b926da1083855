// Random commands against the real windows over the demo site, from a fixed
// seed: the catalogue window's category, paging and GO commands, choosing and
// opening books, and in each reading window it runs the index, the chapters,
// the pane toggle, the TXT download and Esc. After every command the windows
// must still be there and the hand-off files must hold one whole row the list
// showed. Built with the sanitizers (scripts/soak), any memory fault or
// undefined behaviour on the way stops the run where it happens.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/control.h>

#include "CatalogueWindowFixture.h"
#include "FakeBrowser.h"
#include "gui/soak/ModalReadingDriver.h"
#include "gui/soak/RandomPageText.h"
#include "gui/soak/Settle.h"
#include "gui/soak/ShownRow.h"
#include "gui/soak/SoakPlan.h"
#include "windows/CatalogueControls.h"
#include "windows/ChapterList.h"
#include "windows/ReadingControls.h"

namespace quillmere::testing {
namespace {

// One kind of command: how often it is drawn, and what it does (it names
// itself through Announce before it acts).
struct Command {
  int weight;
  std::function<void()> run;
};

// Box texts that would mean the hand-off files were not whole when the
// reading window read them, or could not be written at all.
constexpr const char* HandOffFailures[] = {"无法读取这本书", "无法打开这本书"};

// A GO text for the log, in quotes with tabs, quotes and backslashes
// escaped, so that blanks and empty texts can be told apart.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '\t') quoted += "\\t";
    else if (c == '"' || c == '\\') quoted += std::string("\\") + c;
    else quoted += c;
  }
  return quoted + "\"";
}

class Soak : public CatalogueWindowTest {
 protected:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // Draws one command by weight; a weight of 0 leaves a command out.
  void RunOneOf(const std::vector<Command>& commands) {
    std::vector<int> weights;
    for (const Command& command : commands) weights.push_back(command.weight);
    const std::size_t chosen = std::discrete_distribution<std::size_t>(weights.begin(), weights.end())(random_);
    --remaining_;
    commands[chosen].run();
  }

  // The log names every command before it runs, so that the last line
  // before a sanitizer's report says which one went wrong.
  void Announce(const std::string& what) {
    current_ = "command " + std::to_string(++issued_) + ": " + what;
    std::printf("%s\n", current_.c_str());
    std::fflush(stdout);
  }

  // --- the catalogue window ---------------------------------------------------

  void RunCatalogueCommand() {
    const bool rows = List().GetItemCount() > 0;
    RunOneOf({
        {3, [this] { ChooseCategory(); }},
        {1, [this] { Turn("首页", catalogue::FirstPageButton); }},
        {3, [this] { Turn("下一页", catalogue::NextPageButton); }},
        {2, [this] { Turn("上一页", catalogue::PreviousPageButton); }},
        {1, [this] { Turn("尾页", catalogue::LastPageButton); }},
        {3, [this] { Go(); }},
        {rows ? 2 : 0, [this] { SelectRow(); }},
        {rows ? 4 : 0, [this] { OpenRow(); }},
        {1, [this] { OpenAtTheMark(); }},
    });
    SettleAfterCommand(Window());
    SCOPED_TRACE(current_);
    CheckCatalogueWindow();
  }

  void ChooseCategory() {
    const int category = Between(1, 10);
    Announce("category " + std::to_string(category));
    Click(catalogue::CategoryButtons[static_cast<std::size_t>(category - 1)]);
  }

  // One of the four paging buttons.
  void Turn(const char* name, int button) {
    Announce(name);
    Click(button);
  }

  void Go() {
    const std::string text = RandomPageText(random_, State().LastPage());
    Announce("GO with " + Quoted(text));
    TypeInto(PageEdit(), text);
    Click(catalogue::GoButton);
  }

  // A row of the list (a click brings it into view).
  long RowInView() { return Between(0, List().GetItemCount() - 1); }

  void SelectRow() {
    const long row = RowInView();
    Announce("click on row " + std::to_string(row));
    ClickListRow(List(), row);
  }

  void OpenRow() {
    const long row = RowInView();
    Announce("double-click on row " + std::to_string(row) + " " + ListRow(List(), row).title);
    OpenBook(ListRow(List(), row), [&] { DoubleClickList(List(), row); });
  }

  // A double-click below the rows opens the row at the selection mark, or
  // hands off an empty row when no row holds it.
  void OpenAtTheMark() {
    const int mark = Window().Commands().SelectionMark();
    Announce("double-click below the rows, the mark on row " + std::to_string(mark));
    OpenBook(mark >= 0 ? ListRow(List(), mark) : ShownRow{}, [&] { DoubleClickList(List()); });
  }

  // The double-click returns once any reading window it ran has ended; the
  // files it wrote must hold exactly the row it was given.
  void OpenBook(const ShownRow& row, const std::function<void()>& doubleClick) {
    opened_ = row;
    doubleClick();
    const std::optional<ShownRow> handed = HandedOffRow();
    ASSERT_TRUE(handed.has_value()) << "no hand-off files after opening a book";
    EXPECT_EQ(*handed, row);
  }

  void CheckCatalogueWindow() {
    ASSERT_FALSE(IsClosed(window_.get())) << "the catalogue window has gone";
    ASSERT_TRUE(Window().IsShown());
    for (long row = 0; row < List().GetItemCount(); ++row) shown_.insert(ListRow(List(), row));
    CheckHandOff();
    CheckBoxes();
  }

  // Either no book was ever opened, or the files hold a row the list showed,
  // or the bare files of a double-click with no row marked.
  void CheckHandOff() {
    const std::optional<ShownRow> handed = HandedOffRow();
    if (!handed || *handed == ShownRow{}) return;
    EXPECT_TRUE(shown_.contains(*handed)) << "the hand-off files hold a row the list never showed: "
                                          << ::testing::PrintToString(*handed);
  }

  void CheckBoxes() {
    for (const std::string& text : boxes_.Texts()) {
      EXPECT_FALSE(text.empty()) << "an empty message box";
      for (const char* failure : HandOffFailures) EXPECT_EQ(text.find(failure), std::string::npos) << text;
    }
    boxes_.Clear();
  }

  // --- the reading window, inside its modal loop ------------------------------

  // The window starts on the row handed off to it, and gets a random run of
  // commands, Esc among them; one more Esc ends it if it still runs.
  void DriveReadingWindow(ReadingWindow& reading) {
    SCOPED_TRACE(current_);
    EXPECT_EQ(HandedOffRow(), std::optional<ShownRow>(opened_));
    EXPECT_EQ(ControlOf<wxControl>(reading, reading::TitleText).GetLabelText().utf8_string(),
              "<<" + opened_.title + ">>");
    const int length = Between(1, 16);
    for (int i = 0; i < length && remaining_ > 0 && !HasFailure(); ++i) {
      bool ended = false;
      RunOneOf({
          {2, [&] { Press(reading, "查看目录", reading::ViewIndexButton); }},
          {2, [&] { Press(reading, "在线阅读", reading::ReadOnlineButton); }},
          {3, [&] { OpenChapter(reading); }},
          {2, [&] { Press(reading, "上一页", reading::PreviousChapterButton); }},
          {3, [&] { Press(reading, "下一页", reading::NextChapterButton); }},
          {1, [&] { Press(reading, "展开/关闭阅读页", reading::TogglePaneButton); }},
          {1, [&] {
             Press(reading, "TXT下载", reading::TxtDownloadButton);
             ++txtDownloads_;
           }},
          {1, [&] {
             Escape(reading);
             ended = true;
           }},
      });
      SettleAfterCommand(reading);
      SCOPED_TRACE(current_);
      if (ended) return;
      CheckReadingWindow(reading);
    }
    Escape(reading);
  }

  void Press(ReadingWindow& reading, const char* name, int button) {
    Announce(std::string("reading window: ") + name);
    ClickButton(reading, button);
  }

  // On a row of the chapter list, or below the rows when there are none.
  void OpenChapter(ReadingWindow& reading) {
    ChapterListCtrl& list = *reading.ChapterList();
    if (list.GetItemCount() == 0) {
      Announce("reading window: double-click on the empty chapter list");
      DoubleClickList(list);
      return;
    }
    // Mostly near the chapter being read, where a reader goes on.
    const int current = reading.Commands().CurrentChapter();
    const int row = Between(0, 2) == 0 ? Between(0, list.GetItemCount() - 1)
                                       : std::clamp(current + Between(-2, 2), 0, list.GetItemCount() - 1);
    Announce("reading window: double-click on chapter row " + std::to_string(row));
    DoubleClickList(list, row);
  }

  void Escape(ReadingWindow& reading) {
    Announce("reading window: Esc");
    PressKey(reading, WXK_ESCAPE);
    EXPECT_FALSE(reading.IsModal()) << "Esc did not end the reading window";
  }

  // The window still runs, it never touches the hand-off files, and the
  // chapter it reads is one of its rows.
  void CheckReadingWindow(const ReadingWindow& reading) {
    ASSERT_TRUE(reading.IsModal()) << "the reading window ended by itself";
    EXPECT_EQ(HandedOffRow(), std::optional<ShownRow>(opened_));
    const int current = reading.Commands().CurrentChapter();
    EXPECT_GE(current, -1);
    EXPECT_LT(current, reading.ChapterList()->GetItemCount());
    CheckBoxes();
  }

  std::mt19937 random_;
  int remaining_ = 0;  // commands still to issue
  int issued_ = 0;
  std::string current_;  // the last command, as logged
  std::set<ShownRow> shown_;  // every row the catalogue list has shown
  ShownRow opened_;  // the row of the last book opened
  FakeBrowser browser_;
  std::size_t txtDownloads_ = 0;
};

TEST_F(Soak, RandomCommandsKeepTheWindowsAliveAndTheHandOffWhole) {
  const SoakPlan plan = SoakPlanFromEnvironment();
  std::printf("soak: seed %u, %d commands (replay: QUILLMERE_SOAK_SEED=%u QUILLMERE_SOAK_COMMANDS=%d)\n", plan.seed,
              plan.commands, plan.seed, plan.commands);
  std::fflush(stdout);
  RecordProperty("seed", std::to_string(plan.seed));
  random_.seed(plan.seed);
  remaining_ = plan.commands;

  int readingWindows = 0;
  ModalReadingDriver driver([&](ReadingWindow& reading) {
    ++readingWindows;
    DriveReadingWindow(reading);
  });
  while (remaining_ > 0 && !HasFailure()) RunCatalogueCommand();

  // Every address the browser was given is one of the site's TXT links.
  const std::vector<std::string> opened = browser_.Opened();
  EXPECT_LE(opened.size(), txtDownloads_);
  for (const std::string& address : opened) EXPECT_EQ(address.rfind(site_.Base() + "/", 0), 0u) << address;
  std::printf("soak: %d commands, %d reading windows, %zu rows seen, %zu TXT downloads\n", issued_, readingWindows,
              shown_.size(), txtDownloads_);
}

}  // namespace
}  // namespace quillmere::testing
