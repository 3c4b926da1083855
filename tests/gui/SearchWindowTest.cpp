// The catalogue window's search against the loopback site: what is asked
// for, what the list shows, the boxes for words that cannot be searched or
// find nothing, a failed fetch, paging through results, and the window with
// search turned off.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/xrc/xmlres.h>

#include "CatalogueWindowFixture.h"
#include "DemoSite.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "pages/CataloguePage.h"
#include "support/LoopbackServer.h"
#include "text/ByteSearch.h"
#include "text/GbkText.h"
#include "ui/MessageBoxes.h"
#include "windows/CatalogueControls.h"
#include "windows/ReadingWindow.h"

namespace quillmere::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr const char* SearchPath = "/modules/article/search.php";

std::string FileBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where the built-in search asks for words (UTF-8): every GBK byte but
// letters and digits written as %XX, worked out here byte by byte.
std::string SearchTarget(const std::string& words) {
  std::string key;
  for (const unsigned char byte : Utf8ToGbk(words)) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", byte);
    key += std::isalnum(byte) ? std::string(1, static_cast<char>(byte)) : std::string(hex);
  }
  return std::string(SearchPath) + "?searchtype=articlename&searchkey=" + key;
}

class SearchTest : public CatalogueWindowTest {
 protected:
  wxTextCtrl& SearchEdit() { return ControlOf<wxTextCtrl>(Window(), catalogue::SearchEdit); }
  std::string Note() { return XRCCTRL(Window(), catalogue::SearchNote, wxStaticText)->GetLabel().utf8_string(); }

  // Types words into the search edit and presses Enter there.
  void SearchFor(const std::string& words) {
    TypeInto(SearchEdit(), words);
    LetWindowsSettle();
    PressKey(Window(), WXK_RETURN);
  }

  std::vector<std::string> SearchTargets() const {
    std::vector<std::string> targets;
    for (const RecordedRequest& request : site_.Requests())
      if (request.target.starts_with(SearchPath)) targets.push_back(request.target);
    return targets;
  }

  // What the demo site's results page for target holds, read from its bytes.
  CatalogueListing Results(const std::string& target) {
    std::string body = demo::RenderDemoPage(target, site_.Base()).body;
    return ParseSearchResultsPage(ReplaceAll(ReplaceAll(body, "\r", ""), "\n", ""));
  }

  void ExpectListShows(const CatalogueListing& results) {
    ASSERT_EQ(List().GetItemCount(), static_cast<int>(results.rows.size()));
    for (std::size_t row = 0; row < results.rows.size(); ++row)
      EXPECT_EQ(RowCells(static_cast<long>(row))[4], results.rows[row].bookAddress) << row;
  }
};

