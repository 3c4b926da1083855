#include "text/Gb18030Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/GbkText.h"
#include "text/Utf8.h"

namespace quillmere {
namespace {

constexpr std::string_view ReplacementCode = "\x84\x31\xA4\x37";

TEST(Gb18030TextTest, EncodesTheCodesPagesUse) {
  const struct {
    const char* name;
    std::string utf8, gb18030;
  } table[] = {
      {"Ascii", "abc <&>", "abc <&>"},
      {"GbkTwoByte", "中文", "\xD6\xD0\xCE\xC4"},
      {"IdeographicSpaceAsGbkHasIt", "\u3000", "\xA1\xA1"},
      {"EuroSignTwoByte", "€", "\xA2\xE3"},
      {"NotInGbkFourByte", "\u00A0", "\x81\x30\x84\x32"},
      {"Emoji", "\U0001F600", "\x94\x39\xFC\x36"},
      // glibc writes it FE51, which browsers read as U+E816.
      {"SupplementaryIdeograph", "\U00020087", "\x95\x32\x90\x31"},
      {"NoCodeDecodesToIt", "\uE5E5", std::string(ReplacementCode)},
      {"BadUtf8Byte", "a\xFF" "b", "a" + std::string(ReplacementCode) + "b"},
      {"CutOffSequence", "a\xE4\xB8", "a" + std::string(ReplacementCode) + std::string(ReplacementCode)},
      {"Empty", "", ""},
  };
  for (const auto& row : table) EXPECT_EQ(Utf8ToGb18030(row.utf8), row.gb18030) << row.name;
}

std::string Character(char32_t codePoint) {
  std::string utf8;
  AppendUtf8(utf8, codePoint);
  return utf8;
}

// The decoder reads back every character the encoder writes, the BMP whole
// and the supplementary planes by a sample that takes in the six
// ideographs GB18030-2005 gave two-byte codes browsers do not read so.
TEST(Gb18030TextTest, GbkToUtf8ReadsBackEveryCharacter) {
  std::vector<char32_t> notReadBack;
  const auto check = [&notReadBack](char32_t codePoint) {
    if (GbkToUtf8(Utf8ToGb18030(Character(codePoint))) != Character(codePoint)) notReadBack.push_back(codePoint);
  };
  for (char32_t codePoint = 0; codePoint <= 0xFFFF; ++codePoint)
    if (codePoint < 0xD800 || codePoint > 0xDFFF) check(codePoint);
  for (char32_t codePoint = 0x10000; codePoint <= 0x10FFFF; codePoint += 251) check(codePoint);
  for (const char32_t codePoint : {0x20087, 0x20089, 0x200CC, 0x215D7, 0x2298F, 0x241FE, 0x10FFFF}) check(codePoint);
  // U+E5E5, and the private-use characters of the codes that glibc reads as
  // the vertical forms and ideographs GB18030-2022 gave them to.
  const std::vector<char32_t> noCodeDecodesTo = {0xE5E5, 0xE78D, 0xE78E, 0xE78F, 0xE790, 0xE791, 0xE792,
                                                 0xE793, 0xE794, 0xE795, 0xE796, 0xE81E, 0xE826, 0xE82B,
                                                 0xE82C, 0xE832, 0xE843, 0xE854, 0xE864};
  EXPECT_EQ(notReadBack, noCodeDecodesTo);
}

TEST(Gb18030TextTest, ReadsBackAWholeText) {
  const std::string text = "第1章 风起\r\n“你好”，€5 & 𠂇\u3000—— ﹐";
  EXPECT_EQ(GbkToUtf8(Utf8ToGb18030(text)), text);
}

}  // namespace
}  // namespace quillmere
