// The reading window on the loopback demo site: the whole road a reader
// takes, and the edges of every command.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include "DemoSite.h"
#include "PageBuilders.h"
#include "FakeBrowser.h"
#include "ReadingFixture.h"
#include "core/SqliteShell.h"
#include "text/HtmlEntities.h"
#include "userfiles/SettingsFile.h"
#include "userfiles/TextSize.h"
#include "windows/ReadingControls.h"
#include "SitePaths.h"
#include "ui/GbkDisplay.h"
#include "ui/Help.h"
#include "windows/ChapterList.h"
#include "text/GbkText.h"

namespace quillmere::testing {
namespace {

// Drives the real window with button clicks, double-clicks and key presses, then checks what came
// of them: list rows, labels, pane text, message boxes, window size and the targets asked of the
// site. A test hands off a book before it opens the window, since the start reads in.txt, and
// lists the chapters before it opens one by its row. The box log and the site's request log keep
// growing during a test, so they are cleared before a step whose own boxes or requests are to be
// checked. Tests of what outlasts a window destroy it, reopen the library and open a second one.
constexpr int ViewIndex = reading::ViewIndexButton, ReadOnline = reading::ReadOnlineButton,
              TxtDownload = reading::TxtDownloadButton, Exit = reading::ExitButton;
constexpr int PrevChapter = reading::PreviousChapterButton, NextChapter = reading::NextChapterButton,
              TogglePane = reading::TogglePaneButton;

// The second box of every failed fetch of this window.
const std::string NetworkFailure = "网络链接错误，请检查您的网络链接有无错误！！！";

// A book page of the site's layout whose first list-item link is indexLink
// and whose fourth button link, labelled for the TXT download, is txtLink;
// both links are put in as the bytes given.
std::string BookPageWith(const std::string& indexLink, const std::string& txtLink) {
  // The two links are joined in outside the Utf8ToGbk calls because they are already site bytes: a
  // link holding GBK would be converted a second time and spoilt. The order of the four list items
  // matters, as the index link must stay the first and the TXT link the fourth.
  return Utf8ToGbk("<html><head><meta charset=gbk></head><body><div id=\"buttons\"><ul>"
                   "<li><a class=\"btnlink\" href=\"") +
         indexLink +
         Utf8ToGbk("\">点击阅读</a></li>"
                   "<li><a class=\"btnlink\" href=\"http://127.0.0.1/add\">加入书架</a></li>"
                   "<li><a class=\"btnlink\" href=\"http://127.0.0.1/vote\">推荐本书</a></li>"
                   "<li><a class=\"btnlink\" href=\"") +
         txtLink + Utf8ToGbk("\">TXT全文下载</a></li></ul></div></body></html>");
}

// Sets the body alone, so the status and whatever else a ServedPage has keep their defaults; a
// test that wants a failing page sets the status itself.
ServedPage Html(std::string body) {
  ServedPage page;
  page.body = std::move(body);
  return page;
}

// Shown text of a chapter: GBK decoded, each CR LF one line end.

// Site text as the window shows it: character references decoded.
std::string AsShown(const std::string& utf8) { return DecodeHtmlEntities(utf8); }

// The accessors go through Window() at each call, so after a test has destroyed the window and
// opened another they reach the new one. Between the two they must not be called. Rows count from
// 0 and the demo site's chapters from 1, so row 4 is chapter 5.
class ReadingWindowOpen : public ReadingWindowTest {
 protected:
  ChapterListCtrl& List() { return *Window().ChapterList(); }
  const ReadingCommands& Commands() { return Window().Commands(); }
  // Column 1 is the title; column 0 holds the address and is hidden.
  std::string ListTitle(int row) { return List().GetItemText(row, 1).utf8_string(); }

