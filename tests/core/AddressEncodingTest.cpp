#include "text/AddressEncoding.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "GbkLiterals.h"

namespace quillmere {
namespace {

using namespace testing;

struct EncodeCase {
  const char* name;
  std::string address, expected;
};

void PrintTo(const EncodeCase& c, std::ostream* out) { *out << c.name; }

class EncodeAddress : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeAddress, EncodesWhatABrowserWouldAndNothingElse) {
  EXPECT_EQ(EncodeAddressForFetch(GetParam().address), GetParam().expected);
  // Encoding an encoded address changes nothing: there is never a %25.
  EXPECT_EQ(EncodeAddressForFetch(GetParam().expected), GetParam().expected);
}

std::string AllPrintableAscii() {
  std::string text;
  for (int byte = 0x21; byte < 0x7F; ++byte) text += static_cast<char>(byte);
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeAddress,
    ::testing::Values(
        EncodeCase{"Empty", "", ""},
        EncodeCase{"PlainAddressUnchanged", "http://127.0.0.1:8360/html/1/1001/17.html?a=1&b=2#top",
                   "http://127.0.0.1:8360/html/1/1001/17.html?a=1&b=2#top"},
        EncodeCase{"EveryPrintableAsciiByteKept", AllPrintableAscii(), AllPrintableAscii()},
        EncodeCase{"Blank", "http://h/a b.html", "http://h/a%20b.html"},
        EncodeCase{"LeadingAndTrailingBlanks", " http://h/a ", "%20http://h/a%20"},
        EncodeCase{"GbkChapterName", "http://h/html/" + Gbk("第一章") + ".html",
                   "http://h/html/%B5%DA%D2%BB%D5%C2.html"},
        EncodeCase{"GbkInQuery", "http://h/s.php?q=" + Gbk("书"), "http://h/s.php?q=%CA%E9"},
        EncodeCase{"ControlBytes", std::string("a\x01\t\r\n\x1F\x7F" "b"), "a%01%09%0D%0A%1F%7Fb"},
        EncodeCase{"NulByte", std::string("a\0b", 3), "a%00b"},
        EncodeCase{"HighestBytes", "\x80\xFF", "%80%FF"},
        EncodeCase{"ExistingEscapesKept", "http://h/%B5%DA%20x.html", "http://h/%B5%DA%20x.html"},
        EncodeCase{"EncodedNextToRaw", "http://h/%B5%DA" + Gbk("一") + " 1.html", "http://h/%B5%DA%D2%BB%201.html"},
        EncodeCase{"LonePercentKept", "http://h/100%.html?p=%", "http://h/100%.html?p=%"},
        EncodeCase{"LowerCaseEscapeKept", "http://h/%b5%da.html", "http://h/%b5%da.html"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmere
