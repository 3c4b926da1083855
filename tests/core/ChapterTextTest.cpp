#include "pages/ChapterText.h"

#include <gtest/gtest.h>

#include "GbkLiterals.h"

namespace quillmere {
namespace {

using testing::Gbk;

std::string Page(const std::string& block) {
  return "<html><div id=\"title\">t</div><div id=\"centercont\">" + block + "</div><div>after</div></html>";
}

const std::string Nbsp = "&nbsp;";

TEST(ExtractChapterTextTest, Cases) {
  const struct {
    const char* name;
    std::string page, expected;
  } table[] = {
      {"StartsRightAfterMarker", Page(" x"), " x"},
      {"BreakBecomesCrLf", Page("a<br />b"), "a\r\nb"},
      {"OtherBreakFormsStay", Page("a<br>b<br/>c<BR />d"), "a<br>b<br/>c<BR />d"},
      {"FourNbspVanish", Page(Nbsp + Nbsp + Nbsp + Nbsp + "a"), "a"},
      {"FiveLeaveOne", Page(Nbsp + Nbsp + Nbsp + Nbsp + Nbsp + "a"), Nbsp + "a"},
      {"EightVanish", Page(std::string() + Nbsp + Nbsp + Nbsp + Nbsp + Nbsp + Nbsp + Nbsp + Nbsp + "a"), "a"},
      {"ThreeStay", Page(Nbsp + Nbsp + Nbsp + "a"), Nbsp + Nbsp + Nbsp + "a"},
      {"SplitByBreakStays", Page(Nbsp + Nbsp + "<br />" + Nbsp + Nbsp), Nbsp + Nbsp + "\r\n" + Nbsp + Nbsp},
      {"OtherEntitiesAndTagsStay", Page("&amp;<b>x</b>"), "&amp;<b>x</b>"},
      {"EndsAtFirstDivClose", Page("a<div>b</div>c"), "a<div>b"},
      {"Gbk", Page(Nbsp + Nbsp + Nbsp + Nbsp + Gbk("第一段") + "<br /><br />" + Gbk("第二段")),
       Gbk("第一段") + "\r\n\r\n" + Gbk("第二段")},
      {"NoStartMarkerGivesEmpty", "<div>abc</div>", ""},
      {"NoEndGivesTheRest", "<div id=\"centercont\">abc<br />d", "abc\r\nd"},
      {"EmptyPage", "", ""},
  };
  for (const auto& row : table) EXPECT_EQ(ExtractChapterText(row.page), row.expected) << row.name;
}

// What a download keeps as a chapter, and what as a page without one.
TEST(HoldsChapterTextTest, NeedsTheStartMarkerAndADivCloseAfterIt) {
  const struct {
    const char* name;
    std::string page;
    bool holds;
  } table[] = {
      {"WholeChapter", Page("a<br />b"), true},
      {"EmptyChapter", Page(""), true},
      {"NoStartMarker", "<html><div>" + Gbk("维护中") + "</div></html>", false},
      {"NoEndAfterStart", "<div>x</div><div id=\"centercont\">abc<br />d", false},
      {"StartMarkerOnly", "<div id=\"centercont\">", false},
      {"EmptyPage", "", false},
  };
  for (const auto& row : table) EXPECT_EQ(HoldsChapterText(row.page), row.holds) << row.name;
}

}  // namespace
}  // namespace quillmere
