// The one Trim: each source's blanks go, whatever their order and however
// many; what is inside the value, and half an ideographic space, stays.
#include "text/Blanks.h"

#include <gtest/gtest.h>

#include <span>
#include <string_view>

namespace quillmere {
namespace {

TEST(Trim, TakesEachSourcesBlanksFromBothEnds) {
  const struct {
    const char* name;
    std::span<const std::string_view> blanks;
    std::string_view text, trimmed;
  } table[] = {
      {"LineValue", LineBlanks, " \tTextSize = 14 \r\n", "TextSize = 14"},
      {"LineCrFirst", LineBlanks, "\r 5", "5"},
      {"LineKeepsIdeographicSpace", LineBlanks, "\xE3\x80\x80" "5 ", "\xE3\x80\x80" "5"},
      {"LineAllBlank", LineBlanks, " \t\r\n ", ""},
      {"Empty", LineBlanks, "", ""},
      {"TypedIdeographicSpaces", TypedBlanks, "\xE3\x80\x80 \xE6\x96\x97\xE7\xA0\xB4 \xE8\x8B\x8D\xE7\xA9\xB9\t\xE3\x80\x80",
       "\xE6\x96\x97\xE7\xA0\xB4 \xE8\x8B\x8D\xE7\xA9\xB9"},
      {"TypedKeepsCr", TypedBlanks, "\rwords\r", "\rwords\r"},
      {"TypedHalfAnIdeographicSpaceStays", TypedBlanks, "\x80\x80words\xE3\x80", "\x80\x80words\xE3\x80"},
      {"TypedAllBlank", TypedBlanks, "\xE3\x80\x80\t \xE3\x80\x80", ""},
  };
  for (const auto& row : table) EXPECT_EQ(Trim(row.text, row.blanks), row.trimmed) << row.name;
}

}  // namespace
}  // namespace quillmere
