#include "export/XmlText.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

const std::string Replacement = "\xEF\xBF\xBD";

TEST(XmlEscapedTest, Cases) {
  const struct {
    const char* name;
    std::string in, expected;
  } table[] = {
      {"Plain", "第一章 abc", "第一章 abc"},
      {"MarkupCharacters", "a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e'f"},
      {"ReferenceTextIsEscapedNotKept", "&amp;&nbsp;", "&amp;amp;&amp;nbsp;"},
      {"TabAndLineEndsStay", "a\tb\nc\rd", "a\tb\nc\rd"},
      {"ControlsAreRemoved", std::string("a\x01" "b\x07" "c\x0C" "d\x1F" "e\x1B" "f\x7F" "g\xC2\x85" "h\xC2\x9B", 18),
       "abcdefgh"},
      {"NulIsRemoved", std::string("a\0b", 3), "ab"},
      {"NoncharactersAreRemoved", "a\xEF\xBF\xBE\xEF\xBF\xBF" "b\xEF\xB7\x90\xEF\xB7\xAF" "c\xF0\x9F\xBF\xBE\xF4\x8F\xBF\xBF", "abc"},
      {"CharactersBesideNoncharactersStay", "\xEF\xB7\x8F\xEF\xB7\xB0\xEF\xBF\xBD", "\xEF\xB7\x8F\xEF\xB7\xB0\xEF\xBF\xBD"},
      {"NoBreakSpaceAndIdeographicSpaceStay", "\xC2\xA0\xE3\x80\x80", "\xC2\xA0\xE3\x80\x80"},
      {"FourByteCharacterStays", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"StrayContinuationByte", "a\x80" "b", "a" + Replacement + "b"},
      {"CutSequenceAtEnd", "a\xE4\xB8", "a" + Replacement + Replacement},
      {"OverlongSlash", "\xC0\xAF", Replacement + Replacement},
      {"EncodedSurrogate", "\xED\xA0\x80", Replacement + Replacement + Replacement},
      {"PastU10FFFF", "\xF4\x90\x80\x80", Replacement + Replacement + Replacement + Replacement},
      {"BadLeadDoesNotSwallowAscii", "\xE4<", Replacement + "&lt;"},
      {"Empty", "", ""},
  };
  for (const auto& row : table) EXPECT_EQ(XmlEscaped(row.in), row.expected) << row.name;
}

}  // namespace
}  // namespace quillmere
