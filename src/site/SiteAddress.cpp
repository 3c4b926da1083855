#include "site/SiteAddress.h"

#include <array>
#include <string_view>

namespace quillmere {
namespace {

// Site class id of each category number 1..10; category 10 has none.
constexpr std::array<std::string_view, CategoryCount> ClassIds = {"1", "2", "3", "4", "6", "7", "5", "9", "10", ""};

}  // namespace

std::optional<std::string> ListAddress(std::string_view siteBase, int category, int page) {
  if (category < 1 || category > CategoryCount) return std::nullopt;
  std::string address(siteBase);
  address += "/modules/article/articlelist.php?class=";
  address += ClassIds[static_cast<std::size_t>(category - 1)];
  address += "&page=";
  address += std::to_string(page);
  return address;
}

std::optional<std::string> FirstPageAddress(std::string_view siteBase, int category) {
  return ListAddress(siteBase, category, 1);
}

}  // namespace quillmere
