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

TEST(GbkTextTest, LongTextSurvivesTheBufferEdges) {
  std::string gbk, utf8;
  for (int i = 0; i < 5000; ++i) {
    gbk += "\xD7\xB4x";
    utf8 += "状x";
  }
  EXPECT_EQ(GbkToUtf8(gbk), utf8);
}

}  // namespace
}  // namespace quillmere