  const demo::Book book_ = DemoBook(demo::Awkward::EntityTitles);  // 120 chapters
};

TEST_F(ReadingWindowOpen, StartShowsTheFactsCollapsedWithAnEmptyChapterList) {
  HandOff(book_);
  OpenWindow();

  EXPECT_EQ(Label(reading::TitleText), "<<" + book_.title + ">>");
  EXPECT_EQ(Label(reading::LatestChapterText), AsShown(demo::LatestChapter(book_)));
  EXPECT_EQ(Label(reading::AuthorText), book_.author + "     著");
  EXPECT_EQ(Label(reading::UpdateTimeText), book_.updateTime);

  // The collapsed window ends exactly where the toggle button does, which leaves the reading pane
  // beyond its right edge.
  EXPECT_EQ(WindowRect().GetRight(), ToggleRect().GetRight());
  EXPECT_TRUE(Commands().Collapsed());
  EXPECT_EQ(ToggleCaption(), "展开阅读页");
  // The label keeps the layout's own text until a chapter is asked for.
  EXPECT_EQ(Label(reading::ChapterTitleText), "Static");
  EXPECT_EQ(ReadingPane(), "");
  EXPECT_EQ(Commands().CurrentChapter(), -1);

  EXPECT_EQ(List().GetBackgroundColour(), wxColour(104, 183, 37));
  EXPECT_TRUE(List().HasFlag(wxDV_HORIZ_RULES) && List().HasFlag(wxDV_VERT_RULES));
  ASSERT_EQ(List().GetColumnCount(), 2u);
  // The title column takes up the list's spare room, so its width is read only after the layout
  // has settled.
  LetWindowsSettle();
  const wxDataViewColumn& address = *List().GetColumn(0);
  EXPECT_EQ(address.GetTitle().utf8_string(), "网址");
  EXPECT_TRUE(address.IsHidden()) << "the address is never seen";
  const wxDataViewColumn& title = *List().GetColumn(1);
  EXPECT_EQ(title.GetTitle().utf8_string(), "文章目录");
  EXPECT_GE(title.GetWidth(), 220) << "the one shown column also takes what the list has to spare";
  EXPECT_EQ(title.GetAlignment(), wxALIGN_LEFT);
  EXPECT_EQ(List().GetItemCount(), 0);

  // The comparison with an empty list also covers the book page: its address is in Address.txt,
  // but nothing is asked for until a command needs it.
  EXPECT_TRUE(SiteTargets().empty()) << "the start reads in.txt and fetches nothing";
  EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(ReadingWindowOpen, ReadingRoadListsReadsStepsTogglesAndHandsTheTxtToTheBrowser) {
  FakeBrowser browser;
  HandOff(book_);
  OpenWindow();
  // Taken before the pane opens, because the rectangles expected further down are worked out from
  // where the window first stood.
  const wxRect start = WindowRect();

  ClickButton(Window(), ViewIndex);
  ASSERT_EQ(List().GetItemCount(), book_.chapterCount);
  ASSERT_EQ(List().GetItemCount(), book_.chapterCount);
  // Both ends, the second row and one in the middle: for 120 chapters these are rows 0, 1, 59 and
  // 119, which hold chapters 1, 2, 60 and 120.
  for (int row : {0, 1, 59, book_.chapterCount - 1}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ListTitle(row), AsShown(demo::ChapterTitle(book_, row + 1)));
    // Cutting ten characters, the length of "index.html", leaves the book's directory with its
    // slash, and the chapter's file name is put after it. The row thus has to hold a full address,
    // not the relative link of the index page.
    EXPECT_EQ(Commands().Row(row).address, IndexAddress(book_).substr(0, IndexAddress(book_).size() - 10) +
                                           demo::ChapterFileName(row + 1));
  }
  // The list is compared whole and in order: the book page comes first because the index address
  // is found on it, and a chapter fetched at this point would make the comparison fail.
  EXPECT_EQ(SiteTargets(), (std::vector<std::string>{demo::BookPath(book_.id), demo::IndexPath(book_.id)}));
  EXPECT_TRUE(Commands().Collapsed()) << "查看目录 neither opens the pane nor reads a chapter";
  EXPECT_EQ(Commands().CurrentChapter(), -1);

  DoubleClickChapter(0);
  // 1280 - 1155 is 125, the furthest left edge at which the wide window still fits. A window that
  // started at x = 300 is expected at 125, and one at x = 40 stays at 40.
  EXPECT_TRUE(WindowBecomes(wxRect(std::min(start.x, 1280 - 1155), start.y, 1155, start.height)));
  EXPECT_EQ(ToggleCaption(), "关闭阅读页");
  EXPECT_EQ(Label(reading::ChapterTitleText), AsShown(demo::ChapterTitle(book_, 1)));
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(book_, 1)));
  // The line above compares with the extractor's own output, which would also match if both were
  // empty. Finding the chapter's first paragraph shows that real text arrived.
  EXPECT_NE(ReadingPane().find(demo::ChapterParagraphs(book_, 1).front()), std::string::npos);
  EXPECT_NE(ReadingPane().find('\n'), std::string::npos);
  // The chapter's bytes end lines with CR LF, while the pane has to hold bare line feeds, so a
  // line feed must be present and a carriage return must not.
  EXPECT_EQ(ReadingPane().find('\r'), std::string::npos);
  EXPECT_EQ(Commands().CurrentChapter(), 0);

  ClickButton(Window(), NextChapter);
  EXPECT_EQ(Commands().CurrentChapter(), 1);
  EXPECT_EQ(Label(reading::ChapterTitleText), AsShown(demo::ChapterTitle(book_, 2)));
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(book_, 2)));
  // The current chapter and the selection mark are two separate values: here the chapter is 1
  // while the mark stays on row 0, the row that was double-clicked.
  EXPECT_EQ(Commands().SelectionMark(), 0) << "stepping does not move the selection";

  ClickButton(Window(), PrevChapter);
  EXPECT_EQ(Commands().CurrentChapter(), 0);
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(book_, 1)));

  ClickButton(Window(), TogglePane);
  // Closing the pane narrows the window but does not move it back: after a start at x = 300 it
  // stands at 125 with a width of 660.
  EXPECT_TRUE(WindowBecomes(wxRect(std::min(start.x, 1280 - 1155), start.y, 660, start.height)));
  EXPECT_EQ(ToggleCaption(), "展开阅读页");
  EXPECT_TRUE(Commands().Collapsed());
  ClickButton(Window(), TogglePane);
  EXPECT_TRUE(WindowBecomes(wxRect(std::min(start.x, 1280 - 1155), start.y, 1155, start.height)));
  EXPECT_EQ(ToggleCaption(), "关闭阅读页");
  EXPECT_FALSE(Commands().Collapsed());

  ClickButton(Window(), TxtDownload);
  EXPECT_EQ(browser.WaitForOpened(1), std::vector<std::string>{site_.Base() + demo::TxtPath(book_.id)});
  EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(ReadingWindowOpen, SecondViewIndexSaysItIsShownAndFetchesNothing) {
  HandOff(book_);
  OpenWindow();
  ClickButton(Window(), ViewIndex);
  // Drops the two requests of the first click, so that an empty list below speaks for the second
  // click alone.
  site_.ClearRequests();

  ClickButton(Window(), ViewIndex);
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"目录已经显示"});
  EXPECT_TRUE(SiteTargets().empty());
  EXPECT_EQ(List().GetItemCount(), book_.chapterCount);
}

// The same button lists and reads when the list is empty, as the next test shows; once there are
// rows it leaves the choice of chapter to the reader.
TEST_F(ReadingWindowOpen, ReadOnlineWithRowsSaysToDoubleClickAndReadsNothing) {
  HandOff(book_);
  OpenWindow();
  ClickButton(Window(), ViewIndex);
  site_.ClearRequests();

  ClickButton(Window(), ReadOnline);
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"请双击文章目录中文章的标题即可"});
  EXPECT_TRUE(SiteTargets().empty());
  EXPECT_EQ(Commands().CurrentChapter(), -1);
  EXPECT_TRUE(Commands().Collapsed());
}

