// What the reading window makes of the hand-off files it is given: the four
// facts from in.txt, and Address.txt read afresh by the commands.
#include <cerrno>
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "ReadingFixture.h"
#include "SitePaths.h"
#include "text/GbkText.h"

namespace quillmere::testing {
namespace {

void WriteFile(const char* name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

struct FactsCase {
  const char* name;
  std::string inTxt;  // GBK bytes
  // As shown in 1024, 1030, 1029 and 1032, UTF-8.
  std::string title, latest, author, updateTime;
};

class ReadingWindowFacts : public ReadingWindowTest, public ::testing::WithParamInterface<FactsCase> {};

TEST_P(ReadingWindowFacts, AreShownFramedAsTheWindowShowsThem) {
  const FactsCase& facts = GetParam();
  WriteFile("in.txt", facts.inTxt);
  WriteFile("Address.txt", site_.Base() + "/book/1001.html");
  OpenWindow();
  EXPECT_EQ(Label(reading::TitleText), facts.title);
  EXPECT_EQ(Label(reading::LatestChapterText), facts.latest);
  EXPECT_EQ(Label(reading::AuthorText), facts.author);
  EXPECT_EQ(Label(reading::UpdateTimeText), facts.updateTime);
  EXPECT_TRUE(boxes_.Texts().empty());
}

const std::string LongLatest = "第一千二百三十四章 " + std::string(60, 'x') + " 长长的最新章节标题在此结束";

INSTANTIATE_TEST_SUITE_P(
    InTxt, ReadingWindowFacts,
    ::testing::Values(
        FactsCase{"FourFields", "T1*.*L22*.*A3*.*U44*.*", "<<T1>>", "L22", "A3     著", "U44"},
        FactsCase{"GbkFields", Utf8ToGbk("斗破苍穹*.*第一章 陨落的天才*.*天蚕土豆*.*2024-05-01*.*"), "<<斗破苍穹>>",
                  "第一章 陨落的天才", "天蚕土豆     著", "2024-05-01"},
        FactsCase{"EmptyFields", "*.**.**.**.*", "<<>>", "", "     著", ""},
        FactsCase{"NoTerminator", "T1L22A3U44", "<<>>", "", "     著", ""},
        FactsCase{"EmptyFile", "", "<<>>", "", "     著", ""},
        FactsCase{"FourthTerminatorMissing", "T1*.*L22*.*A3*.*U44", "<<T1>>", "L22", "A3     著", ""},
        FactsCase{"BytesAfterTheFourthIgnored", "T1*.*L22*.*A3*.*U44*.*tail*.*", "<<T1>>", "L22", "A3     著", "U44"},
        FactsCase{"TerminatorInsideATitle", "a*.*b*.*L*.*A*.*U*.*", "<<a>>", "b", "L     著", "A"},
        FactsCase{"AmpersandShownAsIs", "R&D*.*L*.*A*.*U*.*", "<<R&D>>", "L", "A     著", "U"},
        // Longer than the hundred bytes the files were once limited to: shown whole.
        FactsCase{"LongInTxt", Utf8ToGbk("书名*.*" + LongLatest + "*.*作者*.*2024*.*"), "<<书名>>", LongLatest,
                  "作者     著", "2024"}),
    [](const ::testing::TestParamInfo<FactsCase>& info) { return std::string(info.param.name); });

TEST_F(ReadingWindowTest, UnreadableInTxtIsNamedAndTheWindowOpensWithEmptyFacts) {
  WriteFile("Address.txt", site_.Base() + "/book/1001.html");
  OpenWindow();
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_NE(boxes_.Texts()[0].find("in.txt"), std::string::npos) << boxes_.Texts()[0];
  // The system's reason, in the program's (Chinese) locale.
  EXPECT_NE(boxes_.Texts()[0].find(std::strerror(ENOENT)), std::string::npos) << boxes_.Texts()[0];
  EXPECT_EQ(boxes_.Boxes()[0].owner, window_);
  EXPECT_TRUE(window_->IsShown());
  EXPECT_EQ(Label(reading::TitleText), "<<>>");
  EXPECT_EQ(Label(reading::LatestChapterText), "");
  EXPECT_EQ(Label(reading::AuthorText), "     著");
  EXPECT_EQ(Label(reading::UpdateTimeText), "");
}

TEST_F(ReadingWindowTest, UnreadableAddressTxtIsNamedAndNothingIsFetched) {
  WriteFile("in.txt", "T1*.*L22*.*A3*.*U44*.*");
  OpenWindow();
  ClickButton(*window_, 1006);
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_NE(boxes_.Texts()[0].find("Address.txt"), std::string::npos) << boxes_.Texts()[0];
  EXPECT_TRUE(SiteTargets().empty());
}

// The catalogue window may rewrite Address.txt while the reading window is
// open; the next command that needs the book page goes to the new book.
TEST_F(ReadingWindowTest, EveryCommandReadsAddressTxtAfresh) {
  const demo::Book first = DemoBook(demo::Awkward::EntityTitles);
  const demo::Book second = DemoBook(demo::Awkward::NoTxt);
  HandOff(first);
  OpenWindow();
  WriteFile("Address.txt", BookAddress(second));
  ClickButton(*window_, 1006);
  EXPECT_EQ(SiteTargets(), (std::vector<std::string>{demo::BookPath(second.id), demo::IndexPath(second.id)}));
  EXPECT_EQ(Label(reading::TitleText), "<<" + first.title + ">>") << "the facts stay those read at the start";
}

}  // namespace
}  // namespace quillmere::testing
