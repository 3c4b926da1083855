// Which chapter texts are suspect: a table of real-looking texts, each
// judged against the median length of a book's chapters kept.
#include "pages/SuspectChapter.h"

#include <gtest/gtest.h>

#include "core/GbkLiterals.h"

namespace quillmere {
namespace {

using testing::Gbk;

// count characters of prose, in GBK, with the site's CR LF line breaks.
std::string Prose(std::size_t count) {
  std::string text;
  for (std::size_t k = 0; k < count; ++k) text += k % 40 == 39 ? Gbk("。") + "\r\n" : Gbk("风");
  return text;
}

struct Case {
  const char* what;
  std::string text;
  std::int64_t median;
  Suspicion expected;
};

TEST(SuspectChapter, BlockPagesAndShortTextsAreSuspectAndRealChaptersAreNot) {
  const Case cases[] = {
      {"the rate-limit page", Gbk("访问太频繁了，请30秒后刷新重试"), 3000, Suspicion::BlockPhrase},
      {"the same with no chapter kept yet", Gbk("访问太频繁了，请30秒后刷新重试"), 0, Suspicion::BlockPhrase},
      {"a captcha page", Gbk("请输入验证码后继续阅读"), 3000, Suspicion::BlockPhrase},
      {"a firewall's page, character references and all", Gbk("&#38450;&#28779;&#22681;拦截了您的访问"), 0,
       Suspicion::BlockPhrase},
      {"Latin phrases in any case", "JUST A MOMENT... Checking your browser", 3000, Suspicion::BlockPhrase},
      {"a long chapter that mentions a captcha", Prose(2500) + Gbk("他看了一眼验证码。"), 3000, Suspicion::None},
      {"a short chapter that mentions a captcha, in a book of short chapters", Prose(600) + Gbk("验证码"), 700,
       Suspicion::None},
      {"a few lines where chapters run to thousands", Gbk("本章未完，请稍候"), 3000, Suspicion::TooShort},
      {"blanks and indents are no text", "\r\n\r\n" + Gbk("　　短") + "\xA1\xA1&nbsp;&nbsp;", 3000, Suspicion::TooShort},
      {"short, but a tenth of the median or more", Prose(299), 2990, Suspicion::None},
      {"a tenth of the median, but 300 characters", Prose(300), 5000, Suspicion::None},
      {"short with no chapter kept to compare", Gbk("短"), 0, Suspicion::None},
      {"an ordinary chapter", Prose(2800), 3000, Suspicion::None},
  };
  for (const Case& c : cases) EXPECT_EQ(JudgeChapterText(c.text, c.median).suspicion, c.expected) << c.what;
}

TEST(SuspectChapter, TheLengthCountsWhatAReaderSeesAndTheVerdictSaysWhy) {
  EXPECT_EQ(ChapterTextLength(Gbk("　　第一段") + "\r\n" + "&nbsp;&amp;b"), 5);
  EXPECT_EQ(ChapterTextLength(""), 0);
  const ChapterVerdict blocked = JudgeChapterText(Gbk("访问太频繁了"), 0);
  EXPECT_EQ(SuspicionText(blocked), "像是网站的拦截页（含“访问太频繁”）");
  const ChapterVerdict shortOne = JudgeChapterText(Gbk("待续"), 4000);
  EXPECT_EQ(SuspicionText(shortOne), "只有 2 个字，比这本书的其他章节短得多");
  EXPECT_EQ(SuspicionText(JudgeChapterText(Prose(100), 0)), "");
}

}  // namespace
}  // namespace quillmere