TEST_F(ReadingWindowOpen, ReadOnlineListsOpensThePaneAndReadsTheFirstChapter) {
  HandOff(book_);
  OpenWindow();
  ClickButton(Window(), ReadOnline);

  EXPECT_EQ(List().GetItemCount(), book_.chapterCount);
  EXPECT_FALSE(Commands().Collapsed());
  // Left, top and height are taken from the window itself, so this pins the width only; the window
  // may have moved left to make room.
  EXPECT_TRUE(WindowBecomes(wxRect(WindowRect().x, WindowRect().y, 1155, WindowRect().height)));
  EXPECT_EQ(Commands().CurrentChapter(), 0);
  EXPECT_EQ(Label(reading::ChapterTitleText), AsShown(demo::ChapterTitle(book_, 1)));
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(book_, 1)));
  EXPECT_TRUE(boxes_.Texts().empty());
}

// An index without chapters is a successful fetch, so there is no box. With no first chapter to
// read, the pane stays closed and no third request follows the book and index pages.
TEST_F(ReadingWindowOpen, ReadOnlineOnABookWithoutChaptersLeavesThePaneClosed) {
  const demo::Book empty = DemoBook(demo::Awkward::NoChapters);
  HandOff(empty);
  OpenWindow();
  ClickButton(Window(), ReadOnline);

  EXPECT_EQ(List().GetItemCount(), 0);
  EXPECT_TRUE(Commands().Collapsed());
  EXPECT_EQ(SiteTargets(), (std::vector<std::string>{demo::BookPath(empty.id), demo::IndexPath(empty.id)}));
  EXPECT_TRUE(boxes_.Texts().empty());
}

// After a failed index fetch both commands can be tried again, and each try
// reads the book page anew and uses only the index address found this time.
TEST_F(ReadingWindowOpen, FailedIndexFetchLeavesTheListEmptyAndARetryUsesTheNewAddress) {
  HandOff(book_);
  // Port 1 is not the test site's port, so the index fetch fails while the book page before it
  // still loads.
  const std::string deadIndex = "http://127.0.0.1:1/html/0/1/index.html";
  site_.Server().Serve(demo::BookPath(book_.id), Html(BookPageWith(deadIndex, "http://127.0.0.1/t.txt")));
  OpenWindow();

  ClickButton(Window(), ReadOnline);
  // A failed fetch gives two boxes in a fixed order: first the reason, with an exclamation icon,
  // then the window's own fixed sentence without an icon. The reason's wording is left open and
  // only has to be non-empty.
  ASSERT_EQ(boxes_.Boxes().size(), 2u);
  EXPECT_FALSE(boxes_.Boxes()[0].text.empty());
  EXPECT_EQ(boxes_.Boxes()[0].icon, BoxIcon::Exclamation);
  EXPECT_EQ(boxes_.Texts()[1], NetworkFailure);
  EXPECT_EQ(boxes_.Boxes()[1].icon, BoxIcon::None);
  EXPECT_EQ(boxes_.Boxes()[1].owner, window_);
  EXPECT_EQ(List().GetItemCount(), 0);
  EXPECT_TRUE(Commands().Collapsed()) << "在线阅读 loads no chapter after a failed index fetch";
  EXPECT_EQ(Commands().CurrentChapter(), -1);

  // Both logs are emptied so that the retry is judged by its own boxes and requests.
  boxes_.Clear();
  site_.ClearRequests();
  // Puts the site's real book page back at the same path. Had the window kept the dead index
  // address from the first try, the click below would fail again; it works only if the book page
  // is read anew.
  site_.Server().Serve(demo::BookPath(book_.id),
                       Html(demo::RenderDemoPage(demo::BookPath(book_.id), site_.Base()).body));
  ClickButton(Window(), ViewIndex);
  EXPECT_TRUE(boxes_.Texts().empty());
  EXPECT_EQ(SiteTargets(), (std::vector<std::string>{demo::BookPath(book_.id), demo::IndexPath(book_.id)}));
  EXPECT_EQ(List().GetItemCount(), book_.chapterCount);
}

TEST_F(ReadingWindowOpen, DoubleClickWithNoSelectionOpensThePaneAndFailsTheEmptyAddress) {
  HandOff(book_);
  OpenWindow();
  const wxRect start = WindowRect();

  // No row is selected, so the chapter to open has an empty title and an empty address. The pane
  // opens and the title label is emptied even so, which shows that both happen whether or not the
  // fetch succeeds.
  DoubleClickList(List());
  // Widened toward the room there is: moved left when the right edge would
  // leave the 1280-pixel screen.
  EXPECT_TRUE(WindowBecomes(wxRect(std::min(start.x, 1280 - 1155), start.y, 1155, start.height)));
  EXPECT_EQ(ToggleCaption(), "关闭阅读页");
  EXPECT_EQ(Label(reading::ChapterTitleText), "");
  ASSERT_EQ(boxes_.Texts().size(), 2u);
  EXPECT_EQ(boxes_.Texts()[1], NetworkFailure);
  EXPECT_EQ(Commands().CurrentChapter(), -1);
  // The empty address fails before any request reaches the site, although the user sees the same
  // two boxes as after a network failure.
  EXPECT_TRUE(SiteTargets().empty());
}

