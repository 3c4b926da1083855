#include "pages/BookPage.h"

#include <gtest/gtest.h>

#include "GbkLiterals.h"

namespace quillmere {
namespace {

using testing::Gbk;

const std::string Txt = "TXT" + Gbk("全文下载");

std::string ButtonLink(const std::string& target, const std::string& text) {
  return "<a class=\"btnlink\" href=\"" + target + "\">" + text + "</a>";
}

// A book page in the site's layout: the index as a list-item link, then
// three more button links, the fourth being the download.
std::string BookPageHtml(const std::string& indexTarget, const std::string& txtTarget) {
  return "<div class=\"info\"><ul><li><a class=\"btnlink\" href=\"" + indexTarget + "\">" + Gbk("点击阅读") +
         "</a></li><li>" + ButtonLink("/vote.php?id=1", Gbk("推荐")) + "</li><li>" +
         ButtonLink("/shelf.php?id=1", Gbk("收藏")) + "</li><li>" + ButtonLink(txtTarget, Txt) + "</li></ul></div>";
}

TEST(FindIndexAddressTest, Cases) {
  const struct {
    const char* name;
    std::string page, expected;
  } table[] = {
      {"AbsoluteListItemLink", BookPageHtml("http://site/files/1/1/index.html", "http://site/t.txt"),
       "http://site/files/1/1/index.html"},
      {"RelativeFirstTakesLaterAbsolute", BookPageHtml("/files/1/index.html", "http://site/t.txt"), "http://site/t.txt"},
      {"NoListItemMarker", ButtonLink("http://site/x", "x"), ""},
      {"NoHttpAfterMarker", "<li><a class=\"btnlink\" href=\"/a\">x</a>", ""},
      {"NoQuoteAfterHttp", "<li><a class=\"btnlink\" href=\"http://site/a", ""},
      {"HttpBeforeMarkerIgnored", "http://no\"<li><a class=\"btnlink\" href=\"http://yes\">", "http://yes"},
      {"HttpOnATrailByteIsNoStart", "<li><a class=\"btnlink\" href=\"\x81http://no\" http://yes\"", "http://yes"},
      {"Empty", "", ""},
  };
  for (const auto& row : table) EXPECT_EQ(FindIndexAddress(row.page), row.expected) << row.name;
}

TEST(FindTxtAddressTest, Cases) {
  const std::string three = "<li><a class=\"btnlink\" href=\"http://s/i.html\">a</a>" + ButtonLink("/v", "b") +
                             ButtonLink("/s", "c");
  const struct {
    const char* name;
    std::string page;
    std::optional<std::string> expected;
  } table[] = {
      {"FourthLinkTarget", BookPageHtml("http://site/index.html", "http://site/down/1.txt"), "http://site/down/1.txt"},
      {"NoButtonLink", "<a href=\"http://site/1.txt\">" + Txt + "</a>", std::nullopt},
      {"OnlyThreeLinks", three + Txt, std::nullopt},
      {"NoLabelAfterFourth", three + ButtonLink("http://site/1.txt", Gbk("下载")), std::nullopt},
      {"EmptyTarget", three + ButtonLink("", Txt), ""},
      {"LabelAfterChineseEndingInT", three + "<a class=\"btnlink\" href=\"http://s/" + Gbk("书") + "\">" + Txt,
       "http://s/" + Gbk("书")},
  };
  for (const auto& row : table) EXPECT_EQ(FindTxtAddress(row.page), row.expected) << row.name;
}

std::string Cell(const std::string& target, const std::string& title) {
  return "<td class=\"ccss\"><a href=\"" + target + "\">" + title + "</a></td>";
}

TEST(ParseChapterIndexTest, Cases) {
  const std::string index = "http://site/files/1/1/index.html";
  const std::string base = "http://site/files/1/1/";
  const struct {
    const char* name;
    std::string address, page;
    std::vector<ChapterRow> expected;
  } table[] = {
      {"RowsInPageOrder", index, "<table><tr>" + Cell("1234.html", Gbk("第一章")) + Cell("1235.html", Gbk("第二章")) + "</tr>",
       {{base + "1234.html", Gbk("第一章")}, {base + "1235.html", Gbk("第二章")}}},
      {"ShortAddressEmptyBase", "index.html", " " + Cell("1.html", "a"), {{"1.html", "a"}}},
      {"ElevenByteAddress", "/index.html", " " + Cell("1.html", "a"), {{"/1.html", "a"}}},
      {"NoRowMarker", index, "<table><tr><td>x</td></tr></table>", {}},
      {"MarkerAtByteZeroNotSeen", index, Cell("1.html", "a"), {}},
      {"MarkerAtByteOneSeen", index, " " + Cell("1.html", "a"), {{base + "1.html", "a"}}},
      {"EmptyTitle", index, " " + Cell("1.html", ""), {{base + "1.html", ""}}},
      {"EntitiesKept", index, " " + Cell("1.html", "&nbsp;A&amp;B"), {{base + "1.html", "&nbsp;A&amp;B"}}},
      {"SameChapterTwice", index, " " + Cell("1.html", "a") + Cell("1.html", "a"),
       {{base + "1.html", "a"}, {base + "1.html", "a"}}},
      {"CellWithoutLinkSkipped", index,
       " " + Cell("1.html", "a") + "<td class=\"ccss\">&nbsp;</td></tr><tr>" + Cell("2.html", "b") +
           "<td class=\"ccss\">&nbsp;</td></tr></table><div class=\"x\">y</div>",
       {{base + "1.html", "a"}, {base + "2.html", "b"}}},
      // A "<" that opens no tag is the title's text; the title ends at the
      // first "<" that opens one, as an HTML tokenizer reads it.
      {"RawLessThanKept", index, " " + Cell("1.html", "1<2 " + Gbk("章")) + Cell("2.html", "a <3"),
       {{base + "1.html", "1<2 " + Gbk("章")}, {base + "2.html", "a <3"}}},
      {"LessThanBeforeBlankOrEqualsKept", index, " " + Cell("1.html", "a < b <= c<"), {{base + "1.html", "a < b <= c<"}}},
      {"EndsAtEndTag", index, " <td class=\"ccss\"><a href=\"1.html\">a</a>", {{base + "1.html", "a"}}},
      {"EndsAtStartTag", index, " <td class=\"ccss\"><a href=\"1.html\">a<b>bold</b></a>", {{base + "1.html", "a"}}},
      {"EndsAtComment", index, " <td class=\"ccss\"><a href=\"1.html\">a<!-- c --></a>", {{base + "1.html", "a"}}},
      {"EndsAtProcessingInstruction", index, " <td class=\"ccss\"><a href=\"1.html\">a<?x?></a>", {{base + "1.html", "a"}}},
      {"NoTagAfterTitleEndsParse", index, " " + Cell("1.html", "a") + "<td class=\"ccss\"><a href=\"2.html\">b < c", {{base + "1.html", "a"}}},
      {"BrokenRowEndsParse", index, " " + Cell("1.html", "a") + "<td class=\"ccss\"><a href=\"2.html", {{base + "1.html", "a"}}},
  };
  for (const auto& row : table) EXPECT_EQ(ParseChapterIndex(row.address, row.page), row.expected) << row.name;
}

}  // namespace
}  // namespace quillmere