// The checked road: a title typed and Enter, its GBK bytes percent-encoded
// in the request, the results in the list, and the first row handed off.
TEST_F(SearchTest, EnterSearchesTheTitleAndADoubleClickHandsOffTheFirstRow) {
  const std::string title = demo::BookOf(*demo::FindCategory(3), 5).title;
  SearchFor(title);

  const std::string target = SearchTarget(title);
  EXPECT_THAT(SearchTargets(), ElementsAre(target));
  for (const RecordedRequest& request : site_.Requests()) {
    if (request.target == target) {
      EXPECT_EQ(request.userAgent, "quillmere_catalogue_window_test");
    }
  }
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
  const CatalogueListing results = Results(target);
  ASSERT_FALSE(results.rows.empty());
  ExpectListShows(results);
  EXPECT_EQ(RowCells(0)[0], GbkToUtf8(results.rows[0].title));
  EXPECT_EQ(State().Category(), 0);
  EXPECT_EQ(State().Page(), 1);

  const CatalogueRow& first = results.rows[0];
  ASSERT_FALSE(first.latestChapter.empty());
  wxTEST_DIALOG(DoubleClickList(List(), 0), wxExpectDismissableModal<ReadingWindow>(wxID_CANCEL));
  EXPECT_EQ(FileBytes("in.txt"),
            first.title + "*.*" + first.latestChapter + "*.*" + first.author + "*.*" + first.updateTime + "*.*");
  EXPECT_EQ(FileBytes("Address.txt"), first.bookAddress);
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// A site that answers a search of one hit by sending the reader to that
// book's page: the book opens in the reading window, as its row would have.
TEST_F(SearchTest, ASearchTheSiteRedirectsToABookPageOpensThatBook) {
  const demo::Book book = demo::BookOf(*demo::FindCategory(3), 5);
  const std::string bookAddress = site_.Base() + demo::BookPath(book.id);
  ServedPage redirect;
  redirect.status = 302;
  redirect.location = bookAddress;
  site_.Server().Serve(SearchTarget(book.title), redirect);

  wxTEST_DIALOG(
      {
        SearchFor(book.title);
        FinishPageLoads();
      },
      wxExpectDismissableModal<ReadingWindow>(wxID_CANCEL));
  EXPECT_EQ(FileBytes("Address.txt"), bookAddress);
  EXPECT_EQ(FileBytes("in.txt"), Utf8ToGbk(book.title + "*.*" + demo::LatestChapter(book) + "*.*" + book.author +
                                           "*.*" + book.updateTime + "*.*"));
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

TEST_F(SearchTest, TheSearchButtonSearchesTooAndTheNoteSaysHow) {
  EXPECT_EQ(Note(), "输入书名，按回车搜索");
  const std::string title = demo::BookOf(*demo::FindCategory(2), 9).title;
  TypeInto(SearchEdit(), title);
  Click(catalogue::SearchButton);
  EXPECT_THAT(SearchTargets(), ElementsAre(SearchTarget(title)));
  EXPECT_GT(List().GetItemCount(), 0);
}

struct RefusedCase {
  const char* name;
  const char* words;
  const char* box;
};

class RefusedWords : public SearchTest, public ::testing::WithParamInterface<RefusedCase> {};

// Nothing is fetched, and the list keeps what it showed.
TEST_P(RefusedWords, GiveTheirBoxAndFetchNothing) {
  Click(catalogue::CategoryButtons[0]);
  SearchFor(GetParam().words);
  EXPECT_THAT(SearchTargets(), IsEmpty());
  EXPECT_THAT(boxes_.Texts(), ElementsAre(GetParam().box));
  EXPECT_EQ(List().GetItemCount(), demo::RowsPerPage);
  EXPECT_EQ(State().Category(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Words, RefusedWords,
    ::testing::Values(RefusedCase{"Empty", "", "请输入书名"}, RefusedCase{"Blanks", "   ", "请输入书名"},
                      RefusedCase{"Emoji", "星\xF0\x9F\x98\x80",
                                  "无法搜索“\xF0\x9F\x98\x80”：网站使用的 GBK 编码里没有这个字符，请去掉或换掉它再搜索"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchTest, NoResultsNamesTheWords) {
  SearchFor("没有这本书");
  EXPECT_THAT(SearchTargets(), ElementsAre(SearchTarget("没有这本书")));
  EXPECT_EQ(List().GetItemCount(), 0);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("没有找到与“没有这本书”相关的书"));
}

// As a failed list load: the fetcher's text, then "错误"; the list stays
// empty, and the results, which never came, have one page.
TEST_F(SearchTest, AFailedSearchFetchShowsBothBoxesAndLeavesTheListEmpty) {
  Click(catalogue::CategoryButtons[0]);
  site_.Stop();
  SearchFor("星");

  ASSERT_EQ(boxes_.Boxes().size(), 2u);
  EXPECT_THAT(boxes_.Boxes()[0].text.utf8_string(), HasSubstr("127.0.0.1"));
  EXPECT_EQ(boxes_.Boxes()[0].icon, BoxIcon::Exclamation);
  EXPECT_EQ(boxes_.Boxes()[1].text.utf8_string(), "错误");
  EXPECT_EQ(boxes_.Boxes()[1].owner, &Window());
  EXPECT_EQ(List().GetItemCount(), 0);

  boxes_.Clear();
  Click(catalogue::NextPageButton);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("没有读到搜索结果，请按“首页”再读一次，或者重新搜索"));

  // 首页 asks for the results again.
  boxes_.Clear();
  site_.Start();
  Click(catalogue::FirstPageButton);
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
  EXPECT_EQ(SearchTargets(), std::vector<std::string>{SearchTarget("星") + "&page=1"});
}

// A character of many titles: the results come with a page count and the
// paging buttons go through them; the category paging rules hold.
TEST_F(SearchTest, PagingGoesThroughResultsWithAPageCount) {
  const std::string character = demo::BookOf(*demo::FindCategory(3), 5).title.substr(0, 3);
  SearchFor(character);
  const std::string target = SearchTarget(character);
  const int lastPage = Results(target).lastPage;
  ASSERT_GT(lastPage, 2) << character;
  EXPECT_EQ(State().LastPage(), lastPage);

  Click(catalogue::NextPageButton);
  ExpectListShows(Results(target + "&page=2"));
  EXPECT_EQ(State().Page(), 2);
  Click(catalogue::LastPageButton);
  ExpectListShows(Results(target + "&page=" + std::to_string(lastPage)));
  Click(catalogue::NextPageButton);
  Click(catalogue::FirstPageButton);
  ExpectListShows(Results(target));
  EXPECT_THAT(SearchTargets(), ElementsAre(target, target + "&page=2", target + "&page=" + std::to_string(lastPage),
                                           target + "&page=1"));
  EXPECT_THAT(boxes_.Texts(), ElementsAre("已经是最后一页了"));
}

TEST_F(SearchTest, ResultsOfOnePageSaySoOnEveryPagingButton) {
  const std::string title = demo::BookOf(*demo::FindCategory(3), 5).title;
  SearchFor(title);
  ASSERT_EQ(Results(SearchTarget(title)).lastPage, 0);
  TypeInto(PageEdit(), "2");
  for (int button : {catalogue::FirstPageButton, catalogue::NextPageButton, catalogue::PreviousPageButton,
                     catalogue::LastPageButton, catalogue::GoButton})
    Click(button);
  EXPECT_THAT(SearchTargets(), ElementsAre(SearchTarget(title)));
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>(5, "搜索结果只有一页"));
}

// Like any list load: Esc drops it, and nothing of it arrives later.
TEST_F(SearchTest, EscDropsASearchUnderWay) {
  const std::string target = SearchTarget("星");
  ServedPage held;
  held.body = demo::RenderDemoPage(target, site_.Base()).body;
  held.fault = Fault::DelayHeaders;
  held.pause = 1500ms;
  site_.Server().Serve(target, held);

  TypeInto(SearchEdit(), "星");
  LetWindowsSettle();
  PressKeyWithoutWaiting(Window(), WXK_RETURN);
  ASSERT_TRUE(Window().Loading());
  ASSERT_TRUE(WaitForInput([&] { return !SearchTargets().empty(); })) << "the page was asked for";
  PressKeyWithoutWaiting(Window(), WXK_ESCAPE);
  EXPECT_FALSE(Window().Loading());
  ASSERT_TRUE(site_.Server().WaitUntilAnswered(target));
  LetWindowsSettle();  // what the answer brought, had it been kept
  EXPECT_FALSE(IsClosed(window_.get()));
  EXPECT_EQ(List().GetItemCount(), 0);
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// A category chosen while a search is on its way supersedes it: the
// category's page is shown and stays, and the results never come.
TEST_F(SearchTest, ACategorySupersedesASearchUnderWay) {
  const std::string target = SearchTarget("星");
  ServedPage held;
  held.body = demo::RenderDemoPage(target, site_.Base()).body;
  held.fault = Fault::DelayHeaders;
  held.pause = 1500ms;
  site_.Server().Serve(target, held);

  TypeInto(SearchEdit(), "星");
  LetWindowsSettle();
  PressKeyWithoutWaiting(Window(), WXK_RETURN);
  ASSERT_TRUE(Window().Loading());
  ASSERT_TRUE(WaitForInput([&] { return !SearchTargets().empty(); })) << "the results were asked for";
  Click(catalogue::CategoryButtons[0]);
  ASSERT_TRUE(site_.Server().WaitUntilAnswered(target));
  LetWindowsSettle();  // what the answer brought, had it been kept
  EXPECT_EQ(State().Category(), 1);
  EXPECT_EQ(State().LastPage(), 512);
  EXPECT_EQ(List().GetItemCount(), demo::RowsPerPage);
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
  Click(catalogue::NextPageButton);
  EXPECT_EQ(ListTargets().back(), TestSite::ListTarget("1", 2));
}

// --- search turned off ----------------------------------------------------------------

class SearchOffTest : public SearchTest {
 protected:
  void SetUp() override {
    settings_.searchAddress = "";
    SearchTest::SetUp();
  }
};

TEST_F(SearchOffTest, TheNoteSaysUnavailableAndButtonAndEnterDoNothing) {
  EXPECT_EQ(Note(), "搜索功能暂时不可用，请等待下次更新，我们开发小组会不断更新，争取为广大读者提供更好的阅读体验");
  TypeInto(SearchEdit(), "星");
  Click(catalogue::SearchButton);
  LetWindowsSettle();
  PressKey(Window(), WXK_RETURN);
  EXPECT_FALSE(IsClosed(window_.get()));
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
  EXPECT_THAT(site_.Requests(), ::testing::Each(::testing::Field(&RecordedRequest::target,
                                                                 ::testing::Not(HasSubstr(SearchPath)))));
  EXPECT_EQ(List().GetItemCount(), 0);
}

}  // namespace
}  // namespace quillmere::testing
