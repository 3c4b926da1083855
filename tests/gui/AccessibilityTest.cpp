// Every window as a screen reader meets it: walked through the AT-SPI
// registry (tests/gui/support/at-spi-walk, Debian's python3-pyatspi) of a
// D-Bus session of the test's own, while this process answers. Every
// control a user reaches has a name, every list is a table whose rows and
// cells hold what the list shows, and the reading pane's text reads as text.
#include <atomic>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "CatalogueWindowFixture.h"
#include "DemoSite.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "library/ChapterTexts.h"
#include "library/LibraryStore.h"
#include "text/GbkText.h"
#include "userfiles/HandOff.h"
#include "windows/AboutBox.h"
#include "windows/ChapterList.h"
#include "windows/FullTextSearchWindow.h"
#include "windows/ReadingControls.h"
#include "windows/ReadingLookDialog.h"
#include "windows/ReadingWindow.h"
#include "windows/ShelfList.h"
#include "windows/ShelfWindow.h"

namespace quillmere::testing {
namespace {

using ::testing::IsEmpty;

// Rows of each table the walk reads, besides the last one.
constexpr int RowsRead = 20;

struct Table {
  std::string name;
  int rows = 0;
  int columns = 0;
  std::map<std::pair<int, int>, std::string> cells;  // (row, column) as read
};

// What the walk found in one window.
struct Walk {
  int status = -1;
  std::vector<std::pair<std::string, std::string>> controls;  // role, name
  std::vector<Table> tables;
  std::map<std::string, std::string> texts;  // name, whole text

  std::vector<std::string> Unnamed() const {
    std::vector<std::string> roles;
    for (const auto& [role, name] : controls)
      if (name.empty()) roles.push_back(role);
    return roles;
  }
  const Table* TableNamed(const std::string& name) const {
    for (const Table& table : tables)
      if (table.name == name) return &table;
    return nullptr;
  }
};

std::string Unescaped(const std::string& field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      text += field[i];
      continue;
    }
    const char next = field[++i];
    text += next == 'n' ? '\n' : next == 't' ? '\t' : next;
  }
  return text;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(Unescaped(field));
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

Walk Parsed(const std::string& output) {
  Walk walk;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() == 3 && f[0] == "control") walk.controls.emplace_back(f[1], f[2]);
    else if (f.size() == 4 && f[0] == "table") walk.tables.push_back({f[1], std::stoi(f[2]), std::stoi(f[3]), {}});
    else if (f.size() == 4 && f[0] == "cell" && !walk.tables.empty())
      walk.tables.back().cells[{std::stoi(f[1]), std::stoi(f[2])}] = f[3];
    else if (f.size() == 3 && f[0] == "text") walk.texts[f[1]] = f[2];
  }
  return walk;
}

// Walks window through the registry. The walker runs beside this thread,
// which meanwhile answers the registry's questions (the toolkit's
// accessibility bridge runs in its main loop); the walker gives up after
// 30 seconds when the window never shows in the registry.
Walk WalkWindow(const wxTopLevelWindow& window) {
  const std::string command = std::string("/usr/bin/python3 ") + QUILLMERE_AT_SPI_WALK + " " +
                              std::to_string(getpid()) + " '" + window.GetTitle().utf8_string() + "' " +
                              std::to_string(RowsRead);
  std::atomic<bool> done{false};
  std::string output;
  int status = -1;
  std::thread walker([&] {
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
      status = pclose(pipe);
    }
    done = true;
  });
  WaitForInput([&] { return done.load(); });
  walker.join();
  Walk walk = Parsed(output);
  walk.status = status;
  return walk;
}