TEST_F(ReadingWindowOpen, SteppingStopsAtBothEndsWithoutFetching) {
  HandOff(book_);
  OpenWindow();

  // Before any chapter, with the list still empty.
  ClickButton(Window(), PrevChapter);
  ClickButton(Window(), NextChapter);
  // With no current chapter (-1) and no rows, the window counts as being at both ends at once, and
  // the boxes come in the order of the clicks.
  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"已经是首页了", "已经是最后一页了"}));

  ClickButton(Window(), ViewIndex);
  // Rows count from 0, so the last of 120 chapters is row 119.
  const int last = book_.chapterCount - 1;
  DoubleClickChapter(last);
  ASSERT_EQ(Commands().CurrentChapter(), last);
  boxes_.Clear();
  site_.ClearRequests();
  ClickButton(Window(), NextChapter);
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"已经是最后一页了"});
  EXPECT_EQ(Commands().CurrentChapter(), last);

  DoubleClickChapter(0);
  // Opening row 0 is preparation; clearing here leaves just what the step back from it says and
  // asks for.
  boxes_.Clear();
  site_.ClearRequests();
  ClickButton(Window(), PrevChapter);
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"已经是首页了"});
  EXPECT_TRUE(SiteTargets().empty());
}

TEST_F(ReadingWindowOpen, NextBeforeAnyChapterReadsTheFirstRowWithoutOpeningThePane) {
  HandOff(book_);
  OpenWindow();
  ClickButton(Window(), ViewIndex);

  // Stepping goes on from the current chapter, so from -1 the next one is row 0. Unlike a
  // double-click it does not open the pane: the text is filled in while the window stays
  // collapsed.
  ClickButton(Window(), NextChapter);
  EXPECT_EQ(Commands().CurrentChapter(), 0);
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(book_, 1)));
  EXPECT_TRUE(Commands().Collapsed());
  EXPECT_EQ(ToggleCaption(), "展开阅读页");
}

TEST_F(ReadingWindowOpen, SteppingLeavesTheSelectionSoADoubleClickRereadsTheMarkedRow) {
  HandOff(book_);
  OpenWindow();
  ClickButton(Window(), ViewIndex);
  DoubleClickChapter(2);
  ClickButton(Window(), NextChapter);
  // Row 2 was opened and one step taken, so the current chapter is 3 while the mark and the list's
  // selection stay at 2. The double-click below has to follow the mark, not the chapter being
  // shown.
  ASSERT_EQ(Commands().CurrentChapter(), 3);
  EXPECT_EQ(Commands().SelectionMark(), 2);
  EXPECT_EQ(List().SelectedRow(), 2);

  // A double-click where no row is, below the rows or between clicks.
  DoubleClickList(List());
  EXPECT_EQ(Commands().CurrentChapter(), 2);
  EXPECT_EQ(Label(reading::ChapterTitleText), AsShown(demo::ChapterTitle(book_, 3)));
}

// Chapter 2 fails from the start, so its read-ahead brings nothing and
// 下一页 must fetch it, whenever the read-ahead ended.
TEST_F(ReadingWindowOpen, FailedChapterFetchShowsTheNewTitleButKeepsTextAndChapter) {
  HandOff(book_);
  ServedPage missing;
  missing.status = 404;
  // The 404 is set before the window opens, because opening chapter 1 may already start the
  // read-ahead of chapter 2.
  site_.Server().Serve(demo::BookDirectory(book_.id) + demo::ChapterFileName(2), missing);
  OpenWindow();
  ClickButton(Window(), ViewIndex);
  DoubleClickChapter(0);
  const std::string firstChapter = ReadingPane();
  ASSERT_EQ(boxes_.Texts().size(), 0u) << "a failed read-ahead says nothing";

  ClickButton(Window(), NextChapter);
  ASSERT_EQ(boxes_.Texts().size(), 2u);
  EXPECT_EQ(boxes_.Texts()[1], NetworkFailure);
  // The title changes when the chapter is asked for, the text and the current chapter only once it
  // has arrived. After a failure the title therefore names chapter 2 above the text of chapter 1.
  EXPECT_EQ(Label(reading::ChapterTitleText), AsShown(demo::ChapterTitle(book_, 2)));
  EXPECT_EQ(ReadingPane(), firstChapter);
  // Being unchanged is not enough, since the saved text could itself have been wrong; this also
  // shows that it is chapter 1.
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(book_, 1)));
  // Staying at row 0 means that a further step goes to chapter 2 again instead of skipping it.
  EXPECT_EQ(Commands().CurrentChapter(), 0);
  EXPECT_EQ(List().GetItemCount(), book_.chapterCount);
}

TEST_F(ReadingWindowOpen, PaneWidthsKeepTheLeftTopAndHeightTheUserGaveTheWindow) {
  HandOff(book_);
  OpenWindow();
  // A width of 500 is neither of the window's own two, and with the left edge at 40 the wide
  // window ends at 1195, inside the 1280-pixel screen. The move to the left therefore plays no
  // part here.
  ASSERT_TRUE(ResizeWindow(wxRect(40, 30, 500, 700)));

  ClickButton(Window(), TogglePane);
  EXPECT_TRUE(WindowBecomes(wxRect(40, 30, 1155, 700)));
  ClickButton(Window(), TogglePane);
  EXPECT_TRUE(WindowBecomes(wxRect(40, 30, 660, 700))) << "660 wide whatever the first width was";

  // With the pane open, a double-click leaves the user's size alone.
  ClickButton(Window(), TogglePane);
  // The width of 900 differs from 1155, so a double-click that widened the window again would be
  // noticed.
  ASSERT_TRUE(ResizeWindow(wxRect(40, 30, 900, 700)));
  ClickButton(Window(), ViewIndex);
  DoubleClickChapter(1);
  EXPECT_TRUE(WindowBecomes(wxRect(40, 30, 900, 700)));
  EXPECT_EQ(ToggleCaption(), "关闭阅读页");
}

