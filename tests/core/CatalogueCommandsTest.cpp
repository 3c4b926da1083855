// The catalogue commands without a window: a recording view in its place and
// real catalogue pages (GBK) behind its fetch.
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "commands/CatalogueCommands.h"
#include "sites/BuiltInSite.h"
#include "commands/PageNumber.h"
#include "site/SiteAddress.h"
#include "userfiles/HandOff.h"
#include "core/CatalogueFixtures.h"
#include "core/TempDirectory.h"

namespace quillmere::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordingView : public CatalogueView {
 public:
  void ShowRows(const std::vector<CatalogueRow>& shown) override { rows = shown; }
  // Answers at once: the page when one is served, else a failure. While
  // hold is set, keeps the newest load (a newer one supersedes it) until
  // Deliver.
  void FetchListPage(const std::string& address, PageArrived done) override {
    fetched.push_back(address);
    if (hold) {
      held = HeldLoad{address, std::move(done)};
      return;
    }
    done(PageFor(address), Redirected(address));
  }
  void StopFetch() override { held.reset(); }
  std::string SearchEditText() const override { return searchEdit; }
  std::string PageEditText() const override { return pageEdit; }
  void SelectPageEdit() override { ++editSelections; }
  void Message(const std::string& text, BoxIcon icon) override {
    messages.push_back(text);
    icons.push_back(icon);
  }
  void RunReadingWindow() override { ++readingWindows; }
  void RunShelfWindow() override {}

  // The held load arrives, as the site answers it.
  void Deliver() {
    ASSERT_TRUE(held) << "no load under way";
    HeldLoad load = std::move(*held);
    held.reset();
    load.done(PageFor(load.address), Redirected(load.address));
  }
  // The page at the end of the address's redirect, if the site redirects it.
  std::optional<std::string> PageFor(const std::string& address) const {
    const auto page = pages.find(Redirected(address));
    return page == pages.end() ? std::nullopt : std::optional<std::string>(page->second);
  }
  std::string Redirected(const std::string& address) const {
    const auto to = redirects.find(address);
    return to == redirects.end() ? address : to->second;
  }

  struct HeldLoad {
    std::string address;
    PageArrived done;
  };
  bool hold = false;
  std::optional<HeldLoad> held;
  std::map<std::string, std::string> pages;
  std::map<std::string, std::string> redirects;  // where the site sends an address
  std::vector<CatalogueRow> rows;
  std::string searchEdit;
  std::string pageEdit = "0";
  std::vector<std::string> fetched, messages;
  std::vector<BoxIcon> icons;
  int editSelections = 0;
  int readingWindows = 0;
};

const Settings TestSettings{"http://novels.example:81", "http://ads.example", "31415", "a@example"};

std::string Address(const std::string& classId, int page) {
  return TestSettings.siteBase + "/modules/article/articlelist.php?class=" + classId + "&page=" + std::to_string(page);
}

const CatalogueRow Book{Gbk("斗破苍穹"), Gbk("第一千章 终章"), Gbk("天蚕土豆"), "2024-05-01", "http://127.0.0.1/book/1.html"};
const CatalogueRow Unwritten{Gbk("新书"), "", Gbk("无名"), "2024-05-02", "http://127.0.0.1/book/2.html"};

class CatalogueCommandsTest : public InTempDirectory {
 protected:
  RecordingView view_;
  BuiltInSite site_{TestSettings.siteBase, TestSettings.searchAddress};
  CatalogueCommands commands_{view_, TestSettings, site_};
};

// --- the page edit's exchange ---------------------------------------------------

struct ParseCase {
  const char* text;
  std::optional<int> page;
};

