#include "site/SiteAddress.h"

#include <gtest/gtest.h>

#include "site/Settings.h"

namespace quillmere {
namespace {

std::string List(std::string_view tail) {
  return std::string(SiteBase) + "/modules/article/articlelist.php?" + std::string(tail);
}

TEST(SiteAddressTest, EachCategoryAddressesItsOwnClass) {
  const struct {
    int category;
    const char* query;
  } table[] = {{1, "class=1"}, {2, "class=2"}, {3, "class=3"}, {4, "class=4"}, {5, "class=6"},
               {6, "class=7"}, {7, "class=5"}, {8, "class=9"}, {9, "class=10"}, {10, "class="}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.category);
    EXPECT_EQ(FirstPageAddress(row.category), List(std::string(row.query) + "&page=1"));
    EXPECT_EQ(ListAddress(row.category, 12), List(std::string(row.query) + "&page=12"));
  }
}

TEST(SiteAddressTest, PageNumbersArePlainDecimal) {
  EXPECT_EQ(ListAddress(1, -3), List("class=1&page=-3"));
  EXPECT_EQ(ListAddress(1, 0), List("class=1&page=0"));
  EXPECT_EQ(ListAddress(10, 512), List("class=&page=512"));
}

TEST(SiteAddressTest, OnlyTheTenCategoriesHaveAddresses) {
  for (int category : {0, -1, 11, 100}) {
    EXPECT_EQ(ListAddress(category, 1), std::nullopt) << category;
    EXPECT_EQ(FirstPageAddress(category), std::nullopt) << category;
  }
}

}  // namespace
}  // namespace quillmere