// The chapter list, the chapter title and the text show the characters the
// references stand for; the rows the window keeps hold the site's bytes.
TEST_F(ReadingWindowOpen, ReferencesShowAsTheCharactersTheyStandFor) {
  HandOff(book_);
  OpenWindow();
  ClickButton(Window(), ViewIndex);
  // Finds the first row whose title has a reference in the site's bytes; -1 stays if there is
  // none, and the assertion below then stops the test before the value is used as a row.
  int withReference = -1;
  for (int row = 0; row < List().GetItemCount() && withReference < 0; ++row)
    if (demo::ChapterTitle(book_, row + 1).find('&') != std::string::npos) withReference = row;
  ASSERT_GE(withReference, 0) << "the demo book has titles with references";
  const std::string title = demo::ChapterTitle(book_, withReference + 1);
  // This needs the title's reference to stand for something other than the ampersand itself: &amp;
  // decodes to a bare & and would be found here.
  EXPECT_EQ(ListTitle(withReference).find('&'), std::string::npos) << ListTitle(withReference);
  EXPECT_EQ(Commands().Row(withReference).title, Utf8ToGbk(title)) << "the row keeps the site's bytes";

  DoubleClickChapter(withReference);
  EXPECT_EQ(Label(reading::ChapterTitleText), AsShown(title));
  EXPECT_EQ(ReadingPane().find("&nbsp;"), std::string::npos);
  EXPECT_EQ(ReadingPane().find("&amp;"), std::string::npos);
}

TEST(ShownText, DecodesReferencesOnlyOnTheWayToTheScreen) {
  // &nbsp; becomes the no-break space U+00A0, not an ordinary space, so the indent the site wrote
  // survives on the screen.
  EXPECT_EQ(ToDisplay(Utf8ToGbk("&nbsp;第二段&amp;尾。")).utf8_string(), "\u00a0第二段&尾。");
  // Hexadecimal and decimal references are both decoded: x4E00 is 一, and 20108 is 4E8C in
  // hexadecimal, which is 二. A name that is not known stays as written, ampersand and semicolon
  // included.
  EXPECT_EQ(ToDisplay(Utf8ToGbk("&#x4E00;&#20108;&lt;&unknown;")).utf8_string(), "一二<&unknown;");
  // Addresses are shown as the site wrote them.
  EXPECT_EQ(AddressToDisplay("123.html?a=1&copy=2").utf8_string(), "123.html?a=1&copy=2");
  // The bytes B5 DA are 第 in GBK: an address is still decoded from GBK, just not from references.
  // The literal is split in two because a hex escape runs on over following digits and would take
  // in the 1.
  EXPECT_EQ(AddressToDisplay("\xB5\xDA" "1.html").utf8_string(), "第1.html");
}

TEST_F(ReadingWindowOpen, ThreeThousandChaptersFillTheList) {
  const demo::Book big = DemoBook(demo::Awkward::ManyChapters);
  HandOff(big);
  OpenWindow();
  ClickButton(Window(), ViewIndex);

  ASSERT_EQ(List().GetItemCount(), 3000);
  // The last row is checked and opened as well as counted, since a slip along the way would show
  // there: row 2999 must be chapter 3000.
  EXPECT_EQ(ListTitle(2999), AsShown(demo::ChapterTitle(big, 3000)));
  DoubleClickChapter(2999);
  EXPECT_EQ(Commands().CurrentChapter(), 2999);
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(big, 3000)));
}

// Only an http or https address reaches the browser; the address goes over
// as one argument with its exact bytes, percent-encoded where not ASCII.
TEST_F(ReadingWindowOpen, TxtDownloadOpensOnlyWebAddresses) {
  FakeBrowser browser;
  HandOff(book_);
  OpenWindow();
  for (const char* notWeb : {"file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/book.txt",
                             "/modules/article/txtarticle.php?id=1", "mailto:a@example.invalid", ""}) {
    SCOPED_TRACE(notWeb);
    // The page is served anew for each address, so each click has to read the book page again to
    // meet the link under test.
    site_.Server().Serve(demo::BookPath(book_.id), Html(BookPageWith(IndexAddress(book_), notWeb)));
    boxes_.Clear();
    ClickButton(Window(), TxtDownload);
    ASSERT_EQ(boxes_.Texts().size(), 1u) << "never a click that does nothing";
    EXPECT_NE(boxes_.Texts()[0].find("不是网页地址"), std::string::npos);
    EXPECT_NE(boxes_.Texts()[0].find(notWeb), std::string::npos);
  }
  boxes_.Clear();

  const std::string web = site_.Base() + "/txt/" + Utf8ToGbk("书") + " 'a\".txt";
  site_.Server().Serve(demo::BookPath(book_.id), Html(BookPageWith(IndexAddress(book_), web)));
  ClickButton(Window(), TxtDownload);
  // The GBK bytes of 书 are CA E9 and become %CA%E9; the space becomes %20, the single quote %27
  // and the double quote %22. The escapes come from the site's GBK bytes, not from UTF-8, which
  // would name a different file on the server.
  EXPECT_EQ(browser.WaitForOpened(1), std::vector<std::string>{site_.Base() + "/txt/%CA%E9%20%27a%22.txt"});
  // The wait above ends at the first address. Settling gives a second start time to show itself,
  // so the count also proves that none of the refused addresses was opened.
  LetWindowsSettle();
  EXPECT_EQ(browser.Opened().size(), 1u);
}