class PageEditExchange : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PageEditExchange, TakesOnlyABlankFramedSignedInteger) {
  EXPECT_EQ(ParsePageNumber(GetParam().text), GetParam().page) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PageEditExchange,
    ::testing::Values(ParseCase{"12", 12}, ParseCase{"0", 0}, ParseCase{"-3", -3}, ParseCase{"+7", 7},
                      ParseCase{" \t42 \t", 42}, ParseCase{"007", 7}, ParseCase{"2147483647", 2147483647},
                      ParseCase{"-2147483648", -2147483647 - 1}, ParseCase{"2147483648", std::nullopt},
                      ParseCase{"", std::nullopt}, ParseCase{"  ", std::nullopt}, ParseCase{"abc", std::nullopt},
                      ParseCase{"12ab", std::nullopt}, ParseCase{"1 2", std::nullopt}, ParseCase{"- 3", std::nullopt},
                      ParseCase{"+-3", std::nullopt}, ParseCase{"+", std::nullopt}, ParseCase{"-", std::nullopt},
                      ParseCase{"1.5", std::nullopt}, ParseCase{"\n5", std::nullopt}, ParseCase{"５", std::nullopt}));

// --- loading ----------------------------------------------------------------------

TEST_F(CatalogueCommandsTest, CategoryLoadKeepsEachRowsBytesInOrder) {
  view_.pages[Address("5", 1)] = ListPageHtml("37", {Book, Unwritten});
  commands_.ChooseCategory(7);
  EXPECT_THAT(view_.fetched, ElementsAre(Address("5", 1)));
  EXPECT_THAT(view_.rows, ElementsAre(Book, Unwritten));
  EXPECT_EQ(commands_.LastPage(), 37);
  EXPECT_EQ(commands_.Category(), 7);
  EXPECT_EQ(commands_.Page(), 1);
}

TEST_F(CatalogueCommandsTest, FailedLoadEmptiesTheListKeepsTheLastPageAndTakesTheCategory) {
  view_.pages[Address("1", 1)] = ListPageHtml("512", {Book});
  commands_.ChooseCategory(1);
  commands_.ChooseCategory(10);  // no page served: the fetch fails
  EXPECT_THAT(view_.rows, IsEmpty());
  EXPECT_EQ(commands_.LastPage(), 512);
  EXPECT_EQ(commands_.Category(), 10);
  EXPECT_EQ(commands_.Page(), 1);
  EXPECT_THAT(view_.fetched, ElementsAre(Address("1", 1), Address("", 1)));
}

// A list page that arrives without its book table's header is a changed
// site, not an empty category: one box names the mark, and the command ends
// as after a failed fetch. A page with its header and no rows is simply
// empty and says nothing.
TEST_F(CatalogueCommandsTest, ListPageNotInItsLayoutGivesOneBoxNamingTheMark) {
  view_.pages[Address("1", 1)] = ListPageHtml("512", {Book});
  commands_.ChooseCategory(1);
  view_.pages[Address("1", 2)] = "<html><body><p>" + Gbk("网站维护中") + "</p></body></html>";
  view_.pageEdit = "2";
  commands_.GoToTypedPage();
  EXPECT_THAT(view_.rows, IsEmpty());
  EXPECT_EQ(commands_.LastPage(), 512);
  EXPECT_THAT(view_.messages, ElementsAre("网站的列表页不是本程序认得的格式：页面中找不到书目表头单元格"
                                          "“<th width=\"6%\">状态</th>”。网站可能已经改版。"));
  EXPECT_THAT(view_.icons, ElementsAre(BoxIcon::Exclamation));

  view_.messages.clear();
  view_.pages[Address("1", 3)] = ListPageHtml("512", {});
  view_.pageEdit = "3";
  commands_.GoToTypedPage();
  EXPECT_THAT(view_.rows, IsEmpty());
  EXPECT_THAT(view_.messages, IsEmpty()) << "an empty page in the layout is no changed site";
  EXPECT_EQ(commands_.Page(), 3);
}

