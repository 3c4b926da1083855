#include "site/SiteAddress.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

constexpr std::string_view Site = "http://novels.example.org:8080";

std::string List(std::string_view tail) {
  return std::string(Site) + "/modules/article/articlelist.php?" + std::string(tail);
}

TEST(SiteAddressTest, EachCategoryAddressesItsOwnClass) {
  const struct {
    int category;
    const char* query;
  } table[] = {{1, "class=1"}, {2, "class=2"}, {3, "class=3"}, {4, "class=4"}, {5, "class=6"},
               {6, "class=7"}, {7, "class=5"}, {8, "class=9"}, {9, "class=10"}, {10, "class="}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.category);
    EXPECT_EQ(FirstPageAddress(Site, row.category), List(std::string(row.query) + "&page=1"));
    EXPECT_EQ(ListAddress(Site, row.category, 12), List(std::string(row.query) + "&page=12"));
  }
}

TEST(SiteAddressTest, PageNumbersArePlainDecimal) {
  EXPECT_EQ(ListAddress(Site, 1, -3), List("class=1&page=-3"));
  EXPECT_EQ(ListAddress(Site, 1, 0), List("class=1&page=0"));
  EXPECT_EQ(ListAddress(Site, 10, 512), List("class=&page=512"));
}

TEST(SiteAddressTest, OnlyTheTenCategoriesHaveAddresses) {
  for (int category : {0, -1, 11, 100}) {
    EXPECT_EQ(ListAddress(Site, category, 1), std::nullopt) << category;
    EXPECT_EQ(FirstPageAddress(Site, category), std::nullopt) << category;
  }
}

TEST(SiteAddressTest, TheSiteBaseLeadsEveryAddress) {
  EXPECT_EQ(ListAddress("https://a.example", 2, 3), "https://a.example/modules/article/articlelist.php?class=2&page=3");
  EXPECT_EQ(FirstPageAddress("http://127.0.0.1:9", 7), "http://127.0.0.1:9/modules/article/articlelist.php?class=5&page=1");
}

}  // namespace
}  // namespace quillmere