// With no browser to be found the address still reaches the user: one box
// says so in Chinese and shows it, and no toolkit box in English follows.
TEST_F(ReadingWindowOpen, TxtDownloadWithoutABrowserShowsTheAddress) {
  // An empty directory stands in for the program path and for the XDG data directories, where
  // desktop entries are looked up, so neither way of finding a browser leads anywhere.
  const std::filesystem::path nowhere = Directory() / "no-programs";
  std::filesystem::create_directory(nowhere);
  // Copied into a string before the change, because setenv may invalidate the pointer getenv
  // returned. An unset PATH gives an empty string, as a std::string must not be built from null.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", nowhere.c_str(), 1);
  setenv("XDG_DATA_HOME", nowhere.c_str(), 1);
  setenv("XDG_DATA_DIRS", nowhere.c_str(), 1);
  HandOff(book_);
  OpenWindow();
  const std::string web = site_.Base() + "/txt/" + Utf8ToGbk("书") + ".txt";
  site_.Server().Serve(demo::BookPath(book_.id), Html(BookPageWith(IndexAddress(book_), web)));
  ClickButton(Window(), TxtDownload);
  // The environment is put back before the first assertion: a failing ASSERT leaves the test at
  // once, and later tests in the same process would then run without their programs.
  setenv("PATH", path.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_DATA_DIRS");
  ASSERT_EQ(boxes_.Texts().size(), 1u);
  EXPECT_NE(boxes_.Texts()[0].find("无法启动浏览器"), std::string::npos);
  EXPECT_NE(boxes_.Texts()[0].find(site_.Base() + "/txt/%CA%E9.txt"), std::string::npos) << boxes_.Texts()[0];
}

TEST_F(ReadingWindowOpen, BookWithoutDownloadLinkSaysSo) {
  FakeBrowser browser;
  const demo::Book noTxt = DemoBook(demo::Awkward::NoTxt);
  HandOff(noTxt);
  OpenWindow();

  ClickButton(Window(), TxtDownload);
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"对不起，此文没有下载链接"});
  // The missing link is known from the book page alone, so the index is not asked for.
  EXPECT_EQ(SiteTargets(), std::vector<std::string>{demo::BookPath(noTxt.id)});
  // Gives a browser started late the time to be counted before the list is expected to be empty.
  LetWindowsSettle();
  EXPECT_TRUE(browser.Opened().empty());
}

// --- picking up where the reader left off ---------------------------------------------

// After the book's second chapter was read, the library file holds the book
// and the chapter (as the sqlite3 shell reads them), and a new window over
// the same book (as after a restart: the library is opened again) shows the
// index with that chapter selected and in view, and draws it quieter.
TEST_F(ReadingWindowOpen, TheIndexShownAgainSelectsTheChapterLastRead) {
  HandOff(book_);
  OpenWindow();
  ClickButton(Window(), ViewIndex);
  DoubleClickChapter(1);
  ASSERT_EQ(Commands().CurrentChapter(), 1);
  // A copy, because the window's rows are gone once it is destroyed, and the title and address are
  // still needed for the comparison with the file.
  const ChapterRow read = Commands().Row(1);
  DestroyWindow(window_);

  ReopenLibrary();
  // Titles and addresses are read as hex so that GBK bytes pass through the shell's text output
  // unchanged. The join yields one line per opened chapter, so a single expected line also proves
  // that just one chapter was recorded.
  const std::string query = "SELECT hex(b.address), hex(b.last_chapter_title), b.opened_count, hex(o.address) "
                            "FROM books b JOIN opened o ON o.book = b.id";
  EXPECT_EQ(SqliteShell(Directory() / "data" / LibraryFileName, query),
            HexOf(BookAddress(book_)) + "|" + HexOf(read.title) + "|1|" + HexOf(read.address) + "\n");
  OpenWindow();
  site_.ClearRequests();
  ClickButton(Window(), ViewIndex);
  // What the library remembers may arrive after the list has been filled, so the mark is read only
  // once the library has settled.
  SettleLibrary();
  EXPECT_EQ(Commands().SelectionMark(), 1);
  EXPECT_EQ(List().SelectedRow(), 1);
  EXPECT_EQ(Commands().CurrentChapter(), -1) << "nothing else changes until a chapter is opened";
  EXPECT_EQ(SiteTargets(), (std::vector<std::string>{demo::BookPath(book_.id), demo::IndexPath(book_.id)}));
  // Both rows are checked, as a window that took the whole book for read would pass the first line
  // alone.
  EXPECT_TRUE(Commands().WasOpened(Commands().Row(1)));
  EXPECT_FALSE(Commands().WasOpened(Commands().Row(0)));

  // A double-click opens the chapter the reader left.
  DoubleClickList(List());
  EXPECT_EQ(Commands().CurrentChapter(), 1);
}

// An index page is read by its chapter cells alone: a site whose index pages
// hold nothing else is listed, read, stepped through and picked up again.
TEST_F(ReadingWindowOpen, IndexPagesOfChapterCellsAloneAreListedReadAndPickedUpAgain) {
  // Switched before the window makes its first request, so no index page of the ordinary kind is
  // read in this test.
  site_.ServeIndexPagesAsCellsAlone();
  HandOff(book_);
  OpenWindow();
  ClickButton(Window(), ViewIndex);
  ASSERT_EQ(List().GetItemCount(), book_.chapterCount);
  EXPECT_EQ(ListTitle(book_.chapterCount - 1), AsShown(demo::ChapterTitle(book_, book_.chapterCount)));
  DoubleClickChapter(0);
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(book_, 1)));
  ClickButton(Window(), NextChapter);
  EXPECT_EQ(Commands().CurrentChapter(), 1);
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(book_, 2)));
  EXPECT_TRUE(boxes_.Texts().empty());
  DestroyWindow(window_);

  ReopenLibrary();
  OpenWindow();
  ClickButton(Window(), ViewIndex);
  SettleLibrary();
  // The double-click opened row 0 and the step went on to row 1. Finding the mark at 1 shows that
  // a chapter reached by stepping is remembered just like one opened from the list.
  EXPECT_EQ(Commands().SelectionMark(), 1);
  EXPECT_TRUE(boxes_.Texts().empty());
}

// --- a text size that suits --------------------------------------------------------------

