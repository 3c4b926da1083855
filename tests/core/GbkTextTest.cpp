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

// Every code where browsers (the WHATWG gb18030 decoder, used for pages
// labelled GBK) and glibc's GB18030 disagree, with the browsers' reading,
// which is the one taken; and around them, codes the two read alike.
TEST(GbkTextTest, DecodesAsBrowsersDo) {
  const struct {
    const char* name;
    std::string gbk, utf8;
    const char* glibc;  // what glibc 2.36 makes of it, where it differs
  } table[] = {
      {"EuroSign", "\x80", "€", "refused"},
      {"IdeographicSpace", "\xA3\xA0", "\u3000", "U+E5E5"},
      {"FE51", "\xFE\x51", "\uE816", "U+20087"},
      {"FE52", "\xFE\x52", "\uE817", "U+20089"},
      {"FE53", "\xFE\x53", "\uE818", "U+200CC"},
      {"FE6C", "\xFE\x6C", "\uE831", "U+215D7"},
      {"FE76", "\xFE\x76", "\uE83B", "U+2298F"},
      {"FE91", "\xFE\x91", "\uE855", "U+241FE"},
      {"FourByteVerticalFormFirst", "\x84\x31\x82\x36", "\uFE10", "refused"},
      {"FourByteVerticalFormLast", "\x84\x31\x83\x35", "\uFE19", "refused"},
      {"FourByteIdeographFirst", "\x82\x35\x90\x37", "\u9FB4", "refused"},
      {"FourByteIdeographLast", "\x82\x35\x91\x34", "\u9FBB", "refused"},
      // A lead byte with a bad second byte that is no ASCII byte is one
      // error, not two.
      {"LeadThenFF", "\x81\xFF" "a", "\uFFFDa", "two U+FFFD"},
      // A four-byte sequence cut off at the end is one error.
      {"CutFourByteSequence", "a\x81\x30\x81", "a\uFFFD", "U+FFFD and 0"},
      {"CutAfterTwo", "\x81\x30", "\uFFFD", "U+FFFD and 0"},
      // Read alike.
      {"FullWidthSpaceA1A1", "\xA1\xA1", "\u3000", nullptr},
      {"EuroA2E3", "\xA2\xE3", "€", nullptr},
      {"TwoByteVerticalForm", "\xA6\xD9", "\uFE10", nullptr},
      {"TwoByteIdeograph", "\xFE\x59", "\u9FB4", nullptr},
      {"A8BC", "\xA8\xBC", "\u1E3F", nullptr},
      {"FourByteE7C7", "\x81\x35\xF4\x37", "\uE7C7", nullptr},
      {"FourByteFirst", "\x81\x30\x81\x30", "\u0080", nullptr},
      {"NextToTheRunBefore", "\x84\x31\x82\x35", "\uFE0F", nullptr},
      {"NextToTheRunAfter", "\x84\x31\x83\x36", "\uFE1A", nullptr},
      {"Supplementary", "\x90\x30\x81\x30", "\U00010000", nullptr},
      {"PastUnicode", "\xE3\x32\x9A\x36", "\uFFFD2\uFFFD", nullptr},
      {"FourByteBadThird", "\x81\x30\x41", "\uFFFD0A", nullptr},
      {"SingleFF", "\xFF", "\uFFFD", nullptr},
      {"MixedWithText", "\xD7\xB4\x80\xA3\xA0\xCC\xAC", "状€\u3000态", nullptr},
  };
  for (const auto& row : table)
    EXPECT_EQ(GbkToUtf8(row.gbk), row.utf8) << row.name << (row.glibc ? std::string(", glibc: ") + row.glibc : "");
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
