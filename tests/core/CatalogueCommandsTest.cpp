// The catalogue commands without a window: a recording view in its place and
// real catalogue pages (GBK) behind its fetch.
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "commands/CatalogueCommands.h"
#include "commands/PageNumber.h"
#include "userfiles/HandOff.h"
#include "core/CatalogueFixtures.h"
#include "core/TempDirectory.h"

namespace quillmere::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordingView : public CatalogueView {
 public:
  void DeleteAllRows() override {
    rows.clear();
    mark = -1;
  }
  void AppendRow(const CatalogueRow& row) override { rows.push_back(row); }
  std::optional<CatalogueRow> RowAtSelectionMark() const override {
    if (mark < 0 || mark >= static_cast<int>(rows.size())) return std::nullopt;
    return rows[static_cast<std::size_t>(mark)];
  }
  // Answers at once: the page when one is served, else a failure.
  void FetchListPage(const std::string& address, PageArrived done) override {
    fetched.push_back(address);
    const auto page = pages.find(address);
    done(page == pages.end() ? std::nullopt : std::optional<std::string>(page->second));
  }
  std::string PageEditText() const override { return pageEdit; }
  void SelectPageEdit() override { ++editSelections; }
  void Message(const std::string& text, BoxIcon icon) override {
    messages.push_back(text);
    icons.push_back(icon);
  }
  void RunReadingWindow() override { ++readingWindows; }
  void RunShelfWindow() override {}

  std::map<std::string, std::string> pages;
  std::vector<CatalogueRow> rows;
  int mark = -1;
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
  CatalogueCommands commands_{view_, TestSettings};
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

TEST_F(CatalogueCommandsTest, LastPageHasNoCheckAndLoadsWhateverTheLastLoadGave) {
  view_.pages[Address("1", 1)] = ListPageHtml("no number", {Book});
  commands_.ChooseCategory(1);
  ASSERT_EQ(commands_.LastPage(), 0);
  commands_.GoToLastPage();
  EXPECT_THAT(view_.fetched, ElementsAre(Address("1", 1), Address("1", 0)));
  EXPECT_EQ(commands_.Page(), 0);
}

// --- opening a book -----------------------------------------------------------------

TEST_F(CatalogueCommandsTest, BookWithALatestChapterRunsTheReadingWindowAfterTheFiles) {
  view_.pages[Address("1", 1)] = ListPageHtml("1", {Unwritten, Book});
  commands_.ChooseCategory(1);
  view_.mark = 1;
  commands_.OpenBook();
  EXPECT_EQ(view_.readingWindows, 1);
  EXPECT_THAT(view_.messages, IsEmpty());
  EXPECT_EQ(ReadBookAddress(), Book.bookAddress);
  EXPECT_EQ(ReadBookFacts(), (BookFacts{Book.title, Book.latestChapter, Book.author, Book.updateTime}));
}

TEST_F(CatalogueCommandsTest, BookWithoutALatestChapterOpensNoReadingWindow) {
  view_.pages[Address("1", 1)] = ListPageHtml("1", {Unwritten, Book});
  commands_.ChooseCategory(1);
  view_.mark = 0;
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

TEST_F(CatalogueCommandsTest, ContactAndAdvertisingMessagesCarryTheContactNumber) {
  commands_.ShowContact();
  commands_.ShowAdvertisingContact();
  EXPECT_THAT(view_.messages, ElementsAre("有什么问题请联系软件作者 " + std::string("31415") + "！！！",
                                          "如需投放广告，请联系软件客服" + std::string("31415")));
  EXPECT_THAT(view_.icons, ElementsAre(BoxIcon::None, BoxIcon::None));
}

}  // namespace
}  // namespace quillmere::testing