TEST_F(ReadingWindowOpen, CtrlKeysSizeTheTextWithinLimitsAndTheSizeIsKept) {
  HandOff(book_);
  OpenWindow();
  // Looks the pane up at each call, so the same lambda serves the second window further down.
  const auto points = [this] { return ControlOf<wxTextCtrl>(Window(), reading::ReadingPane).GetFont().GetPointSize(); };
  EXPECT_EQ(points(), DefaultTextSize);
  PressKey(Window(), '=', wxMOD_CONTROL);
  EXPECT_EQ(points(), DefaultTextSize + 1);
  // On many keyboards the plus sign is typed as Shift with the equals key, so this form has to
  // enlarge the text as well.
  PressKey(Window(), '+', wxMOD_CONTROL | wxMOD_SHIFT);
  EXPECT_EQ(points(), DefaultTextSize + 2);
  // More presses than there are sizes, so the last ones meet the limit and must change nothing.
  // The loop below has to cross the whole range from largest to smallest; should that range grow
  // past 50 steps, the counts must grow with it.
  for (int i = 0; i < 50; ++i) PressKey(Window(), '=', wxMOD_CONTROL);
  EXPECT_EQ(points(), LargestTextSize);
  for (int i = 0; i < 50; ++i) PressKey(Window(), '-', wxMOD_CONTROL);
  EXPECT_EQ(points(), SmallestTextSize);
  // One step off the limit, so that the size kept is not one that clamping alone could have
  // produced.
  PressKey(Window(), '=', wxMOD_CONTROL);
  EXPECT_TRUE(boxes_.Texts().empty());

  // Kept across runs: the settings file has it, and a new window opens with it.
  Settings read = settings_;
  ASSERT_EQ(ApplySettingsFile(Directory() / "settings.ini", read), std::nullopt);
  EXPECT_EQ(read.textSize, SmallestTextSize + 1);
  DestroyWindow(window_);
  // The new window starts from the size read out of the file, so it is the kept value that is
  // tested and not one left in memory.
  settings_.textSize = read.textSize;
  ReopenLibrary();  // as the next run starts
  window_ = new ReadingWindow(TheSession());
  window_->Show();
  EXPECT_EQ(points(), SmallestTextSize + 1);
  PressKey(Window(), '0', wxMOD_CONTROL);
  EXPECT_EQ(points(), DefaultTextSize);
  DestroyWindow(window_);
  window_ = nullptr;
}

// --- reading by keyboard -------------------------------------------------------------

// The arrows step as 上一页 and 下一页 do, messages included, wherever the
// focus is not in a field that takes typing; Enter on a chapter row opens it.
TEST_F(ReadingWindowOpen, ArrowsStepAndEnterOpensTheMarkedChapter) {
  HandOff(book_);
  OpenWindow();
  ClickButton(Window(), ViewIndex);
  List().SetFocus();
  ClickListRow(List(), 4);
  PressKey(Window(), WXK_RETURN);
  EXPECT_EQ(Commands().CurrentChapter(), 4);
  // Enter in the reading pane or the introduction ends the window, so the list has to take the key
  // for itself.
  EXPECT_FALSE(IsClosed(window_)) << "Enter on a row opens it and keeps the window";
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(book_, 5)));

  PressKey(Window(), WXK_RIGHT);
  EXPECT_EQ(Commands().CurrentChapter(), 5);
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(book_, 6)));
  // Two steps back from row 5 end at row 3; the selection stays on row 4, which the steps do not
  // consult.
  PressKey(Window(), WXK_LEFT);
  PressKey(Window(), WXK_LEFT);
  EXPECT_EQ(Commands().CurrentChapter(), 3);
  EXPECT_TRUE(boxes_.Texts().empty());

  // In the reading pane, which can be typed in, the arrows are the caret's.
  ControlOf<wxTextCtrl>(Window(), reading::ReadingPane).SetFocus();
  // The key goes to whichever control has the focus, so the change of focus must be complete
  // before the arrow is pressed.
  LetWindowsSettle();
  PressKey(Window(), WXK_RIGHT);
  EXPECT_EQ(Commands().CurrentChapter(), 3);
}

TEST_F(ReadingWindowOpen, ArrowsAtTheEndsSayWhatTheButtonsSay) {
  HandOff(book_);
  OpenWindow();
  ClickButton(Window(), ViewIndex);
  // The focus is on a push button, where a toolkit would otherwise use the arrows to move between
  // controls; here they must still step through the chapters.
  ControlOf<wxButton>(Window(), ViewIndex).SetFocus();
  LetWindowsSettle();
  PressKey(Window(), WXK_LEFT);
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"已经是首页了"});
}

TEST_F(ReadingWindowOpen, ButtonTooltipsNameTheirKeys) {
  // No book is handed off, because the tooltips do not depend on one; the box about in.txt that
  // this brings up is not looked at.
  OpenWindow();
  EXPECT_NE(ControlOf<wxButton>(Window(), PrevChapter).GetToolTipText().utf8_string().find("←"), std::string::npos);
  EXPECT_NE(ControlOf<wxButton>(Window(), NextChapter).GetToolTipText().utf8_string().find("→"), std::string::npos);
}

// Each way out, run modally as the catalogue window runs the window. An
// action that does not end the run is seen as ending with NotEnded.
constexpr int NotEnded = -77;

// The name becomes part of the test's name, so it may hold only letters and digits. The result is
// what ShowModal must return after the action.
struct WayOut {
  const char* name;
  std::function<void(ReadingWindow&)> act;
  int result;
};

class ReadingWindowEnds : public ReadingWindowTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(ReadingWindowEnds, WithTheResultOfTheWayOut) {
  HandOff(DemoBook(demo::Awkward::EntityTitles));
  window_ = new ReadingWindow(TheSession());
  // ShowModal does not return until the window ends, so the action is queued beforehand and runs
  // inside the modal loop. The second call is queued after the action has run and ends a window
  // that is still open, without which a case that keeps it open would wait for ever.
  window_->CallAfter([this] {
    GetParam().act(*window_);
    window_->CallAfter([this] {
      // An action may already have ended the modal run, and EndModal must not be called on a
      // dialog that is no longer modal.
      if (window_->IsModal()) window_->EndModal(NotEnded);
    });
  });
  EXPECT_EQ(window_->ShowModal(), GetParam().result);
  EXPECT_TRUE(boxes_.Texts().empty());
}

