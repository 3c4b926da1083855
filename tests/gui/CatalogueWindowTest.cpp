// The catalogue window, driven through its controls against the loopback
// site: state, requests, list rows, message boxes and hand-off files.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/testing.h>

#include "CatalogueWindowFixture.h"
#include "windows/CatalogueControls.h"
#include "DemoSite.h"
#include "SiteContent.h"
#include "ui/GbkDisplay.h"
#include "ui/Resources.h"
#include "pages/CataloguePage.h"
#include "windows/ReadingWindow.h"
#include "text/ByteSearch.h"
#include "userfiles/Settings.h"

namespace quillmere::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests press the window's buttons, menus and keys through the fixture's helpers, then compare
// the command state, the list requests the loopback site recorded, the rows shown, the boxes
// recorded in boxes_ and the files in.txt and Address.txt. Expected rows come from the demo site's
// own renderer, put through ParseCataloguePage, so they follow the demo data. Requests and boxes
// pile up over a test, so a test with several steps clears them before the step it judges. The
// paging tests start from category 1 already loaded, the others from a window with no category
// chosen.
std::string Utf8(const wxString& text) { return text.utf8_string(); }

// Reads in binary so that GBK bytes and line ends come back as written. A file that does not exist
// also gives an empty string, so a test that expects an empty file must check separately that it
// is there.
std::string FileBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The rows the demo site's list page holds, parsed from the bytes it serves.
CatalogueListing DemoListing(const std::string& target, const std::string& base) {
  std::string body = demo::RenderDemoPage(target, base).body;
  // Line ends are taken out before parsing, so a row written over several lines reaches the parser
  // as one run of text. Carriage returns and line feeds go separately, which covers both "\r\n"
  // and a lone "\n".
  body = ReplaceAll(ReplaceAll(body, "\r", ""), "\n", "");
  return ParseCataloguePage(body);
}

// The fixed table from button to category number.
TEST(CategoryButtons, MapToCategoryNumbersByTheFixedTable) {
  // The category does not follow the button's id: 1008 gives 7 while 1009 gives 5. A formula on
  // the id would therefore fail here.
  const std::pair<int, int> table[] = {{1003, 1}, {1005, 2}, {1006, 3}, {1007, 4}, {1009, 5},
                                       {1011, 6}, {1008, 7}, {1010, 8}, {1012, 9}, {1013, 10}};
  for (const auto& [button, category] : table) EXPECT_EQ(catalogue::CategoryForButton(button), category) << button;
  // These ids lie just outside the category buttons, in the gap at 1004, or far away. They give 0,
  // the value Category() also has before a category is chosen.
  for (int other : {1002, 1004, 1014, 1017, 1043, 0}) EXPECT_EQ(catalogue::CategoryForButton(other), 0) << other;
}

// --- the window as it opens ---------------------------------------------------

TEST_F(CatalogueWindowTest, OpensWithAnEmptyListAndPageZeroAndFetchesNoList) {
  // SetUp has shown the window and let it settle by now, so an empty request list means that
  // opening it asks for no list page. The panes' navigations are recorded apart from these
  // requests, in navigations_.
  EXPECT_EQ(List().GetItemCount(), 0);
  EXPECT_EQ(Utf8(PageEdit().GetValue()), "0");
  EXPECT_EQ(State().Page(), 0);
  EXPECT_EQ(State().Category(), 0);
  EXPECT_EQ(State().LastPage(), 0);
  EXPECT_THAT(ListTargets(), IsEmpty());
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
  EXPECT_EQ(Utf8(Window().GetTitle()), "Folioverse");
}

TEST_F(CatalogueWindowTest, BookListHasFiveColumnsOnTheListGreen) {
  const char* headings[] = {"文章标题", "最新章节", "作者", "更新时间", "网站地址"};
  // A width of 0 marks the address column, which must be hidden. It still holds its text: RowCells
  // reads it as the fifth cell.
  const int widths[] = {110, 190, 70, 115, 0};
  // Fatal on a mismatch, because the loop below takes columns 0 to 4 by index.
  ASSERT_EQ(List().GetColumnCount(), 5u);
  LetWindowsSettle();
  for (unsigned column = 0; column < 5; ++column) {
    const wxDataViewColumn& shown = *List().GetColumn(column);
    EXPECT_EQ(Utf8(shown.GetTitle()), headings[column]) << column;
    EXPECT_EQ(shown.GetAlignment(), wxALIGN_LEFT) << column;
    // The hidden address column is not shown; the last shown column also
    // takes what the list has to spare beyond the written widths.
    if (widths[column] == 0) EXPECT_TRUE(shown.IsHidden()) << column;
    else if (column == 3) EXPECT_GE(shown.GetWidth(), widths[column]);
    else EXPECT_EQ(shown.GetWidth(), widths[column]) << column;
  }
  EXPECT_EQ(List().GetBackgroundColour(), wxColour(104, 183, 37));
  EXPECT_FALSE(List().HasFlag(wxDV_MULTIPLE));
  EXPECT_TRUE(List().HasFlag(wxDV_HORIZ_RULES));
  EXPECT_TRUE(List().HasFlag(wxDV_VERT_RULES));
}

