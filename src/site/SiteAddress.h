#pragma once
// Catalogue list addresses. The site numbers its categories differently from
// the ten buttons (7 -> class 5, 5 -> class 6, ..., 10 -> no class at all), so
// the pairs live in one fixed table rather than being derived.
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

inline constexpr int CategoryCount = 10;

// siteBase is the site's scheme and host (Settings::siteBase). nullopt
// unless 1 <= category <= 10. The page is written as plain "%d", minus sign
// included, because the paging commands can ask for page -1.
std::optional<std::string> ListAddress(std::string_view siteBase, int category, int page);
std::optional<std::string> FirstPageAddress(std::string_view siteBase, int category);

}  // namespace quillmere
