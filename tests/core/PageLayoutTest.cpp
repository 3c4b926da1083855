#include "pages/PageLayout.h"

#include <gtest/gtest.h>

#include "CatalogueFixtures.h"

namespace quillmere {
namespace {

using namespace testing;

const CatalogueRow Book{Gbk("星海"), Gbk("第二章"), Gbk("无名"), "2026-12-02", "http://site/book/2.html"};
const std::string ListPage = ListPageHtml("9", {Book, Book});
const std::string EmptyListPage = ListPageHtml("1", {});
const std::string HeaderCell = "<th width=\"6%\">" + Gbk("状态") + "</th>";
const std::string BookPage =
    "<div id=\"buttons\"><ul><li><a class=\"btnlink\" href=\"http://site/read/2/index.html\">" + Gbk("点击阅读") +
    "</a></li></ul></div>";
const std::string IndexPage =
    "<table class=\"grid\" id=\"at\"><tr><td class=\"ccss\"><a href=\"1.html\">1</a></td></tr></table>";
const std::string EmptyIndexPage = "<table class=\"grid\" id=\"at\"></table>";
// All the index's layout asks for: the chapter cells, in no table at all.
const std::string IndexOfCellsAlone =
    " <td class=\"ccss\"><a href=\"1.html\">1</a></td><td class=\"ccss\"><a href=\"2.html\">2</a></td>";
const std::string ChapterPage = "<div id=\"centercont\">a<br />b</div>";

std::string Without(std::string page, const std::string& part) {
  const std::size_t at = page.find(part);
  EXPECT_NE(at, std::string::npos) << part;
  return at == std::string::npos ? page : page.erase(at, part.size());
}

std::string Replaced(std::string page, const std::string& from, const std::string& to) {
  for (std::size_t at = page.find(from); at != std::string::npos; at = page.find(from, at + to.size()))
    page.replace(at, from.size(), to);
  return page;
}

struct LayoutCase {
  const char* name;
  PageKind kind;
  std::string page;
  const char* missing;  // the name of the first mark missing; nullptr: in the layout
  PageContent content = PageContent::MayBeEmpty;
};

class PageLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PageLayoutTest, NamesTheFirstMarkMissing) {
  const LayoutCase& c = GetParam();
  const std::optional<LayoutMark> missing = MissingLayoutMark(c.kind, c.page, c.content);
  if (c.missing == nullptr) {
    EXPECT_EQ(missing, std::nullopt) << missing->name;
  } else {
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->name, c.missing);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageLayoutTest,
    ::testing::Values(
        LayoutCase{"ListWithRows", PageKind::CatalogueList, ListPage, nullptr},
        LayoutCase{"ListWithHeaderAndNoRowsIsEmptyNotBroken", PageKind::CatalogueList, EmptyListPage, nullptr},
        LayoutCase{"ListWithoutHeaderCell", PageKind::CatalogueList, Without(ListPage, HeaderCell), "书目表头单元格"},
        LayoutCase{"EmptyListWithoutHeaderCell", PageKind::CatalogueList, Without(EmptyListPage, HeaderCell),
                   "书目表头单元格"},
        LayoutCase{"ListRowsWithRenamedCells", PageKind::CatalogueList,
                   Replaced(ListPage, "<td class=\"odd\">", "<td class=\"c1\">"), "书目行单元格"},
        LayoutCase{"ListRowsWithoutLastPageLink", PageKind::CatalogueList,
                   Replaced(ListPage, "class=\"last\">", "class=\"end\">"), "末页链接"},
        LayoutCase{"EmptyListNeedsNoLastPageLink", PageKind::CatalogueList,
                   Replaced(EmptyListPage, "class=\"last\">", "class=\"end\">"), nullptr},
        LayoutCase{"EmptyListPage", PageKind::CatalogueList, "", "书目表头单元格"},
        LayoutCase{"BookWithIndexLink", PageKind::Book, BookPage, nullptr},
        LayoutCase{"BookWithRelativeIndexLink", PageKind::Book, Replaced(BookPage, "http://site", ""), "目录链接"},
        LayoutCase{"BookWithoutListItemLink", PageKind::Book, Replaced(BookPage, "<li><a class", "<li><a id"),
                   "目录链接"},
        LayoutCase{"IndexWithCells", PageKind::ChapterIndex, IndexPage, nullptr},
        LayoutCase{"IndexTableWithoutCellsIsEmptyNotBroken", PageKind::ChapterIndex, EmptyIndexPage, nullptr},
        LayoutCase{"IndexTableWithAnotherId", PageKind::ChapterIndex, Replaced(IndexPage, "id=\"at\"", "id=\"list\""),
                   nullptr},
        LayoutCase{"IndexOfCellsAlone", PageKind::ChapterIndex, IndexOfCellsAlone, nullptr},
        LayoutCase{"IndexWithoutCellsIsEmptyNotBroken", PageKind::ChapterIndex, "<div>x</div>", nullptr},
        LayoutCase{"IndexWithCellsWhereChaptersAreRequired", PageKind::ChapterIndex, IndexOfCellsAlone, nullptr,
                   PageContent::Required},
        LayoutCase{"IndexWithoutCellsWhereChaptersAreRequired", PageKind::ChapterIndex, EmptyIndexPage, "章节单元格",
                   PageContent::Required},
        LayoutCase{"IndexWithACellOnlyAtItsFirstByteWhereChaptersAreRequired", PageKind::ChapterIndex,
                   IndexOfCellsAlone.substr(1, IndexOfCellsAlone.find("</td>")), "章节单元格", PageContent::Required},
        LayoutCase{"Chapter", PageKind::Chapter, ChapterPage, nullptr},
        LayoutCase{"EmptyChapterBlockIsInTheLayout", PageKind::Chapter, "<div id=\"centercont\"></div>", nullptr},
        LayoutCase{"ChapterWithoutTextStart", PageKind::Chapter, Replaced(ChapterPage, "centercont", "content"),
                   "正文开始标记"}),
    [](const auto& info) { return info.param.name; });

TEST(PageLayoutMarks, ListRowMarksAreNotCalledForWithoutRows) {
  const std::vector<MarkFinding> marks = FindLayoutMarks(PageKind::CatalogueList, Without(EmptyListPage, "class=\"last\">"));
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].state, MarkState::Found);
  EXPECT_EQ(marks[1].state, MarkState::NotCalledFor);
  EXPECT_EQ(marks[2].state, MarkState::NotCalledFor);
}

TEST(PageLayoutMarks, EveryKindNamesItsMarksByTheirBytes) {
  for (const PageKind kind : {PageKind::CatalogueList, PageKind::Book, PageKind::ChapterIndex, PageKind::Chapter}) {
    for (const MarkFinding& finding : FindLayoutMarks(kind, "", PageContent::Required)) {
      EXPECT_NE(finding.state, MarkState::Found);
      EXPECT_FALSE(finding.mark.name.empty());
      EXPECT_FALSE(finding.mark.bytes.empty());
    }
  }
}

TEST(PageLayoutMarks, TheMessageNamesThePageAndTheMarkInUtf8) {
  const LayoutMark mark = MissingLayoutMark(PageKind::CatalogueList, "").value();
  EXPECT_EQ(LayoutMismatchText(PageKind::CatalogueList, mark),
            "网站的列表页不是本程序认得的格式：页面中找不到书目表头单元格“<th width=\"6%\">状态</th>”。"
            "网站可能已经改版。");
}

}  // namespace
}  // namespace quillmere