// The table is the list: as many rows, one column for each column shown,
// and in the rows read each cell the list's text.
void ExpectTableShows(const Walk& walk, const std::string& name, const ReportList& list) {
  const Table* table = walk.TableNamed(name);
  ASSERT_NE(table, nullptr) << "no table named " << name;
  ASSERT_GT(list.GetItemCount(), 0) << "a list with rows to walk";
  EXPECT_EQ(table->rows, list.GetItemCount()) << name;
  std::vector<int> shown;
  for (unsigned column = 0; column < list.GetColumnCount(); ++column)
    if (!list.GetColumn(column)->IsHidden()) shown.push_back(static_cast<int>(column));
  ASSERT_EQ(table->columns, static_cast<int>(shown.size())) << name;
  std::vector<int> rows;
  for (int row = 0; row < std::min(list.GetItemCount(), RowsRead); ++row) rows.push_back(row);
  rows.push_back(list.GetItemCount() - 1);
  for (int row : rows)
    for (std::size_t cell = 0; cell < shown.size(); ++cell) {
      const auto read = table->cells.find({row, static_cast<int>(cell)});
      ASSERT_NE(read, table->cells.end()) << name << " row " << row << " cell " << cell << " not read";
      EXPECT_EQ(read->second, list.GetItemText(row, shown[cell]).utf8_string())
          << name << " row " << row << " cell " << cell;
    }
}

void ExpectEveryControlNamed(const Walk& walk) {
  EXPECT_EQ(walk.status, 0) << "the walk ended early";
  EXPECT_FALSE(walk.controls.empty()) << "the walk found no control";
  EXPECT_THAT(walk.Unnamed(), IsEmpty()) << "controls without a name, by role";
}

class AccessibilityTest : public CatalogueWindowTest {
 protected:
  void TearDown() override {
    DestroyWindow(reading_);
    DestroyWindow(search_.get());
    DestroyWindow(shelf_.get());
    CatalogueWindowTest::TearDown();
  }

  demo::Book Book() const { return demo::BookOf(*demo::FindCategory(2), 1); }
  std::string BookAddress() const { return site_.Base() + demo::BookPath(Book().id); }
  ChapterRow Chapter(int k) const {
    return {site_.Base() + demo::BookDirectory(Book().id) + demo::ChapterFileName(k),
            Utf8ToGbk(demo::ChapterTitle(Book(), k))};
  }

  // The book on the shelf with its index as the site lists it, its first
  // chapter kept with text.
  // The book with its first chapter downloaded, as the site serves it: a
  // check's re-read of the last chapters then finds nothing changed.
  void ShelveBook() {
    TheLibrary().AddBook({Utf8ToGbk(Book().title), Utf8ToGbk(demo::LatestChapter(Book())),
                          Utf8ToGbk(Book().author), "", BookAddress()});
    std::vector<ChapterRow> chapters;
    for (int k = 1; k <= Book().chapterCount; ++k) chapters.push_back(Chapter(k));
    TheLibrary().RecordIndex(BookAddress(), site_.Base() + demo::IndexPath(Book().id), chapters);
    TheLibrary().RecordOpened(BookAddress(), chapters.front());
    SettleLibrary();
    LibraryStore store(TheLibrary().File());
    std::string text;
    for (const std::string& paragraph : demo::ChapterParagraphs(Book(), 1)) text += Utf8ToGbk(paragraph) + "\r\n";
    StoreChapterText(store.Db(), BookAddress(), chapters.front(), 0, text, LibraryNow());
  }

  ShelfWindow& OpenShelf() {
    shelf_ = new ShelfWindow(TheSession(), &Window());
    shelf_->Show();
    EXPECT_TRUE(WaitFor([this] { return !shelf_->Commands().Rows().empty() && !shelf_->Commands().Checking(); }));
    return *shelf_;
  }

  ReadingWindow* reading_ = nullptr;
  wxWeakRef<ShelfWindow> shelf_;
  wxWeakRef<FullTextSearchWindow> search_;
};

TEST_F(AccessibilityTest, TheCatalogueWindowNamesEveryControlAndItsBookListIsATable) {
  ClickButton(Window(), catalogue::CategoryButtons[0]);
  ASSERT_GT(List().GetItemCount(), 0);
  const Walk walk = WalkWindow(Window());
  ExpectEveryControlNamed(walk);
  ExpectTableShows(walk, "小说目录", List());
  EXPECT_EQ(walk.texts.count("请输入书名搜索"), 1u) << "the search edit, named by its caption";
  EXPECT_EQ(walk.texts.count("页码"), 1u);
}

