// The reading commands without a window: what they hand the browser, and
// the geometry they ask for, seen through a view that records every call.
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "core/LibraryFixture.h"
#include "commands/ReadingCommands.h"
#include "text/GbkText.h"

namespace quillmere::testing {
namespace {

// A window that answers every fetch at once with one book page (or the page
// served for the address) and remembers what it was asked to do.
class RecordingView : public ReadingView {
 public:
  std::string bookPage;
  std::map<std::string, std::string> pages;
  std::vector<ChapterRow> rows;
  int mark = -1;
  std::vector<std::string> fetched, fetchedAhead, opened, shownTexts;
  int fetchStops = 0;
  std::vector<int> marked;
  std::vector<std::string> messages;
  ScreenRect window{100, 50, 1000, 700}, toggle{600, 640, 80, 24};
  std::vector<ScreenRect> moves;

  int RowCount() const override { return static_cast<int>(rows.size()); }
  void DeleteAllRows() override { rows.clear(); }
  void AppendRows(const std::vector<ChapterRow>& more) override { rows.insert(rows.end(), more.begin(), more.end()); }
  ChapterRow Row(int index) const override {
    return index < 0 || index >= RowCount() ? ChapterRow{} : rows[static_cast<std::size_t>(index)];
  }
  int SelectionMark() const override { return mark; }
  void ShowBookFacts(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  void ShowChapterTitle(const std::string&) override {}
  void ShowChapterText(const std::string& text) override { shownTexts.push_back(text); }
  void MarkRow(int row) override { marked.push_back(row); }
  void RedrawRow(int) override {}
  void RedrawAllRows() override { ++allRedrawn; }
  int allRedrawn = 0;
  ScreenRect WindowRect() const override { return window; }
  ScreenRect ToggleButtonRect() const override { return toggle; }
  void MoveWindow(const ScreenRect& rect) override {
    moves.push_back(rect);
    window = rect;
  }
  void SetToggleCaption(const std::string&) override {}
  void Fetch(const std::string& address, LoadPlace, PageArrived done) override {
    fetched.push_back(address);
    done(Page(address));
  }
  void StopFetch() override { ++fetchStops; }
  void FetchAhead(const std::string& address, PageArrived done) override {
    fetchedAhead.push_back(address);
    done(Page(address));
  }
  void StopFetchAhead() override {}

  std::string Page(const std::string& address) const {
    const auto page = pages.find(address);
    return page == pages.end() ? bookPage : page->second;
  }
  void Message(const std::string& text, BoxIcon) override { messages.push_back(text); }
  bool OpenInBrowser(const std::string& address) override {
    opened.push_back(address);
    return browserStarts;
  }
  bool browserStarts = true;
};

std::string BookPageWithTxt(const std::string& target) {
  return "<li><a class=\"btnlink\" href=\"http://h/i/index.html\">a</a></li>"
         "<li><a class=\"btnlink\" href=\"http://h/add\">b</a></li>"
         "<li><a class=\"btnlink\" href=\"http://h/vote\">c</a></li>"
         "<li><a class=\"btnlink\" href=\"" +
         target + "\">" + Utf8ToGbk("TXT全文下载") + "</a></li>";
}

struct TxtCase {
  const char* name;
  std::string target;
  bool opened;
};

class TxtDownload : public InTempLibrary, public ::testing::WithParamInterface<TxtCase> {};

TEST_P(TxtDownload, HandsOnlyWebAddressesToTheBrowser) {
  std::ofstream("Address.txt", std::ios::binary) << "http://h/book/1.html";
  RecordingView view;
  view.bookPage = BookPageWithTxt(GetParam().target);
  ReadingCommands commands(view, TheLibrary());
  commands.DownloadTxt();
  EXPECT_EQ(view.fetched, std::vector<std::string>{"http://h/book/1.html"});
  EXPECT_EQ(view.opened, GetParam().opened ? std::vector<std::string>{GetParam().target} : std::vector<std::string>{});
  if (GetParam().opened) {
    EXPECT_TRUE(view.messages.empty());
  } else {
    ASSERT_EQ(view.messages.size(), 1u) << "an address kept from the browser is never a silent dead end";
    EXPECT_NE(view.messages[0].find("不是网页地址"), std::string::npos);
    EXPECT_NE(view.messages[0].find(GetParam().target), std::string::npos);
  }
}

class TxtDownloadWithoutBrowser : public InTempLibrary {};

TEST_F(TxtDownloadWithoutBrowser, SaysSoAndShowsTheAddressAsTheBrowserWouldGetIt) {
  std::ofstream("Address.txt", std::ios::binary) << "http://h/book/1.html";
  RecordingView view;
  view.browserStarts = false;
  view.bookPage = BookPageWithTxt("http://h/" + Utf8ToGbk("全文") + ".txt");
  ReadingCommands commands(view, TheLibrary());
  commands.DownloadTxt();
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_NE(view.messages[0].find("无法启动浏览器"), std::string::npos);
  EXPECT_NE(view.messages[0].find("http://h/%C8%AB%CE%C4.txt"), std::string::npos) << view.messages[0];
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, TxtDownload,
    ::testing::Values(TxtCase{"Http", "http://h/modules/article/txtarticle.php?id=1", true},
                      TxtCase{"Https", "https://h/book.txt", true},
                      TxtCase{"SchemeInCapitals", "HTTP://h/book.txt", true},
                      TxtCase{"File", "file:///etc/passwd", false},
                      TxtCase{"Script", "javascript:alert(1)", false},
                      TxtCase{"Ftp", "ftp://h/book.txt", false},
                      TxtCase{"Relative", "/modules/article/txtarticle.php?id=1", false},
                      TxtCase{"HttpWithoutSlashes", "http:book.txt", false},
                      TxtCase{"Program", "xterm -e sh", false},
                      TxtCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<TxtCase>& info) { return std::string(info.param.name); });

std::string ChapterPage(const std::string& text) {
  return "<div id=\"centercont\">" + text + "</div>";
}

// Once a chapter is shown the next one is fetched ahead; 下一页 then shows it
// without a fetch of its own, and the one after is fetched ahead in turn.
class ReadAhead : public InTempLibrary {};

TEST_F(ReadAhead, NextChapterIsTheOneFetchedAhead) {
  RecordingView view;
  view.rows = {{"http://h/1.html", "1"}, {"http://h/2.html", "2"}, {"http://h/3.html", "3"}};
  for (const ChapterRow& row : view.rows) view.pages[row.address] = ChapterPage("text " + row.title);
  ReadingCommands commands(view, TheLibrary());
  view.mark = 0;
  commands.OpenSelectedChapter();
  EXPECT_EQ(view.fetched, std::vector<std::string>{"http://h/1.html"});
  EXPECT_EQ(view.fetchedAhead, std::vector<std::string>{"http://h/2.html"});

  commands.GoToNextChapter();
  EXPECT_EQ(commands.CurrentChapter(), 1);
  EXPECT_EQ(view.fetched, std::vector<std::string>{"http://h/1.html"}) << "the chapter fetched ahead is not asked again";
  EXPECT_EQ(view.fetchedAhead, (std::vector<std::string>{"http://h/2.html", "http://h/3.html"}));
  ASSERT_EQ(view.shownTexts.size(), 2u);
  EXPECT_NE(view.shownTexts[1].find("text 2"), std::string::npos);

  commands.GoToNextChapter();
  EXPECT_EQ(commands.CurrentChapter(), 2);
  EXPECT_EQ(view.fetchedAhead.size(), 2u) << "nothing after the last chapter";
  commands.GoToPreviousChapter();
  EXPECT_EQ(view.fetched, (std::vector<std::string>{"http://h/1.html", "http://h/2.html"}))
      << "only the next chapter is fetched ahead";
}

// The first collapse ends the window at the button's right edge; later
// widths are fixed. Left, top and height are never touched.
// Where the reader left off: a later window over the same book marks the
// chapter last opened, opens nothing, and knows which chapters were read.
class PickingUp : public InTempLibrary {};

TEST_F(PickingUp, TheIndexShownAgainMarksTheChapterLastOpened) {
  std::ofstream("Address.txt", std::ios::binary) << "http://h/book/1.html";
  RecordingView view;
  view.bookPage = "<li><a class=\"btnlink\" href=\"http://h/i/index.html\">a</a></li>";
  view.pages["http://h/i/index.html"] =
      "<table><td class=\"ccss\"><a href=\"1.html\">one</a></td><td class=\"ccss\"><a href=\"2.html\">two</a></td>"
      "<td class=\"ccss\"><a href=\"3.html\">three</a></td>";
  {
    ReadingCommands commands(view, TheLibrary());
    commands.ViewIndex();
    Settle();
    ASSERT_EQ(view.RowCount(), 3);
    EXPECT_TRUE(view.marked.empty()) << "a book never read marks nothing";
    view.mark = 1;
    commands.OpenSelectedChapter();
    EXPECT_TRUE(commands.WasOpened(view.Row(1)));
    EXPECT_FALSE(commands.WasOpened(view.Row(0)));
  }
  view.rows.clear();
  view.fetched.clear();
  ReopenLibrary();  // as after a restart: all of it from the file
  ReadingCommands commands(view, TheLibrary());
  commands.ViewIndex();
  EXPECT_TRUE(view.marked.empty()) << "the history is still on its way: nothing waits for it";
  Settle();
  EXPECT_EQ(view.marked, std::vector<int>{1});
  EXPECT_GT(view.allRedrawn, 0) << "rows drawn before the history came are drawn again";
  EXPECT_EQ(commands.CurrentChapter(), -1) << "nothing is opened until the user says so";
  EXPECT_EQ(view.fetched.size(), 2u) << "the book page and the index, no chapter";
  EXPECT_TRUE(commands.WasOpened(view.Row(1)));
}

class ReadingGeometry : public InTempLibrary {};

TEST_F(ReadingGeometry, CollapseEndsAtTheToggleButtonThenWidthsAreFixed) {
  RecordingView view;
  ReadingCommands commands(view, TheLibrary());
  commands.CollapseToToggleButton();
  EXPECT_EQ(view.window, (ScreenRect{100, 50, 580, 700}));
  EXPECT_TRUE(commands.Collapsed());
  commands.TogglePane();
  EXPECT_EQ(view.window, (ScreenRect{100, 50, 1155, 700}));
  commands.TogglePane();
  EXPECT_EQ(view.window, (ScreenRect{100, 50, 660, 700}));
  EXPECT_EQ(view.moves.size(), 3u);
}

}  // namespace
}  // namespace quillmere::testing