TEST_F(CatalogueCommandsTest, LastPageHasNoCheckAndLoadsWhateverTheLastLoadGave) {
  view_.pages[Address("1", 1)] = ListPageHtml("no number", {Book});
  commands_.ChooseCategory(1);
  ASSERT_EQ(commands_.LastPage(), 0);
  commands_.GoToLastPage();
  EXPECT_THAT(view_.fetched, ElementsAre(Address("1", 1), Address("1", 0)));
  EXPECT_EQ(commands_.Page(), 0);
}

// --- commands given while a page is on its way ----------------------------------------
//
// The view holds each load until the test delivers it, as a slow site would:
// every command acts on what the user asked last.

// Category k's page p as the commands ask for it.
std::string PageOf(int category, int page) {
  return page == 1 ? *FirstPageAddress(TestSettings.siteBase, category)
                   : *ListAddress(TestSettings.siteBase, category, page);
}

const CatalogueRow Other{Gbk("凡人修仙传"), Gbk("第二章"), Gbk("忘语"), "2024-06-01", "http://127.0.0.1/book/3.html"};

class WhileLoading : public CatalogueCommandsTest {
 protected:
  // Category 1 shown at page 1 of 512; category 2 has 37 pages.
  void SetUp() override {
    CatalogueCommandsTest::SetUp();
    for (int page : {1, 2, 3, 512}) view_.pages[PageOf(1, page)] = ListPageHtml("512", {Book});
    for (int page : {1, 2, 5, 37}) view_.pages[PageOf(2, page)] = ListPageHtml("37", {page == 1 ? Book : Other});
    commands_.ChooseCategory(1);
    view_.fetched.clear();
    view_.hold = true;
  }
  void Deliver() { view_.Deliver(); }
};

TEST_F(WhileLoading, NextAfterACategoryShowsPageTwoOfThatCategory) {
  commands_.ChooseCategory(2);
  commands_.GoToNextPage();
  EXPECT_EQ(commands_.Category(), 2);
  EXPECT_EQ(commands_.Page(), 1) << "下一页 waits for the category's last page";
  EXPECT_THAT(view_.fetched, ElementsAre(PageOf(2, 1)));

  Deliver();
  EXPECT_THAT(view_.fetched, ElementsAre(PageOf(2, 1), PageOf(2, 2)));
  EXPECT_EQ(commands_.Page(), 2);
  Deliver();
  EXPECT_THAT(view_.rows, ElementsAre(Other));
  EXPECT_EQ(commands_.LastPage(), 37);
  EXPECT_FALSE(commands_.Loading());
  EXPECT_THAT(view_.messages, IsEmpty());
}

TEST_F(WhileLoading, TwoNextsFromPageOneShowPageThree) {
  commands_.GoToNextPage();
  commands_.GoToNextPage();
  EXPECT_EQ(commands_.Page(), 3);
  EXPECT_THAT(view_.fetched, ElementsAre(PageOf(1, 2), PageOf(1, 3)));
  Deliver();
  EXPECT_FALSE(view_.held) << "page 2 was superseded and never arrives";
  EXPECT_EQ(commands_.Page(), 3);
  EXPECT_THAT(view_.rows, ElementsAre(Book));
}

// 尾页 and GO need the category's last page: they run once it is in, on that
// category; GO with the page typed when it was given.
TEST_F(WhileLoading, LastPageAndGoDuringACategoryLoadActOnThatCategory) {
  commands_.ChooseCategory(2);
  commands_.GoToLastPage();
  Deliver();
  EXPECT_THAT(view_.fetched, ElementsAre(PageOf(2, 1), PageOf(2, 37)));
  EXPECT_EQ(commands_.Page(), 37);
  Deliver();

  view_.fetched.clear();
  commands_.ChooseCategory(2);
  view_.pageEdit = "5";
  commands_.GoToTypedPage();
  view_.pageEdit = "9";
  Deliver();
  EXPECT_THAT(view_.fetched, ElementsAre(PageOf(2, 1), PageOf(2, 5)));
  EXPECT_EQ(commands_.Page(), 5);
}