TEST_F(CatalogueWindowTest, PanesNavigateLowerLeftThenTopRight) {
  // SetUp may return before the panes have started, so the test waits for both navigations.
  // ElementsAre then checks their order as well: 1033 first, 1004 second.
  WaitForNavigations(2);
  EXPECT_THAT(navigations_, ElementsAre(std::pair<wxWindowID, std::string>(1033, site_.Base() + "/rjgg/index.html"),
                                        std::pair<wxWindowID, std::string>(1004, site_.Base() + "/rjgg/guge.html")));
}

// Starting the web engine takes longer than the whole window: the panes
// start once the window has painted, so that it shows at once.
TEST_F(CatalogueWindowTest, PanesNavigateOnlyOnceTheWindowHasPainted) {
  // The fixture's own window reports to the same observer. Both of its navigations must be in
  // before the record is cleared, or a late one would be counted for the second window.
  WaitForNavigations(2);
  navigations_.clear();
  auto* other = new CatalogueWindow(TheSession());
  bool paintedFirst = false;
  other->Panel()->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
    // Becomes true when a paint arrives while no navigation has been recorded, and stays true
    // through later paints, which may come after the panes have started.
    paintedFirst = paintedFirst || navigations_.empty();
    // Without Skip the event would end here and the panel's other paint handling would not run.
    event.Skip();
  });
  EXPECT_THAT(navigations_, IsEmpty()) << "building the window starts no pane";
  other->ShowCentred();
  WaitForNavigations(2);
  EXPECT_TRUE(paintedFirst);
  EXPECT_EQ(navigations_.size(), 2u);
  // TearDown destroys the window held in window_, not this second one, so the test must do it.
  DestroyWindow(other);
}

TEST_F(CatalogueWindowTest, ControlsComeInTemplateOrderWhichIsTheTabOrder) {
  std::vector<int> ids;
  for (wxWindow* child : Window().Panel()->GetChildren()) {
    // A pane stands in the container that took its place in the template.
    const wxWindowList& inner = child->GetChildren();
    // wxWidgets gives negative ids to windows created without one. A child with such an id and
    // exactly one child of its own is taken for a pane's container, and the pane inside is listed
    // in its place.
    const wxWindow* control = child->GetId() < 0 && inner.size() == 1 ? inner.front() : child;
    if (control->GetId() > 0) ids.push_back(control->GetId());
  }
  // The order is not numeric: 1004, a pane, comes after 1013, and there is no 1014 or 1016. Moving
  // a control in the template changes this list and with it the way Tab travels.
  EXPECT_THAT(ids, ElementsAre(1001, 1002, 1003, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1004, 1015,
                               1017, 1018, 1019, 1020, 1021, 1022, 1033, 1043));
  EXPECT_EQ(Utf8(ControlOf<wxButton>(Window(), catalogue::CategoryButtons[9]).GetLabel()), "完  结  小  说");
  // One character to a line in the narrow button.
  wxString contact = ControlOf<wxButton>(Window(), catalogue::ContactButton).GetLabel();
  // Replace returns the number of breaks removed and changes the string itself. Four characters on
  // four lines have three breaks, and the comparison that follows needs the label already without
  // them.
  EXPECT_EQ(contact.Replace("\n", ""), 3u);
  EXPECT_EQ(Utf8(contact), "联系作者");
}

TEST_F(CatalogueWindowTest, MenuBarCarriesMenu130AndTheAboutCommandLast) {
  wxMenuBar* bar = Window().GetMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetMenuCount(), 4u);
  EXPECT_EQ(Utf8(bar->GetMenuLabelText(0)), "设置");
  EXPECT_EQ(Utf8(bar->GetMenuLabelText(1)), "关于作者");
  EXPECT_EQ(Utf8(bar->GetMenuLabelText(2)), "广告合作");
  EXPECT_EQ(Utf8(bar->GetMenuLabelText(3)), "书架");

  const wxMenuItemList& settings = bar->GetMenu(0)->GetMenuItems();
  ASSERT_EQ(settings.size(), 1u);
  EXPECT_EQ(settings[0]->GetId(), MenuItemId(32771));
  EXPECT_EQ(Utf8(settings[0]->GetItemLabel()), "关闭系统");

  const wxMenuItemList& author = bar->GetMenu(1)->GetMenuItems();
  ASSERT_EQ(author.size(), 3u);
  EXPECT_EQ(author[0]->GetId(), MenuItemId(57670));
  EXPECT_EQ(Utf8(author[0]->GetItemLabel()), "软件帮助");
  EXPECT_TRUE(author[1]->IsSeparator());
  // The About command has the plain id 16, whereas the other commands checked here get theirs
  // through MenuItemId.
  EXPECT_EQ(author[2]->GetId(), 16);
  // GetItemLabel keeps the "&" that marks the access key, so it is part of the expected text.
  // GetItemLabelText, used for the shelf command below, strips it.
  EXPECT_EQ(Utf8(author[2]->GetItemLabel()), "关于 Quillmere(&A)...");

  const wxMenuItemList& advertising = bar->GetMenu(2)->GetMenuItems();
  ASSERT_EQ(advertising.size(), 1u);
  EXPECT_EQ(advertising[0]->GetId(), MenuItemId(32772));
  EXPECT_EQ(Utf8(advertising[0]->GetItemLabel()), "广告合作");

  const wxMenuItemList& shelf = bar->GetMenu(3)->GetMenuItems();
  ASSERT_EQ(shelf.size(), 1u);
  EXPECT_EQ(shelf[0]->GetId(), MenuItemId(catalogue::ShelfCommand));
  EXPECT_EQ(Utf8(shelf[0]->GetItemLabelText()), "我的书架");
}