// The key reaches the control through the focus, so the focus is set first. The id must belong to
// a control of the window, as the pointer is not checked.
void PressIn(ReadingWindow& window, int id, int key) {
  window.FindWindow(id)->SetFocus();
  PressKey(window, key);
}

// Exit, Escape and the close box cancel. Enter depends on the focus: in the two text fields it
// ends the run with OK, from the main keys or the number pad, while the chapter list and a push
// button keep it for themselves. The list is empty in these runs, and Enter there still must not
// end the window.
INSTANTIATE_TEST_SUITE_P(
    WaysOut, ReadingWindowEnds,
    ::testing::Values(WayOut{"ExitButton", [](ReadingWindow& w) { ClickButton(w, Exit); }, wxID_CANCEL},
                      WayOut{"Escape", [](ReadingWindow& w) { PressKey(w, WXK_ESCAPE); }, wxID_CANCEL},
                      WayOut{"CloseBox", [](ReadingWindow& w) { w.Close(); }, wxID_CANCEL},
                      WayOut{"EnterInChapterList", [](ReadingWindow& w) { PressIn(w, 1038, WXK_RETURN); }, NotEnded},
                      WayOut{"EnterInReadingPane", [](ReadingWindow& w) { PressIn(w, 1040, WXK_RETURN); }, wxID_OK},
                      WayOut{"EnterInIntroduction", [](ReadingWindow& w) { PressIn(w, 1037, WXK_NUMPAD_ENTER); }, wxID_OK},
                      WayOut{"EnterOnPushButton", [](ReadingWindow& w) { PressIn(w, TogglePane, WXK_RETURN); }, NotEnded},
                      WayOut{"OtherKey", [](ReadingWindow& w) { PressIn(w, 1040, 'A'); }, NotEnded}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

TEST_F(ReadingWindowOpen, F1AsksForTheReadingWindowsHelpTopic) {
  std::vector<int> contexts;
  // Returning true tells the program that the topic was shown. The viewer holds a reference to the
  // local vector, so it is taken out again before the test ends.
  SetHelpViewer([&contexts](const wxString&, int context) {
    contexts.push_back(context);
    return true;
  });
  HandOff(book_);
  OpenWindow();
  PressKey(Window(), WXK_F1);
  PressKey(Window(), WXK_F1, wxMOD_SHIFT);
  SetHelpViewer({});
  // One entry for two presses: F1 asks for the topic, and Shift+F1 asks for nothing.
  EXPECT_EQ(contexts, std::vector<int>{131204});
  EXPECT_TRUE(Window().IsShown());
}

// A block page in the chapter's own layout is shown with the one-line note
// above the pane and 重新下载 beside it; asked again while the site answers
// with the chapter, its real text replaces the block page and both go.
TEST_F(ReadingWindowOpen, ABlockPageIsShownWithTheNoteAndRedownloadBringsTheRealText) {
  const std::string target = demo::BookDirectory(book_.id) + demo::ChapterFileName(1);
  // The chapter page is built the usual way with the block notice as its single paragraph, so the
  // extractor finds text and the fetch succeeds. The window can tell something is wrong only from
  // that text.
  site_.Server().Serve(target, Html(demo::ChapterPage(site_.Base(), book_, 1, {"访问太频繁了，请30秒后刷新重试"})));
  HandOff(book_);
  OpenWindow();
  const auto& note = *dynamic_cast<wxStaticText*>(Window().FindWindow(reading::SuspectNote));
  const auto& redownload = *dynamic_cast<wxButton*>(Window().FindWindow(reading::RedownloadButton));
  EXPECT_FALSE(note.IsShown());
  EXPECT_FALSE(redownload.IsShown());
  ClickButton(Window(), ViewIndex);
  ASSERT_EQ(List().GetItemCount(), book_.chapterCount);
  DoubleClickChapter(0);
  EXPECT_NE(ReadingPane().find("访问太频繁了"), std::string::npos);
  EXPECT_TRUE(note.IsShown());
  EXPECT_TRUE(redownload.IsShown());
  EXPECT_EQ(Label(reading::SuspectNote), SuspectChapterNote);
  EXPECT_EQ(redownload.GetLabel().utf8_string(), "重新下载");
  // The note has to end lower than the chapter title and, by the next check, no lower than the top
  // of the pane, so it stands between the two and covers no text.
  EXPECT_GT(note.GetScreenRect().GetBottom(), Window().FindWindow(reading::ChapterTitleText)->GetScreenRect().GetBottom());
  EXPECT_LE(note.GetScreenRect().GetBottom(), Window().FindWindow(reading::ReadingPane)->GetScreenRect().GetTop())
      << "above the text";

  // The same target now answers with the real chapter, so the text can change only if the button
  // asks the site again instead of showing what was kept.
  site_.Server().Serve(target, Html(demo::RenderDemoPage(target, site_.Base()).body));
  ClickButton(Window(), reading::RedownloadButton);
  // The fetch may still be running when the click returns, so the pane is read only once the
  // window has stopped loading.
  ASSERT_TRUE(WaitFor([&] { return !Window().Loading(); }));
  EXPECT_EQ(ReadingPane(), Shown(ChapterBytes(book_, 1)));
  EXPECT_FALSE(note.IsShown());
  EXPECT_FALSE(redownload.IsShown());
  // Fetching the chapter again keeps the reader's place in the list.
  EXPECT_EQ(Commands().CurrentChapter(), 0);
}

}  // namespace
}  // namespace quillmere::testing