TEST_F(AccessibilityTest, TheReadingWindowReadsItsChapterListAsATableAndItsPaneAsText) {
  WriteHandOffFiles({Utf8ToGbk(Book().title), Utf8ToGbk(demo::LatestChapter(Book())), Utf8ToGbk(Book().author),
                     Utf8ToGbk(Book().updateTime), BookAddress()});
  reading_ = new ReadingWindow(TheSession());
  reading_->Show();
  LetWindowsSettle();
  ClickButton(*reading_, reading::ReadOnlineButton);
  const auto& pane = ControlOf<wxTextCtrl>(*reading_, reading::ReadingPane);
  ASSERT_TRUE(WaitFor([&] { return !reading_->Loading() && pane.GetLastPosition() > 0; }));

  const Walk walk = WalkWindow(*reading_);
  ExpectEveryControlNamed(walk);
  ExpectTableShows(walk, "小说目录", *reading_->ChapterList());
  ASSERT_EQ(walk.texts.count("文章内容"), 1u) << "the reading pane, named by its caption";
  EXPECT_EQ(walk.texts.at("文章内容"), pane.GetValue().utf8_string());
}

// Shown without a modal loop of its own, so that this thread answers the
// walk; the reading window opens the same dialog over the same commands.
TEST_F(AccessibilityTest, TheReadingLookDialogNamesEveryControl) {
  ReadingLookCommands commands(TheSession().TheReadingLook(), TheSession().TheTextSize(),
                               [](const ReadingLook&, int) {});
  ReadingLookDialog dialog(&Window(), commands);
  dialog.Show();
  LetWindowsSettle();
  const Walk walk = WalkWindow(dialog);
  ExpectEveryControlNamed(walk);
  using Control = std::pair<std::string, std::string>;
  EXPECT_THAT(walk.controls, ::testing::IsSupersetOf<Control>({{"combo box", "主题(T)"},
                                                              {"menu", "主题(T)"},
                                                              {"push button", "文字颜色"},
                                                              {"push button", "背景颜色"},
                                                              {"combo box", "字体(F)"},
                                                              {"spin button", "字号(S)"},
                                                              {"spin button", "行距(L)"},
                                                              {"spin button", "段距(P)"},
                                                              {"check box", "段首缩进两个字(I)"},
                                                              {"spin button", "版心宽度(W)"},
                                                              {"push button", "确定"}}))
      << "each setting by the caption beside it";
}

TEST_F(AccessibilityTest, TheShelfNamesEveryControlAndItsBookListIsATable) {
  ShelveBook();
  OpenShelf();
  const Walk walk = WalkWindow(*shelf_);
  ExpectEveryControlNamed(walk);
  ExpectTableShows(walk, "书架上的书", *shelf_->BookList());
}

TEST_F(AccessibilityTest, TheFullTextSearchNamesEveryControlAndItsResultsAreATable) {
  ShelveBook();
  OpenShelf();
  // Four characters of the chapter's first paragraph.
  const std::string paragraph = demo::ChapterParagraphs(Book(), 1).front();
  std::size_t end = 0;
  for (int characters = 0; characters < 4 && end < paragraph.size(); ++characters)
    do ++end;
    while (end < paragraph.size() && (static_cast<unsigned char>(paragraph[end]) & 0xC0) == 0x80);
  search_ = new FullTextSearchWindow(TheSession(), shelf_.get());
  search_->Show();
  TypeInto(*search_->WordsEdit(), paragraph.substr(0, end));
  PressKey(*search_, WXK_RETURN);
  ASSERT_TRUE(WaitFor([this] { return !search_->Commands().Searching() && search_->HitList()->GetItemCount() > 0; }));
  const Walk walk = WalkWindow(*search_);
  ExpectEveryControlNamed(walk);
  ExpectTableShows(walk, "搜索结果", *search_->HitList());
}

TEST_F(AccessibilityTest, TheAboutBoxNamesEveryControl) {
  AboutBox box(&Window());
  box.Show();
  LetWindowsSettle();
  ExpectEveryControlNamed(WalkWindow(box));
}

}  // namespace
}  // namespace quillmere::testing