TEST_F(CatalogueWindowTest, OpensCentredOnTheScreen) {
  const wxRect screen(wxPoint(0, 0), wxGetDisplaySize());
  const wxRect frame = Window().GetScreenRect();
  // Halving whole pixels loses up to one on either side, so the centres may differ by 2.
  EXPECT_NEAR(frame.GetLeft() + frame.GetWidth() / 2, screen.GetWidth() / 2, 2);
  EXPECT_NEAR(frame.GetTop() + frame.GetHeight() / 2, screen.GetHeight() / 2, 2);
}

// --- commands before any category is chosen -------------------------------------

struct StartStateCase {
  const char* name;
  int button;
  int pageAfter;
  const char* message;  // nullptr: none
};

class StartStateCommand : public CatalogueWindowTest, public ::testing::WithParamInterface<StartStateCase> {};

TEST_P(StartStateCommand, ChangesOnlyThePageAndFetchesNothing) {
  const StartStateCase& c = GetParam();
  Click(c.button);
  EXPECT_EQ(State().Page(), c.pageAfter);
  EXPECT_EQ(State().Category(), 0);
  EXPECT_THAT(ListTargets(), IsEmpty());
  if (c.message) {
    EXPECT_THAT(boxes_.Texts(), ElementsAre(c.message));
  } else {
    EXPECT_THAT(boxes_.Texts(), IsEmpty());
  }
}

