#include "text/ByteSearch.h"

#include <gtest/gtest.h>

#include "GbkLiterals.h"

namespace quillmere {
namespace {

using testing::Gbk;

struct FindCase {
  const char* name;
  std::string text, marker;
  long start, expected;
};

class FindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTest, FindsTheFirstMatchOnACharacterBoundary) {
  const FindCase& c = GetParam();
  EXPECT_EQ(Find(c.text, c.marker, c.start), c.expected);
}

// "h" is 0x68 and "T" is 0x54, both valid trail bytes: 码 (C2 EB) is no
// trouble, but \x81h is one character, and so is \x81T.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTest,
    ::testing::Values(
        FindCase{"AtStart", "abc", "a", 0, 0}, FindCase{"FromStart", "abcabc", "abc", 1, 3},
        FindCase{"StartAtMatch", "xabc", "abc", 1, 1}, FindCase{"Missing", "abc", "d", 0, -1},
        FindCase{"NegativeStart", "abc", "a", -1, -1}, FindCase{"StartPastEnd", "abc", "c", 3, -1},
        FindCase{"StartFarPastEnd", "abc", "c", 99, -1}, FindCase{"EmptyText", "", "a", 0, -1},
        FindCase{"MarkerLongerThanText", "ab", "abc", 0, -1},
        FindCase{"TrailByteIsNotAStart", "\x81http\"", "http", 0, -1},
        FindCase{"TrailByteSkippedThenLaterMatch", "\x81http http", "http", 0, 6},
        FindCase{"AfterWholeCharacter", Gbk("码") + "http", "http", 0, 2},
        FindCase{"LeadByteBeforeNonTrail", "\x81<a", "<a", 0, 1},
        FindCase{"LeadByteAtEnd", "ab\x81", "b", 0, 1},
        FindCase{"TxtLabelAfterTrailT", "\x81TXT" + Gbk("全文下载") + "TXT" + Gbk("全文下载"),
                 "TXT" + Gbk("全文下载"), 0, 12},
        FindCase{"StartIsTakenAsABoundary", "\x81http", "http", 1, 1},
        FindCase{"QuoteAfterLeadByte", "\x81\"", "\"", 0, 1}),
    [](const auto& info) { return info.param.name; });

TEST(TakeUntilTest, TakesUpToTheStopByteOrTheEnd) {
  EXPECT_EQ(TakeUntil(">abc<d", '<', 0), "abc");
  EXPECT_EQ(TakeUntil(">abc", '<', 0), "abc");
  EXPECT_EQ(TakeUntil("><", '<', 0), "");
  EXPECT_EQ(TakeUntil("abc", '<', 2), "");
  EXPECT_EQ(TakeUntil("abc", '<', 50), "");
  EXPECT_EQ(TakeUntil("ab<c", '<', -1), "ab");
  EXPECT_EQ(TakeUntil("ab<c", '<', -5), "");
}

TEST(BytesBetweenTest, IsInclusiveAndEmptyWhenReversedOrOutside) {
  EXPECT_EQ(BytesBetween("abcdef", 1, 3), "bcd");
  EXPECT_EQ(BytesBetween("abcdef", 2, 1), "");
  EXPECT_EQ(BytesBetween("abcdef", -1, 2), "");
  EXPECT_EQ(BytesBetween("abcdef", 4, 6), "");
  EXPECT_EQ(BytesBetween("abcdef", 5, 5), "f");
}

TEST(ReplaceAllTest, ReplacesLeftToRightWithoutOverlapsOrRescanning) {
  EXPECT_EQ(ReplaceAll("a<br />b<br />", "<br />", "\r\n"), "a\r\nb\r\n");
  EXPECT_EQ(ReplaceAll("aaaa", "aa", "b"), "bb");
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceAll("xax", "a", "aa"), "xaax");
  EXPECT_EQ(ReplaceAll("abc", "", "z"), "abc");
  EXPECT_EQ(ReplaceAll("", "a", "b"), "");
}

}  // namespace
}  // namespace quillmere
