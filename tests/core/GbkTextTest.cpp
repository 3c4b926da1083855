#include "text/GbkText.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

TEST(GbkTextTest, DecodesLenientlyOneReplacementPerBadByte) {
  const struct {
    const char* name;
    std::string gbk, utf8;
  } table[] = {
      {"Ascii", "abc", "abc"},
      {"Chinese", "\xD7\xB4\xCC\xAC", "状态"},
      {"LeadByteCutOffAtEnd", "ab\xD7", "ab\xEF\xBF\xBD"},
      {"BadByteKeepsTheRest", "\xFF" "\xD7\xB4", "\xEF\xBF\xBD状"},
      {"LeadThenAsciiKeepsAscii", "\x81<a", "\xEF\xBF\xBD<a"},
      {"Empty", "", ""},
  };
  for (const auto& row : table) EXPECT_EQ(GbkToUtf8(row.gbk), row.utf8) << row.name;
}

TEST(GbkTextTest, EncodesToGbk) {
  EXPECT_EQ(Utf8ToGbk("状态 TXT全文下载"), "\xD7\xB4\xCC\xAC TXT\xC8\xAB\xCE\xC4\xCF\xC2\xD4\xD8");
  EXPECT_EQ(Utf8ToGbk("a\xFF" "b"), "a?b");
}

// What the user types goes to the site only if GBK holds every character;
// otherwise the first one it lacks is named.
TEST(GbkTextTest, EncodesExactlyOrNamesTheFirstCharacterGbkLacks) {
  const struct {
    const char* name;
    std::string utf8, gbk, lacking;
  } table[] = {
      {"Chinese", "斗破 苍穹", "\xB6\xB7\xC6\xC6 \xB2\xD4\xF1\xB7", ""},
      {"AsciiAndPunctuation", "a+b&c", "a+b&c", ""},
      {"EuroIsOneByte", "\xE2\x82\xAC", "\x80", ""},
      {"Empty", "", "", ""},
      {"EmojiInTheMiddle", "斗\xF0\x9F\x98\x80破", "", "\xF0\x9F\x98\x80"},
      {"FirstOfTwo", "\xF0\xA0\x80\x80\xF0\x9F\x98\x80", "", "\xF0\xA0\x80\x80"},  // U+20000, then an emoji
      {"ByteThatIsNoUtf8", "a\xFF" "b", "", "\xFF"},
      {"SequenceCutOffAtTheEnd", "a\xE6\x96", "", "\xE6\x96"},
  };
  for (const auto& row : table) {
    const ExactGbk result = Utf8ToGbkExactly(row.utf8);
    EXPECT_EQ(result.gbk, row.gbk) << row.name;
    EXPECT_EQ(result.lacking, row.lacking) << row.name;
  }
}

TEST(GbkTextTest, LongTextSurvivesTheBufferEdges) {
  std::string gbk, utf8;
  for (int i = 0; i < 5000; ++i) {
    gbk += "\xD7\xB4x";
    utf8 += "状x";
  }
  EXPECT_EQ(GbkToUtf8(gbk), utf8);
  EXPECT_EQ(Utf8ToGbkExactly(utf8).gbk, gbk);
}

}  // namespace
}  // namespace quillmere