// A separate window is built for each case, since SetUp runs anew for every parameter. The case's
// name becomes part of the test's name, so it may hold letters and digits but no blanks.
INSTANTIATE_TEST_SUITE_P(Commands, StartStateCommand,
                         ::testing::Values(StartStateCase{"FirstPage", 1017, 1, nullptr},
                                           StartStateCase{"NextPage", 1018, 0, "已经是首页了"},
                                           StartStateCase{"PreviousPage", 1019, -1, nullptr},
                                           StartStateCase{"LastPage", 1020, 0, nullptr},
                                           StartStateCase{"GoWithTheZeroShown", 1022, 0, "请输入页码"},
                                           StartStateCase{"SearchWithNoWords", 1002, 0, "请输入书名"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the ten categories -----------------------------------------------------------

struct CategoryCase {
  int button;
  const char* classId;
  int category;
};

class CategoryButton : public CatalogueWindowTest, public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(CategoryButton, LoadsTheFirstPageOfItsClassWithTheProgramAsAgent) {
  const CategoryCase& c = GetParam();
  Click(c.button);

  const std::string target = TestSite::ListTarget(c.classId, 1);
  const std::vector<RecordedRequest> requests = site_.ListRequests();
  // Exactly one request is allowed, so a page fetched twice fails too. The check is fatal because
  // requests[0] is read next.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, target);
  EXPECT_EQ(requests[0].userAgent, "quillmere_catalogue_window_test");
  EXPECT_EQ(State().Category(), c.category);
  EXPECT_EQ(State().Page(), 1);
  EXPECT_THAT(boxes_.Texts(), IsEmpty());

  // Rendered again from the target just requested, so the expected rows and last page belong to
  // the same class and page the window loaded.
  const CatalogueListing expected = DemoListing(target, site_.Base());
  EXPECT_EQ(State().LastPage(), expected.lastPage);
  ASSERT_EQ(List().GetItemCount(), static_cast<int>(expected.rows.size()));
  // An empty demo page would let the row loop pass without comparing anything.
  ASSERT_FALSE(expected.rows.empty());
  for (std::size_t i = 0; i < expected.rows.size(); ++i) {
    const CatalogueRow& row = expected.rows[i];
    EXPECT_THAT(RowCells(static_cast<long>(i)),
                ElementsAre(Utf8(ToDisplay(row.title)), Utf8(ToDisplay(row.latestChapter)), Utf8(ToDisplay(row.author)),
                            Utf8(ToDisplay(row.updateTime)), Utf8(ToDisplay(row.bookAddress))))
        << "row " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CategoryButton,
                         ::testing::Values(CategoryCase{1003, "1", 1}, CategoryCase{1005, "2", 2},
                                           CategoryCase{1006, "3", 3}, CategoryCase{1007, "4", 4},
                                           CategoryCase{1009, "6", 5}, CategoryCase{1011, "7", 6},
                                           CategoryCase{1008, "5", 7}, CategoryCase{1010, "9", 8},
                                           CategoryCase{1012, "10", 9}, CategoryCase{1013, "", 10}),
                         [](const auto& info) { return "Button" + std::to_string(info.param.button); });

// --- a site that has changed its pages ---------------------------------------------

// A list page that arrives whole but without the book table is a changed
// site: one box names the mark not found, and the list stays empty.
TEST_F(CatalogueWindowTest, ListPageWithoutTheBookTableGivesTheLayoutBoxNamingTheMark) {
  const std::string target = TestSite::ListTarget("1", 1);
  std::string body = demo::RenderDemoPage(target, site_.Base()).body;
  const std::size_t table = body.find("<table");
  // The 8 is the length of "</table>", so the closing tag goes as well. With "<table" at 1000 and
  // "</table>" at 5000 the count is 4008, which removes bytes 1000 to 5007 and leaves the rest of
  // the page whole.
  body.erase(table, body.find("</table>") + 8 - table);
  ServedPage changed;
  changed.body = body;
  // Must come before the click, which fetches the target at once.
  site_.Server().Serve(target, changed);
  Click(catalogue::CategoryButtons[0]);
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Texts()[0], "网站的列表页不是本程序认得的格式：页面中找不到书目表头单元格"
                               "“<th width=\"6%\">状态</th>”。网站可能已经改版。");
  EXPECT_EQ(boxes_.Boxes()[0].icon, BoxIcon::Exclamation);
  EXPECT_EQ(boxes_.Boxes()[0].owner, window_.get());
  EXPECT_EQ(List().GetItemCount(), 0);
}

// --- paging in the 512 pages of category 1 -------------------------------------------

class PagingTest : public CatalogueWindowTest {
 protected:
  void SetUp() override {
    CatalogueWindowTest::SetUp();
    ASSERT_EQ(demo::LastPage(*demo::FindCategory(1)), 512);
    Click(catalogue::CategoryButtons[0]);
    ASSERT_EQ(State().LastPage(), 512);
    // Drops the request for page 1 made by the click above, so ListTargets holds what the test
    // itself caused.
    site_.ClearRequests();
  }
  static std::string Page(int page) { return TestSite::ListTarget("1", page); }
};

TEST_F(PagingTest, PreviousAtPageOneSaysFirstPage) {
  Click(catalogue::PreviousPageButton);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("已经是首页了"));
  EXPECT_THAT(ListTargets(), IsEmpty());
  EXPECT_EQ(State().Page(), 1);
}

TEST_F(PagingTest, NextLoadsPageTwo) {
  Click(catalogue::NextPageButton);
  EXPECT_THAT(ListTargets(), ElementsAre(Page(2)));
  EXPECT_EQ(State().Page(), 2);
  EXPECT_GT(List().GetItemCount(), 0);
}

TEST_F(PagingTest, LastLoadsPage512AndNextThereSaysLastPage) {
  Click(catalogue::LastPageButton);
  EXPECT_THAT(ListTargets(), ElementsAre(Page(512)));
  EXPECT_EQ(State().Page(), 512);
  const int rowsOnLastPage = List().GetItemCount();
  EXPECT_EQ(rowsOnLastPage, 17);

  Click(catalogue::NextPageButton);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("已经是最后一页了"));
  // Still the single request from the Last button: Next at page 512 fetches nothing, and the 17
  // rows stay.
  EXPECT_THAT(ListTargets(), ElementsAre(Page(512)));
  EXPECT_EQ(List().GetItemCount(), rowsOnLastPage);
}

TEST_F(PagingTest, PreviousFromTheLastPageLoadsPage511) {
  Click(catalogue::LastPageButton);
  Click(catalogue::PreviousPageButton);
  EXPECT_THAT(ListTargets(), ElementsAre(Page(512), Page(511)));
  EXPECT_EQ(State().Page(), 511);
}

TEST_F(PagingTest, FirstPageReloadsPageOne) {
  Click(catalogue::NextPageButton);
  Click(catalogue::FirstPageButton);
  EXPECT_THAT(ListTargets(), ElementsAre(Page(2), Page(1)));
  EXPECT_EQ(State().Page(), 1);
}

// --- GO -----------------------------------------------------------------------------

TEST_F(PagingTest, GoPastTheLastPageNamesItAndKeepsTheNumberEntered) {
  Click(catalogue::NextPageButton);
  site_.ClearRequests();
  const int rowsShown = List().GetItemCount();
  const std::string firstTitle = RowCells(0)[0];

  TypeInto(PageEdit(), "600");
  Click(catalogue::GoButton);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("您输入的页码太大，最大页码为 512"));
  EXPECT_EQ(boxes_.Boxes()[0].icon, BoxIcon::None);
  EXPECT_EQ(State().Page(), 600);
  EXPECT_THAT(ListTargets(), IsEmpty());
  EXPECT_EQ(List().GetItemCount(), rowsShown);
  EXPECT_EQ(RowCells(0)[0], firstTitle);

  boxes_.Clear();
  Click(catalogue::PreviousPageButton);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("已经是最后一页了"));
  Click(catalogue::FirstPageButton);
  EXPECT_THAT(ListTargets(), ElementsAre(Page(1)));
}

