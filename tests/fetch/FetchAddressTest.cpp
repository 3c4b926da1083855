// What travels on the wire for an address with blanks and GBK bytes: the
// bytes percent-encoded as a browser sends them, and an address already
// encoded exactly as given.
#include <ostream>
#include <string>

#include "FetchFixture.h"

namespace quillmere::test {
namespace {

struct AddressCase {
  const char* name;
  std::string asked;  // the target as the page gave it
  std::string sent;   // the target the server must receive
};

void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.name; }

class AddressOnTheWire : public FetchTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressOnTheWire, ReachesTheServerPercentEncodedOnce) {
  server.Serve(GetParam().sent, Page("\xD5\xC2"));
  const FetchResult result = Get(GetParam().asked);
  ASSERT_TRUE(result.ok) << result.errorText;
  EXPECT_EQ(result.pageText, "\xD5\xC2") << "the page served for the encoded target did not come back";
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, GetParam().sent);
}

// "第一章 1.html": GBK B5DA D2BB D5C2, a blank, then ASCII.
INSTANTIATE_TEST_SUITE_P(
    Chapters, AddressOnTheWire,
    ::testing::Values(AddressCase{"BlankAndGbk", "/html/1/1001/\xB5\xDA\xD2\xBB\xD5\xC2 1.html",
                                  "/html/1/1001/%B5%DA%D2%BB%D5%C2%201.html"},
                      AddressCase{"AlreadyEncoded", "/html/1/1001/%B5%DA%D2%BB%D5%C2%201.html",
                                  "/html/1/1001/%B5%DA%D2%BB%D5%C2%201.html"},
                      AddressCase{"PartlyEncoded", "/html/1/1001/%B5%DA\xD2\xBB\xD5\xC2 1.html?p=%41",
                                  "/html/1/1001/%B5%DA%D2%BB%D5%C2%201.html?p=%41"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmere::test