TEST_F(WhileLoading, CommandsThatWaitRunInTheOrderGivenWithTheirMessages) {
  commands_.ChooseCategory(2);
  commands_.GoToLastPage();
  commands_.GoToNextPage();
  Deliver();
  EXPECT_THAT(view_.fetched, ElementsAre(PageOf(2, 1), PageOf(2, 37)));
  EXPECT_THAT(view_.messages, ElementsAre("已经是最后一页了"));
  EXPECT_EQ(commands_.Page(), 37);
}

TEST_F(WhileLoading, FirstPageOrAnotherCategoryDropsTheCommandsWaiting) {
  commands_.ChooseCategory(2);
  commands_.GoToLastPage();
  commands_.GoToFirstPage();
  Deliver();
  EXPECT_THAT(view_.fetched, ElementsAre(PageOf(2, 1), PageOf(2, 1)));
  EXPECT_EQ(commands_.Page(), 1);
  EXPECT_FALSE(commands_.Loading());

  commands_.ChooseCategory(2);
  commands_.GoToNextPage();
  commands_.ChooseCategory(1);
  Deliver();
  EXPECT_EQ(commands_.Category(), 1);
  EXPECT_EQ(commands_.Page(), 1);
  EXPECT_FALSE(commands_.Loading()) << "the 下一页 of category 2 never ran";
}

// A failed category load still takes its category and page 1; what waited
// for it runs with the last page of the last load that worked.
TEST_F(WhileLoading, AFailedCategoryLoadIsTakenAndWhatWaitedRunsWithTheOldLastPage) {
  commands_.ChooseCategory(3);  // no page served: the fetch fails
  commands_.GoToNextPage();
  Deliver();
  EXPECT_EQ(commands_.Category(), 3);
  EXPECT_THAT(view_.rows, IsEmpty());
  EXPECT_EQ(commands_.LastPage(), 512);
  EXPECT_EQ(commands_.Page(), 2);
  EXPECT_THAT(view_.fetched, ElementsAre(PageOf(3, 1), PageOf(3, 2)));
  Deliver();
  EXPECT_EQ(commands_.Page(), 2) << "a failed page load keeps the page it changed";
}

// Esc undoes every command given since nothing was loading: category, page
// and the rows shown come back, and what waited never runs.
TEST_F(WhileLoading, StoppingTheLoadChangesNothing) {
  commands_.ChooseCategory(2);
  commands_.GoToNextPage();
  ASSERT_THAT(view_.rows, IsEmpty());
  EXPECT_TRUE(commands_.StopLoading());
  EXPECT_FALSE(view_.held);
  EXPECT_EQ(commands_.Category(), 1);
  EXPECT_EQ(commands_.Page(), 1);
  EXPECT_EQ(commands_.LastPage(), 512);
  EXPECT_THAT(view_.rows, ElementsAre(Book));
  EXPECT_THAT(view_.fetched, ElementsAre(PageOf(2, 1)));
  EXPECT_FALSE(commands_.StopLoading()) << "nothing is loading any more";

  commands_.GoToNextPage();
  commands_.GoToNextPage();
  commands_.StopLoading();
  EXPECT_EQ(commands_.Page(), 1);
  EXPECT_THAT(view_.rows, ElementsAre(Book));
}

// --- opening a book -----------------------------------------------------------------

TEST_F(CatalogueCommandsTest, BookWithALatestChapterRunsTheReadingWindowAfterTheFiles) {
  view_.pages[Address("1", 1)] = ListPageHtml("1", {Unwritten, Book});
  commands_.ChooseCategory(1);
  commands_.MarkRow(1);
  commands_.OpenBook();
  EXPECT_EQ(view_.readingWindows, 1);
  EXPECT_THAT(view_.messages, IsEmpty());
  EXPECT_EQ(ReadBookAddress(), Book.bookAddress);
  EXPECT_EQ(ReadBookFacts(), (BookFacts{Book.title, Book.latestChapter, Book.author, Book.updateTime}));
}

