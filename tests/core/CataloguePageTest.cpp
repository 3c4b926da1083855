#include "pages/CataloguePage.h"

#include <random>

#include <gtest/gtest.h>

#include "CatalogueFixtures.h"
#include "LiteralCatalogueParse.h"

namespace quillmere {
namespace {

using namespace testing;

const CatalogueRow BookA{Gbk("斗破长空"), Gbk("第一千章 归来"), Gbk("青衫客"), "2026-12-01", "http://site/book/1.html"};
const CatalogueRow BookB{Gbk("星海"), Gbk(" 第二章"), Gbk("无名"), "2026-12-02", "http://site/book/2.html"};

struct PageCase {
  const char* name;
  std::string page;
  CatalogueListing expected;
};

class CataloguePageTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(CataloguePageTest, ReadsLastPageAndRows) {
  const PageCase& c = GetParam();
  const CatalogueListing got = ParseCataloguePage(c.page);
  EXPECT_EQ(got.lastPage, c.expected.lastPage);
  EXPECT_EQ(got.rows, c.expected.rows);
  EXPECT_EQ(got, LiteralCatalogueParse(c.page)) << "differs from the literal cut-and-restart parse";
}

CatalogueRow With(CatalogueRow row, std::string CatalogueRow::*field, std::string value) {
  row.*field = std::move(value);
  return row;
}

const std::string TwoBooks = ListPageHtml("512", {BookA, BookB});
const std::string RowA = BookRowHtml(BookA);

INSTANTIATE_TEST_SUITE_P(
    Cases, CataloguePageTest,
    ::testing::Values(
        PageCase{"TwoRowsInPageOrder", TwoBooks, {512, {BookA, BookB}}},
        PageCase{"LatestChapterKeepsLeadingBlank", ListPageHtml("3", {BookB}), {3, {BookB}}},
        PageCase{"EmptyTitleKeepsTheRow", ListPageHtml("3", {With(BookA, &CatalogueRow::title, "")}),
                 {3, {With(BookA, &CatalogueRow::title, "")}}},
        PageCase{"EmptyLatestChapter", ListPageHtml("3", {With(BookA, &CatalogueRow::latestChapter, "")}),
                 {3, {With(BookA, &CatalogueRow::latestChapter, "")}}},
        PageCase{"NoLastPageMarkerNoRows", "<table>" + HeaderRowHtml() + RowA + "</table>", {0, {}}},
        PageCase{"LastPageWithoutDigits", ListPageHtml(Gbk("末页"), {BookA}), {0, {BookA}}},
        PageCase{"LastPageLeadingBlanks", ListPageHtml("  512", {}), {512, {}}},
        PageCase{"LastPageNegative", ListPageHtml("-7x", {}), {-7, {}}},
        PageCase{"LastPageOverflowStopsAtLimit", ListPageHtml("99999999999", {}), {2147483647, {}}},
        PageCase{"MarkerWithoutRowCells", PagerHtml("40"), {40, {}}},
        PageCase{"EmptyPage", "", {0, {}}},
        PageCase{"BlanksBetweenRows", ListPageHtml("9", {BookA, BookB, BookA}, "  \t "), {9, {BookA, BookB, BookA}}},
        PageCase{"TruncatedLastRowRunsToTheEnd",
                 PagerHtml("2") + "<table>" + HeaderRowHtml() + RowA +
                     "<tr><td class=\"odd\"><a href=\"u\">T</a></td><td class=\"even\"><a href=\"c\">L</a></td>"
                     "<td class=\"odd\">A</td><td class=\"odd\" align=\"center\">2026-12-1",
                 {2, {BookA, {"T", "L", "A", "2026-12-1", "u"}}}},
        PageCase{"MissingCellsGiveEmptyFieldsNotTheNextRows",
                 PagerHtml("2") + "<table>" + HeaderRowHtml() +
                     "<tr><td class=\"odd\"><a href=\"u\">T</a></td></tr>" + RowA + "</table>",
                 {2, {{"T", "", "", "", "u"}, BookA}}},
        PageCase{"WithoutHeaderOnlyTheFirstRow", PagerHtml("2") + "<table>" + RowA + RowA + "</table>", {2, {BookA}}},
        PageCase{"RowCellBeforeHeaderEndsTheParse",
                 PagerHtml("2") + "<td class=\"odd\">x</td><table>" + HeaderRowHtml() + RowA + "</table>",
                 {2, {{"", Gbk("第一千章 归来"), "", "2026-12-01", "30%"}}}}),
    [](const auto& info) { return info.param.name; });

// A results page of one page carries no pager: its rows are read all the
// same, and the page count is 0.
TEST(SearchResultsPage, ReadsRowsWithOrWithoutAPageCount) {
  const std::string withoutPager = "<table>" + HeaderRowHtml() + RowA + BookRowHtml(BookB) + "</table>";
  EXPECT_EQ(ParseSearchResultsPage(withoutPager), (CatalogueListing{0, {BookA, BookB}}));
  EXPECT_EQ(ParseSearchResultsPage(TwoBooks), (CatalogueListing{512, {BookA, BookB}}));
  EXPECT_EQ(ParseSearchResultsPage(ListPageHtml("4", {})), (CatalogueListing{4, {}}));
  EXPECT_EQ(ParseSearchResultsPage("<table>" + HeaderRowHtml() + "</table>"), (CatalogueListing{0, {}}));
  EXPECT_EQ(ParseSearchResultsPage(""), (CatalogueListing{0, {}}));
}

// Pages stitched from the layout's markers and stray bytes: wherever the
// layout is broken the parser still has to agree with the literal cut.
TEST(CataloguePageProperty, AgreesWithTheLiteralParseOnStitchedPages) {
  const std::vector<std::string> pieces = {
      "<td class=\"odd\">", "<td class=\"even\">", "<td class=\"odd\" align=\"center\">",
      "<th width=\"6%\">\xD7\xB4\xCC\xAC</th>", "<tr>", "</tr>", "<", ">", "\"", "class=\"last\">", "12", "<a href=\"",
      "x", "\x81", Gbk("书"), "</td>", " ", RowA, "<t", "r>", "</t"};
  std::mt19937 random(2026);
  for (int round = 0; round < 4000; ++round) {
    std::string page = round % 3 ? PagerHtml("5") : "";
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) page += pieces[random() % pieces.size()];
    ASSERT_EQ(ParseCataloguePage(page), LiteralCatalogueParse(page)) << page;
  }
}

TEST(CataloguePageProperty, ThousandsOfRowsAllRead) {
  std::vector<CatalogueRow> rows;
  for (int i = 0; i < 3000; ++i) rows.push_back(With(BookA, &CatalogueRow::bookAddress, "http://site/b/" + std::to_string(i)));
  const CatalogueListing got = ParseCataloguePage(ListPageHtml("512", rows, " "));
  EXPECT_EQ(got.rows, rows);
}

}  // namespace
}  // namespace quillmere
