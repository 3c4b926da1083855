// Search addresses: the template, the words as percent-encoded GBK, and the
// pages of the results.
#include "site/SearchAddress.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

constexpr std::string_view Site = "http://novels.example.org:8080";

TEST(SearchAddressTest, TheSitesOwnSearchIsByTitle) {
  EXPECT_EQ(DefaultSearchAddress(Site),
            "http://novels.example.org:8080/modules/article/search.php?searchtype=articlename&searchkey={key}");
}

TEST(SearchAddressTest, WordsGoInAsPercentEncodedBytesOutsideTheUnreservedSet) {
  const struct {
    const char* name;
    std::string gbk, key;
  } table[] = {
      {"Gbk", "\xB6\xB7\xC6\xC6\xB2\xD4\xF1\xB7", "%B6%B7%C6%C6%B2%D4%F1%B7"},
      {"BlankIsPercent20", "a b", "a%20b"},
      {"UnreservedStay", "AZaz09-._~", "AZaz09-._~"},
      {"DelimitersAndPercent", "&=+/?#%", "%26%3D%2B%2F%3F%23%25"},
      {"AlreadyEncodedLooking", "%41", "%2541"},
      {"ControlAndDelete", std::string("\x00\x1F\x7F", 3), "%00%1F%7F"},
      {"Empty", "", ""},
  };
  for (const auto& row : table) {
    EXPECT_EQ(SearchAddress("http://s.example/find?q={key}&x=1", row.gbk), "http://s.example/find?q=" + row.key + "&x=1")
        << row.name;
  }
}

TEST(SearchAddressTest, EveryPlaceholderTakesTheWords) {
  EXPECT_EQ(SearchAddress("http://s.example/{key}/?q={key}", "a b"), "http://s.example/a%20b/?q=a%20b");
  EXPECT_EQ(SearchAddress("http://s.example/?q={key", "x"), "http://s.example/?q={key");
}

TEST(SearchAddressTest, ResultPagesAreTheAddressAndPageNumber) {
  EXPECT_EQ(SearchResultsPageAddress("http://s.example/find?q=%B6%B7", 3), "http://s.example/find?q=%B6%B7&page=3");
  EXPECT_EQ(SearchResultsPageAddress("http://s.example/find?q=a", -1), "http://s.example/find?q=a&page=-1");
}

}  // namespace
}  // namespace quillmere
