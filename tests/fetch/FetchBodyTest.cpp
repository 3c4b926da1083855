// What the parsers get: the body's bytes exactly, less every CR and LF.
#include <ostream>
#include <string>

#include "FetchFixture.h"

namespace quillmere::test {
namespace {

struct LineEndCase {
  const char* name;
  std::string body;
};

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

void PrintTo(const LineEndCase& c, std::ostream* out) { *out << c.name; }

class LineEnds : public FetchTest, public ::testing::WithParamInterface<LineEndCase> {};

// Every way of ending lines gives the same text, joined with nothing between.
TEST_P(LineEnds, AreRemovedWithNothingPutInTheirPlace) {
  server.Serve("/page.html", Page(GetParam().body));
  const FetchResult result = Get("/page.html");
  ASSERT_TRUE(result.ok) << result.errorText;
  EXPECT_EQ(result.pageText, "<tr><td>one</td><td>two</td></tr>");
  EXPECT_TRUE(result.errorText.empty());
  EXPECT_EQ(result.status, 200);
  EXPECT_FALSE(result.cancelled);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, LineEnds,
    ::testing::Values(LineEndCase{"CrLf", "<tr>\r\n<td>one</td>\r\n<td>two</td>\r\n</tr>\r\n"},
                      LineEndCase{"LfOnly", "<tr>\n<td>one</td>\n<td>two</td>\n</tr>\n"},
                      LineEndCase{"StrayCr", "<tr>\r<td>one</td><td>\rtwo</td></tr>\r"},
                      LineEndCase{"Mixed", "\r\n\n<tr>\n\r<td>one</td>\r\r\n<td>two</td></tr>\n\n\r"},
                      LineEndCase{"None", "<tr><td>one</td><td>two</td></tr>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FetchTest, LongBodyLosesLineEndsAcrossEveryBufferBoundary) {
  // Far more than one network read, with CR and LF falling on every offset.
  server.Serve("/long.html", Page(Repeated("ab\r\ncde\n\rf\r", 100000)));
  const FetchResult result = Get("/long.html");
  ASSERT_TRUE(result.ok) << result.errorText;
  EXPECT_EQ(result.pageText, Repeated("abcdef", 100000));
}

TEST_F(FetchTest, EmptyBodyIsAnEmptyPage) {
  server.Serve("/empty.html", Page(""));
  const FetchResult result = Get("/empty.html");
  EXPECT_TRUE(result.ok) << result.errorText;
  EXPECT_EQ(result.pageText, "");
  EXPECT_EQ(result.errorText, "");
}

TEST_F(FetchTest, BodyOfOnlyLineEndsIsAnEmptyPage) {
  server.Serve("/blank.html", Page("\r\n\r\n\n\r"));
  const FetchResult result = Get("/blank.html");
  EXPECT_TRUE(result.ok) << result.errorText;
  EXPECT_EQ(result.pageText, "");
}

TEST_F(FetchTest, EveryOtherByteIsKeptExactly) {
  // GBK text, every byte value including NUL, and a lead byte whose trail
  // byte stands after a line end: only bytes 13 and 10 go.
  std::string body = "\xB5\xDA\xD2\xBB\xD5\xC2 \xA1\xA1\x81\r\n\x40|";
  for (int byte = 0; byte < 256; ++byte) body += static_cast<char>(byte);
  body += "|\xFE\xFE\x81\x0D";
  std::string expected;
  for (char byte : body)
    if (byte != '\r' && byte != '\n') expected += byte;
  server.Serve("/gbk.html", Page(body));

  const FetchResult result = Get("/gbk.html");
  ASSERT_TRUE(result.ok) << result.errorText;
  ASSERT_EQ(result.pageText.size(), body.size() - 5);
  EXPECT_EQ(result.pageText, expected);
}

}  // namespace
}  // namespace quillmere::test