TEST_F(CatalogueCommandsTest, BookWithoutALatestChapterOpensNoReadingWindow) {
  view_.pages[Address("1", 1)] = ListPageHtml("1", {Unwritten, Book});
  commands_.ChooseCategory(1);
  commands_.MarkRow(0);
  commands_.OpenBook();
  EXPECT_EQ(view_.readingWindows, 0);
  EXPECT_THAT(view_.messages, ElementsAre("没有文章列表"));
  EXPECT_EQ(ReadBookAddress(), Unwritten.bookAddress);
}

// --- the page edit in GO and in the window's OK ------------------------------------------

TEST_F(CatalogueCommandsTest, RefusedExchangeTellsSelectsTheEditAndKeepsThePage) {
  view_.pageEdit = "x";
  EXPECT_FALSE(commands_.ReadPageEdit());
  EXPECT_THAT(view_.messages, ElementsAre("请键入一个整数。"));
  EXPECT_THAT(view_.icons, ElementsAre(BoxIcon::Exclamation));
  EXPECT_EQ(view_.editSelections, 1);
  EXPECT_EQ(commands_.Page(), 0);

  view_.pageEdit = "9";
  EXPECT_TRUE(commands_.ReadPageEdit());
  EXPECT_EQ(commands_.Page(), 9);
  EXPECT_EQ(view_.editSelections, 1);
}

TEST_F(CatalogueCommandsTest, GoBeyondTheLastPageNamesTheLastPage) {
  view_.pages[Address("3", 1)] = ListPageHtml("37", {Book});
  commands_.ChooseCategory(3);
  view_.pageEdit = "38";
  commands_.GoToTypedPage();
  EXPECT_THAT(view_.messages, ElementsAre("您输入的页码太大，最大页码为 37"));
  EXPECT_EQ(commands_.Page(), 38);
  view_.pageEdit = "37";
  commands_.GoToTypedPage();
  EXPECT_THAT(view_.fetched, ElementsAre(Address("3", 1), Address("3", 37)));
}

TEST_F(CatalogueCommandsTest, PreviousFromTheSmallestPageSaysFirstPageInsteadOfWrappingAround) {
  view_.pages[Address("1", 1)] = ListPageHtml("37", {Book});
  commands_.ChooseCategory(1);
  view_.pageEdit = "-2147483648";
  commands_.GoToTypedPage();
  ASSERT_EQ(commands_.Page(), -2147483647 - 1);
  commands_.GoToPreviousPage();
  EXPECT_EQ(commands_.Page(), -2147483647 - 1);
  EXPECT_THAT(view_.messages, ElementsAre("已经是首页了"));
  EXPECT_THAT(view_.fetched, ElementsAre(Address("1", 1), Address("1", -2147483647 - 1)));
}

// At the largest page the site can name, every paging command is well
// defined and says what it says at the end of the list.
TEST_F(CatalogueCommandsTest, PagingAtTheLargestPageStaysWithinTheList) {
  view_.pages[Address("1", 1)] = ListPageHtml("2147483647", {Book});
  view_.pages[Address("1", 2147483647)] = ListPageHtml("2147483647", {Unwritten});
  view_.pages[Address("1", 2147483646)] = ListPageHtml("2147483647", {Book});
  commands_.ChooseCategory(1);
  ASSERT_EQ(commands_.LastPage(), 2147483647);
  commands_.GoToLastPage();
  EXPECT_EQ(commands_.Page(), 2147483647);
  commands_.GoToNextPage();
  EXPECT_EQ(commands_.Page(), 2147483647);
  EXPECT_THAT(view_.messages, ElementsAre("已经是最后一页了"));
  commands_.GoToPreviousPage();
  EXPECT_EQ(commands_.Page(), 2147483646);
  view_.pageEdit = "2147483648";
  commands_.GoToTypedPage();
  EXPECT_EQ(commands_.Page(), 2147483646) << "a number past an int is refused, the page stays";
  EXPECT_THAT(view_.messages, ElementsAre("已经是最后一页了", "请键入一个整数。"));
}