// Zero is stored as the page although nothing loads. Next at page 0 gives the first-page box,
// while Previous goes on to 0 - 1 = -1 and, as a category is chosen here, requests that page.
// Before any category the same step sends no request.
TEST_F(PagingTest, GoZeroAsksForAPageThenNextSaysFirstAndPreviousLoadsMinusOne) {
  TypeInto(PageEdit(), "0");
  Click(catalogue::GoButton);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("请输入页码"));
  EXPECT_EQ(State().Page(), 0);
  EXPECT_THAT(ListTargets(), IsEmpty());

  boxes_.Clear();
  Click(catalogue::NextPageButton);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("已经是首页了"));
  Click(catalogue::PreviousPageButton);
  EXPECT_THAT(ListTargets(), ElementsAre(Page(-1)));
  EXPECT_EQ(State().Page(), -1);
}

// GO stops at zero and at numbers past the last page. A negative number is neither, so it goes to
// the site as typed.
TEST_F(PagingTest, GoMinusThreeRequestsPageMinusThree) {
  TypeInto(PageEdit(), "-3");
  Click(catalogue::GoButton);
  EXPECT_THAT(ListTargets(), ElementsAre(Page(-3)));
  EXPECT_EQ(State().Page(), -3);
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// Blanks and tabs on both sides and a leading plus are accepted, so this text reads as 7. A blank
// between the sign and the digits is refused, as the "- 3" case below shows.
TEST_F(PagingTest, GoWithBlanksAndSignAroundTheNumberLoadsIt) {
  TypeInto(PageEdit(), " \t+7\t ");
  Click(catalogue::GoButton);
  EXPECT_THAT(ListTargets(), ElementsAre(Page(7)));
}

// Texts that GO must refuse whole. "12ab" is not read as 12, which would request page 12, and
// 99999999999 is beyond the 2147483647 a 32-bit int can hold.
struct RefusedEdit {
  const char* name;
  const char* text;
};

class GoWithoutAnInteger : public PagingTest, public ::testing::WithParamInterface<RefusedEdit> {};

TEST_P(GoWithoutAnInteger, SaysSoSelectsTheEditAndReloadsTheCurrentPage) {
  // Moves to page 2 first, so that keeping the current page can be told from falling back to page
  // 1 or 0.
  Click(catalogue::NextPageButton);
  site_.ClearRequests();

  TypeInto(PageEdit(), GetParam().text);
  // The focus starts away from the edit, so finding it there afterwards shows that the refusal
  // moved it.
  ControlOf<wxButton>(Window(), catalogue::GoButton).SetFocus();
  Click(catalogue::GoButton);
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(Utf8(boxes_.Boxes()[0].text), "请键入一个整数。");
  EXPECT_EQ(boxes_.Boxes()[0].icon, BoxIcon::Exclamation);
  EXPECT_EQ(boxes_.Boxes()[0].caption, ApplicationName());
  LetWindowsSettle();
  EXPECT_EQ(wxWindow::FindFocus(), &PageEdit());
  long from = 0, to = 0;
  PageEdit().GetSelection(&from, &to);
  EXPECT_EQ(from, 0);
  // The selection runs from 0 to the end of the text, ready to be typed over. For the empty edit
  // both ends are 0.
  EXPECT_EQ(to, PageEdit().GetLastPosition());
  EXPECT_EQ(State().Page(), 2);
  EXPECT_THAT(ListTargets(), ElementsAre(Page(2)));
}

INSTANTIATE_TEST_SUITE_P(Edits, GoWithoutAnInteger,
                         ::testing::Values(RefusedEdit{"Empty", ""}, RefusedEdit{"Letters", "abc"},
                                           RefusedEdit{"DigitsThenLetters", "12ab"},
                                           RefusedEdit{"BlankAfterSign", "- 3"},
                                           RefusedEdit{"TooLargeForAnInt", "99999999999"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The refused text leaves the page at 0, and GO then carries on with that page, hence the second
// box. On page 2 the same refusal ends in a reload instead.
TEST_F(CatalogueWindowTest, GoWithLettersAtPageZeroSaysSoThenAsksForAPage) {
  TypeInto(PageEdit(), "abc");
  Click(catalogue::GoButton);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("请键入一个整数。", "请输入页码"));
  EXPECT_THAT(ListTargets(), IsEmpty());
}

// --- a failed load --------------------------------------------------------------------

TEST_F(CatalogueWindowTest, FailedLoadShowsTheErrorThenErrorAndStillTakesTheCategory) {
  // With the site stopped the request fails outright. The box with the cause, which names the
  // host, comes first, and the general one follows.
  site_.Stop();
  Click(catalogue::CategoryButtons[1]);

  ASSERT_EQ(boxes_.Boxes().size(), 2u);
  const ShownBox& cause = boxes_.Boxes()[0];
  EXPECT_NE(Utf8(cause.text).find("127.0.0.1"), std::string::npos) << Utf8(cause.text);
  EXPECT_EQ(cause.icon, BoxIcon::Exclamation);
  const ShownBox& failure = boxes_.Boxes()[1];
  EXPECT_EQ(Utf8(failure.text), "错误");
  EXPECT_EQ(failure.icon, BoxIcon::None);
  EXPECT_EQ(failure.owner, &Window());
  EXPECT_EQ(failure.caption, ApplicationName());

  EXPECT_EQ(List().GetItemCount(), 0);
  // Category and page are taken over although nothing was loaded. The last page is set by a
  // successful load, and there has been none, so it is still 0.
  EXPECT_EQ(State().Category(), 2);
  EXPECT_EQ(State().Page(), 1);
  EXPECT_EQ(State().LastPage(), 0);
}

// The failed load moves to category 2, page 1, but leaves the last page at the 512 of category 1.
// Next compares 1 with 512, so it goes on to page 2 of category 2.
TEST_F(CatalogueWindowTest, AfterAFailedLoadNextComparesWithTheLastSuccessfulLoad) {
  Click(catalogue::CategoryButtons[0]);
  ASSERT_EQ(State().LastPage(), 512);
  site_.Stop();
  Click(catalogue::CategoryButtons[1]);
  ASSERT_EQ(List().GetItemCount(), 0);
  boxes_.Clear();
  site_.Start();
  site_.ClearRequests();

  Click(catalogue::NextPageButton);
  EXPECT_THAT(ListTargets(), ElementsAre(TestSite::ListTarget("2", 2)));
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// --- opening a book ---------------------------------------------------------------------

TEST_F(CatalogueWindowTest, DoubleClickOnTheEmptyListWritesBareFilesAndOpensNothing) {
  // Gives the file some content beforehand, so that finding it empty proves the double click
  // rewrote it.
  std::ofstream("Address.txt") << "http://127.0.0.1/an/earlier/book";
  DoubleClickList(List());
  // Four empty fields, each followed by the separator "*.*", make these twelve characters.
  EXPECT_EQ(FileBytes("in.txt"), "*.**.**.**.*");
  EXPECT_TRUE(std::filesystem::exists("Address.txt"));
  EXPECT_EQ(FileBytes("Address.txt"), "");
  EXPECT_THAT(boxes_.Texts(), ElementsAre("没有文章列表"));
}

TEST_F(CatalogueWindowTest, DoubleClickOnABookWithoutChaptersWritesItsBytesAndOpensNothing) {
  Click(catalogue::CategoryButtons[0]);
  const CatalogueListing listing = DemoListing(TestSite::ListTarget("1", 1), site_.Base());
  // The Awkward values count list rows from 1 and the list counts from 0, hence the subtraction.
  const long row = static_cast<long>(demo::Awkward::NoChapters) - 1;
  const CatalogueRow& book = listing.rows.at(static_cast<std::size_t>(row));
  ASSERT_TRUE(book.latestChapter.empty());

  DoubleClickList(List(), row);
  EXPECT_EQ(State().SelectionMark(), row);
  // The empty chapter leaves two separators side by side between title and author. The fields are
  // compared as the page's own bytes, without conversion for display.
  EXPECT_EQ(FileBytes("in.txt"), book.title + "*.*" + "*.*" + book.author + "*.*" + book.updateTime + "*.*");
  EXPECT_EQ(FileBytes("Address.txt"), book.bookAddress);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("没有文章列表"));
}

TEST_F(CatalogueWindowTest, DoubleClickOnABookWritesItsBytesThenRunsTheReadingWindow) {
  Click(catalogue::CategoryButtons[0]);
  const CatalogueListing listing = DemoListing(TestSite::ListTarget("1", 1), site_.Base());
  const long row = static_cast<long>(demo::Awkward::LongTitle) - 1;
  const CatalogueRow& book = listing.rows.at(static_cast<std::size_t>(row));
  ASSERT_FALSE(book.latestChapter.empty());

  // The expectation answers the modal reading window with wxID_CANCEL, so the test does not hang
  // in its loop. If no such window opens, that is reported as a failure.
  wxTEST_DIALOG(DoubleClickList(List(), row), wxExpectDismissableModal<ReadingWindow>(wxID_CANCEL));
  EXPECT_EQ(FileBytes("in.txt"),
            book.title + "*.*" + book.latestChapter + "*.*" + book.author + "*.*" + book.updateTime + "*.*");
  EXPECT_EQ(FileBytes("Address.txt"), book.bookAddress);
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// Shows the reading window as it would open, and notes where it is.
class ExpectReadingWindowShown : public wxExpectModalBase<ReadingWindow, ExpectReadingWindowShown> {
 public:
  explicit ExpectReadingWindowShown(wxRect& shownAt) : shownAt_(shownAt) {}

 protected:
  int OnInvoked(ReadingWindow* window) const override {
    // OnInvoked stands in for the modal loop, so the window has to be shown here and given time to
    // settle before its position means anything.
    window->Show();
    LetWindowsSettle();
    shownAt_ = window->GetScreenRect();
    window->Hide();
    return wxID_CANCEL;
  }

 private:
  wxRect& shownAt_;
};

TEST_F(CatalogueWindowTest, ReadingWindowOpensCentredOverTheMovedCatalogueWindow) {
  // Away from the centre of the screen, so that centring on the catalogue window and centring on
  // the screen give different places.
  Window().Move(30, 40);
  LetWindowsSettle();
  const wxRect catalogue = Window().GetScreenRect();
  Click(catalogue::CategoryButtons[0]);
  const long row = static_cast<long>(demo::Awkward::LongTitle) - 1;
  wxRect reading;
  wxTEST_DIALOG(DoubleClickList(List(), row), ExpectReadingWindowShown(reading));
  // The rectangle stays empty when OnInvoked has not run, and the centres computed from it would
  // mean nothing.
  ASSERT_FALSE(reading.IsEmpty());
  const wxPoint readingCentre(reading.x + reading.width / 2, reading.y + reading.height / 2);
  const wxPoint catalogueCentre(catalogue.x + catalogue.width / 2, catalogue.y + catalogue.height / 2);
  EXPECT_NEAR(readingCentre.x, catalogueCentre.x, 2);
  EXPECT_NEAR(readingCentre.y, catalogueCentre.y, 2);
}

TEST_F(CatalogueWindowTest, EnterOnABookRowOpensItAsADoubleClickDoes) {
  Click(catalogue::CategoryButtons[0]);
  const CatalogueListing listing = DemoListing(TestSite::ListTarget("1", 1), site_.Base());
  const long row = static_cast<long>(demo::Awkward::LongTitle) - 1;
  const CatalogueRow& book = listing.rows.at(static_cast<std::size_t>(row));
  List().SetFocus();
  // Enter opens the row at the selection mark, so a row must be selected first. Without one, Enter
  // in the list does nothing.
  ClickListRow(List(), row);
  wxTEST_DIALOG(PressKey(Window(), WXK_RETURN), wxExpectDismissableModal<ReadingWindow>(wxID_CANCEL));
  EXPECT_EQ(FileBytes("Address.txt"), book.bookAddress);
  EXPECT_FALSE(IsClosed(window_.get()));
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(CatalogueWindowTest, DoubleClickUsesTheRowAtTheSelectionMarkNotThePlaceClicked) {
  Click(catalogue::CategoryButtons[0]);
  const CatalogueListing listing = DemoListing(TestSite::ListTarget("1", 1), site_.Base());
  const long noChapters = static_cast<long>(demo::Awkward::NoChapters) - 1;
  ClickListRow(List(), noChapters);
  // No row is given here, so the book that opens has to come from the mark the single click left
  // behind.
  DoubleClickList(List());
  EXPECT_EQ(FileBytes("Address.txt"), listing.rows.at(static_cast<std::size_t>(noChapters)).bookAddress);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("没有文章列表"));
}

TEST_F(CatalogueWindowTest, ALoadClearsTheSelectionMark) {
  Click(catalogue::CategoryButtons[0]);
  ClickListRow(List(), 2);
  ASSERT_EQ(State().SelectionMark(), 2);
  Click(catalogue::NextPageButton);
  // -1 means that no row is marked. The double click that follows therefore writes the bare
  // separators, as it does on an empty list.
  EXPECT_EQ(State().SelectionMark(), -1);
  DoubleClickList(List());
  EXPECT_EQ(FileBytes("in.txt"), "*.**.**.**.*");
}

TEST_F(CatalogueWindowTest, HandOffFilesThatCannotBeWrittenAreNamedAndNoBookOpens) {
  Click(catalogue::CategoryButtons[0]);
  // A file cannot be opened for writing under a directory's name, which makes the write fail
  // without touching permissions.
  std::filesystem::create_directory("in.txt");  // a directory where the file should go
  DoubleClickList(List(), 0);
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_NE(Utf8(boxes_.Boxes()[0].text).find("in.txt"), std::string::npos) << Utf8(boxes_.Boxes()[0].text);
  EXPECT_EQ(boxes_.Boxes()[0].icon, BoxIcon::Exclamation);
}

// --- messages and the commands that do nothing ------------------------------------------

TEST_F(CatalogueWindowTest, ContactButtonGivesTheContactNumber) {
  Click(catalogue::ContactButton);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("有什么问题请联系软件作者 " + settings_.contactNumber + "！！！"));
  EXPECT_EQ(boxes_.Boxes()[0].owner, &Window());
  EXPECT_EQ(boxes_.Boxes()[0].icon, BoxIcon::None);
}

TEST_F(CatalogueWindowTest, AdvertisingCommandGivesTheContactNumber) {
  ChooseMenuCommand(Window(), MenuItemId(32772));
  EXPECT_THAT(boxes_.Texts(), ElementsAre("如需投放广告，请联系软件客服" + settings_.contactNumber));
}

TEST_F(CatalogueWindowTest, CloseSystemCommandDoesNothing) {
  ChooseMenuCommand(Window(), MenuItemId(32771));
  LetWindowsSettle();
  // Fatal, because Window() dereferences the weak reference, which is null once the window has
  // been destroyed.
  ASSERT_FALSE(IsClosed(window_.get()));
  EXPECT_TRUE(Window().IsShown());
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// --- the mouse guard -----------------------------------------------------------------------

struct GuardCase {
  int x, y;
  bool moves;
};

class MouseGuard : public CatalogueWindowTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(MouseGuard, SendsThePointerToScreen100_100OnlyInsideItsRectangle) {
  const wxPoint elsewhere(300, 300);
  // WarpPointer takes coordinates relative to the panel, so the screen point is converted first.
  const wxPoint client = Window().Panel()->ScreenToClient(elsewhere);
  Window().Panel()->WarpPointer(client.x, client.y);
  LetWindowsSettle();
  // If the pointer were not here to begin with, the cases that expect it to stay would prove
  // nothing.
  ASSERT_EQ(wxGetMousePosition(), elsewhere);

  MoveMouseOver(*Window().Panel(), GetParam().x, GetParam().y);
  LetWindowsSettle();
  // Outside the rectangle the pointer is still at 300, 300, so MoveMouseOver delivers the motion
  // without leaving the real pointer at the given point.
  EXPECT_EQ(wxGetMousePosition(), GetParam().moves ? wxPoint(100, 100) : elsewhere);
}

INSTANTIATE_TEST_SUITE_P(Edges, MouseGuard,
                         ::testing::Values(GuardCase{710, 200, true}, GuardCase{739, 218, true},
                                           GuardCase{725, 210, true}, GuardCase{740, 200, false},
                                           GuardCase{710, 219, false}, GuardCase{709, 200, false},
                                           GuardCase{710, 199, false}),
                         [](const auto& info) {
                           return std::to_string(info.param.x) + "_" + std::to_string(info.param.y);
                         });

// --- Esc and Enter -----------------------------------------------------------------------

TEST_F(CatalogueWindowTest, EscEndsTheWindow) {
  PressKey(Window(), WXK_ESCAPE);
  EXPECT_TRUE(IsClosed(window_.get()));
}

// Enter never ends the window: in the page edit it goes to the page typed.
TEST_F(CatalogueWindowTest, EnterInThePageEditGoesToThePageAndTheWindowStays) {
  Click(catalogue::CategoryButtons[0]);
  // Choosing the category has already requested page 1, and the final check expects page 12 alone.
  site_.ClearRequests();
  TypeInto(PageEdit(), "12");
  PressKey(Window(), WXK_RETURN);
  ASSERT_FALSE(IsClosed(window_.get()));
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
  EXPECT_EQ(State().Page(), 12);
  EXPECT_THAT(ListTargets(), ElementsAre(TestSite::ListTarget("1", 12)));
}

// Enter in the edit takes the same path as the GO button: two boxes at page 0, and the focus back
// in the edit.
TEST_F(CatalogueWindowTest, EnterWithLettersInThePageEditSaysSoAndTheWindowStays) {
  TypeInto(PageEdit(), "abc");
  PressKey(Window(), WXK_RETURN);
  ASSERT_FALSE(IsClosed(window_.get()));
  EXPECT_THAT(boxes_.Texts(), ElementsAre("请键入一个整数。", "请输入页码"));
  LetWindowsSettle();
  EXPECT_EQ(wxWindow::FindFocus(), &PageEdit());
}

TEST_F(CatalogueWindowTest, EnterElsewhereDoesNothingAndTheWindowStays) {
  // The list has the focus but no rows, so there is no book for Enter to open.
  List().SetFocus();
  LetWindowsSettle();
  PressKey(Window(), WXK_RETURN);
  EXPECT_FALSE(IsClosed(window_.get()));
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
  EXPECT_THAT(ListTargets(), IsEmpty());
}

TEST_F(CatalogueWindowTest, EnterOnAPushButtonIsTheButtonsNotTheWindows) {
  ControlOf<wxButton>(Window(), catalogue::FirstPageButton).SetFocus();
  LetWindowsSettle();
  // Makes sure that the button really has the focus. Otherwise Enter would go to another control,
  // and the window staying open would say nothing about buttons.
  ASSERT_EQ(wxWindow::FindFocus(), &ControlOf<wxButton>(Window(), catalogue::FirstPageButton));
  PressKey(Window(), WXK_RETURN);
  ASSERT_FALSE(IsClosed(window_.get()));
}

TEST_F(CatalogueWindowTest, FirstFocusIsOnTheSearchEdit) {
  // SetUp has shown the window and let it settle, and nothing has been clicked since, so this is
  // the focus the window chose for itself.
  EXPECT_EQ(wxWindow::FindFocus(), &ControlOf<wxTextCtrl>(Window(), catalogue::SearchEdit));
}

}  // namespace
}  // namespace quillmere::testing