// --- search -------------------------------------------------------------------------------

// The site's own search below the test site's base, for the words 斗破 (GBK
// B6B7 C6C6).
const std::string SearchFor = TestSettings.siteBase +
                              "/modules/article/search.php?searchtype=articlename&searchkey=%B6%B7%C6%C6";

std::string ResultsPage(const std::vector<CatalogueRow>& rows) {
  std::string page = "<table>" + HeaderRowHtml();
  for (const CatalogueRow& row : rows) page += BookRowHtml(row);
  return page + "</table>";
}

TEST_F(CatalogueCommandsTest, SearchLoadsTheResultsOfTheWordsAsGbk) {
  view_.pages[Address("1", 1)] = ListPageHtml("512", {Unwritten});
  commands_.ChooseCategory(1);
  view_.pages[SearchFor] = ResultsPage({Book});
  view_.searchEdit = " \t斗破\xE3\x80\x80";  // blanks around the words are no part of them
  ASSERT_TRUE(commands_.SearchOn());
  commands_.Search();
  EXPECT_THAT(view_.fetched, ElementsAre(Address("1", 1), SearchFor));
  EXPECT_THAT(view_.rows, ElementsAre(Book));
  EXPECT_THAT(view_.messages, IsEmpty());
  EXPECT_EQ(commands_.Category(), 0);
  EXPECT_EQ(commands_.Page(), 1);
  EXPECT_EQ(commands_.LastPage(), 0);

  commands_.MarkRow(0);
  commands_.OpenBook();
  EXPECT_EQ(view_.readingWindows, 1);
  EXPECT_EQ(ReadBookAddress(), Book.bookAddress);
}

struct RefusedWordsCase {
  const char* name;
  const char* words;
  const char* message;
};

class RefusedWords : public CatalogueCommandsTest, public ::testing::WithParamInterface<RefusedWordsCase> {};

TEST_P(RefusedWords, SayWhyAndFetchNothing) {
  view_.searchEdit = GetParam().words;
  commands_.Search();
  EXPECT_THAT(view_.fetched, IsEmpty());
  EXPECT_THAT(view_.messages, ElementsAre(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Words, RefusedWords,
    ::testing::Values(RefusedWordsCase{"Empty", "", "请输入书名"},
                      RefusedWordsCase{"OnlyBlanks", " \t\xE3\x80\x80 ", "请输入书名"},
                      RefusedWordsCase{"Emoji", "斗破\xF0\x9F\x98\x80苍穹",
                                       "无法搜索“\xF0\x9F\x98\x80”：网站使用的 GBK 编码里没有这个字符，请去掉或换掉它再搜索"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueCommandsTest, SearchWithoutResultsNamesTheWords) {
  view_.pages[SearchFor] = ResultsPage({});
  view_.searchEdit = "斗破";
  commands_.Search();
  EXPECT_THAT(view_.rows, IsEmpty());
  EXPECT_THAT(view_.messages, ElementsAre("没有找到与“斗破”相关的书"));
}

// With a page count the paging commands page through the results as
// through a category; without one they say there is only one page.
TEST_F(CatalogueCommandsTest, PagingGoesThroughResultsWithAPageCount) {
  view_.pages[SearchFor] = ListPageHtml("3", {Book});
  view_.pages[SearchFor + "&page=2"] = ListPageHtml("3", {Unwritten});
  view_.pages[SearchFor + "&page=3"] = ListPageHtml("3", {Book});
  view_.pages[SearchFor + "&page=1"] = ListPageHtml("3", {Book});
  view_.searchEdit = "斗破";
  commands_.Search();
  commands_.GoToNextPage();
  EXPECT_THAT(view_.rows, ElementsAre(Unwritten));
  EXPECT_EQ(commands_.Page(), 2);
  commands_.GoToLastPage();
  commands_.GoToNextPage();
  commands_.GoToFirstPage();
  view_.pageEdit = "4";
  commands_.GoToTypedPage();
  EXPECT_THAT(view_.fetched, ElementsAre(SearchFor, SearchFor + "&page=2", SearchFor + "&page=3", SearchFor + "&page=1"));
  EXPECT_THAT(view_.messages, ElementsAre("已经是最后一页了", "您输入的页码太大，最大页码为 3"));
}

TEST_F(CatalogueCommandsTest, ResultsWithoutAPageCountHaveOnePage) {
  view_.pages[SearchFor] = ResultsPage({Book});
  view_.searchEdit = "斗破";
  commands_.Search();
  view_.pageEdit = "2";
  for (void (CatalogueCommands::*command)() : {&CatalogueCommands::GoToFirstPage, &CatalogueCommands::GoToNextPage,
                                               &CatalogueCommands::GoToPreviousPage, &CatalogueCommands::GoToLastPage,
                                               &CatalogueCommands::GoToTypedPage})
    (commands_.*command)();
  EXPECT_THAT(view_.fetched, ElementsAre(SearchFor));
  EXPECT_THAT(view_.messages, ElementsAre("搜索结果只有一页", "搜索结果只有一页", "搜索结果只有一页",
                                          "搜索结果只有一页", "搜索结果只有一页"));
  EXPECT_THAT(view_.rows, ElementsAre(Book));
}

// A failed search still takes the window to the results, which then have
// no page count: paging says they never came, and 首页 asks for them again;
// a category afterwards pages through the category again.
TEST_F(CatalogueCommandsTest, FailedSearchLeavesNoPageCountAndACategoryEndsTheSearch) {
  view_.pages[Address("1", 1)] = ListPageHtml("512", {Book});
  commands_.ChooseCategory(1);
  view_.searchEdit = "斗破";
  commands_.Search();  // no page served: the fetch fails
  EXPECT_EQ(commands_.LastPage(), 0);
  commands_.GoToNextPage();
  EXPECT_THAT(view_.messages, ElementsAre("没有读到搜索结果，请按“首页”再读一次，或者重新搜索"));
  view_.pages[SearchFor + "&page=1"] = ResultsPage({Book});
  commands_.GoToFirstPage();
  EXPECT_THAT(view_.rows, ElementsAre(Book));
  commands_.GoToNextPage();
  EXPECT_EQ(view_.messages.back(), "搜索结果只有一页");
  commands_.ChooseCategory(1);
  view_.pages[Address("1", 2)] = ListPageHtml("512", {Book});
  commands_.GoToNextPage();
  EXPECT_THAT(view_.fetched,
              ElementsAre(Address("1", 1), SearchFor, SearchFor + "&page=1", Address("1", 1), Address("1", 2)));
  EXPECT_EQ(commands_.Category(), 1);
}

// A search that found one book, answered by sending the reader to the book's
// page, opens that book as a double-click on its row would: the facts from
// the page's og:novel tags (the words standing for a missing title), the
// address where the redirect led.
struct FoundBookCase {
  const char* name;
  std::string head;  // the book page's meta tags
  CatalogueRow facts;
};

class SearchLedToABook : public CatalogueCommandsTest, public ::testing::WithParamInterface<FoundBookCase> {};

const std::string FoundBookAddress = "http://novels.example:81/book/77.html";

TEST_P(SearchLedToABook, OpensItWithTheFactsThePageGives) {
  view_.redirects[SearchFor] = FoundBookAddress;
  view_.pages[FoundBookAddress] = "<html><head>" + GetParam().head +
                                  "</head><body><li><a class=\"btnlink\" href=\"http://novels.example:81/read/77/"
                                  "index.html\">x</a></li></body></html>";
  view_.searchEdit = "斗破";
  commands_.Search();
  EXPECT_THAT(view_.messages, IsEmpty());
  EXPECT_EQ(view_.readingWindows, 1);
  EXPECT_EQ(ReadBookAddress(), FoundBookAddress);
  const BookFacts facts = ReadBookFacts();
  EXPECT_EQ(facts.title, GetParam().facts.title);
  EXPECT_EQ(facts.latestChapter, GetParam().facts.latestChapter);
  EXPECT_EQ(facts.author, GetParam().facts.author);
  EXPECT_EQ(facts.updateTime, GetParam().facts.updateTime);
  EXPECT_THAT(view_.rows, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SearchLedToABook,
    ::testing::Values(
        FoundBookCase{"AllFourTags",
                      Gbk("<meta property=\"og:novel:book_name\" content=\"斗破苍穹\"/>"
                          "<meta property=\"og:novel:author\" content=\"天蚕土豆\"/>"
                          "<meta property=\"og:novel:update_time\" content=\"2024-05-01 10:00\"/>"
                          "<meta property=\"og:novel:latest_chapter_name\" content=\"第一千章 终章\"/>"),
                      {Gbk("斗破苍穹"), Gbk("第一千章 终章"), Gbk("天蚕土豆"), "2024-05-01 10:00", ""}},
        FoundBookCase{"NoTags", "<title>x</title>", {Gbk("斗破"), "", "", "", ""}},
        FoundBookCase{"ContentFirstAndSingleQuotes",
                      Gbk("<META content='天蚕土豆' PROPERTY='og:novel:author'>"),
                      {Gbk("斗破"), "", Gbk("天蚕土豆"), "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueCommandsTest, ASearchLedToAPageThatIsNeitherResultsNorABookGivesTheLayoutBox) {
  view_.redirects[SearchFor] = FoundBookAddress;
  view_.pages[FoundBookAddress] = "<html><body>busy</body></html>";
  view_.searchEdit = "斗破";
  commands_.Search();
  EXPECT_EQ(view_.readingWindows, 0);
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_NE(view_.messages[0].find("搜索结果页"), std::string::npos) << view_.messages[0];
}

TEST_F(CatalogueCommandsTest, TheSearchAddressSettingIsTheTemplateAndEmptyTurnsSearchOff) {
  Settings own = TestSettings;
  own.searchAddress = "https://find.example/s?k={key}&t=author";
  const BuiltInSite ownSite(own.siteBase, own.searchAddress);
  CatalogueCommands commands(view_, own, ownSite);
  view_.pages["https://find.example/s?k=%B6%B7%20a&t=author"] = ResultsPage({Book});
  view_.searchEdit = "斗 a";
  commands.Search();
  EXPECT_THAT(view_.fetched, ElementsAre("https://find.example/s?k=%B6%B7%20a&t=author"));
  EXPECT_THAT(view_.rows, ElementsAre(Book));

  own.searchAddress = "";
  const BuiltInSite noSearch(own.siteBase, own.searchAddress);
  EXPECT_FALSE(CatalogueCommands(view_, own, noSearch).SearchOn());
}

TEST_F(CatalogueCommandsTest, ContactAndAdvertisingMessagesCarryTheContactNumber) {
  commands_.ShowContact();
  commands_.ShowAdvertisingContact();
  EXPECT_THAT(view_.messages, ElementsAre("有什么问题请联系软件作者 " + std::string("31415") + "！！！",
                                          "如需投放广告，请联系软件客服" + std::string("31415")));
  EXPECT_THAT(view_.icons, ElementsAre(BoxIcon::None, BoxIcon::None));
}

}  // namespace
}  // namespace quillmere::testing
