#pragma once
// The fixed byte markers of the site's page layouts, GBK bytes as searched
// for: the scrapers read the pages by them, and the layout check tells a page
// that lacks them from one that is simply empty.
#include <string_view>

namespace quillmere::markers {

// Catalogue list pages.
inline constexpr std::string_view LastPage = "class=\"last\">";
inline constexpr std::string_view RowCell = "<td class=\"odd\">";
inline constexpr std::string_view EvenCell = "<td class=\"even\">";
inline constexpr std::string_view CentredCell = "<td class=\"odd\" align=\"center\">";
inline constexpr std::string_view HeaderCell = "<th width=\"6%\">\xD7\xB4\xCC\xAC</th>";  // 状态
inline constexpr std::string_view RowStart = "<tr>";
inline constexpr std::string_view RowEnd = "</tr>";

// Book pages.
inline constexpr std::string_view ListItemLink = "<li><a class=\"btnlink\" href=\"";
inline constexpr std::string_view ButtonLink = "<a class=\"btnlink\" href=\"";
inline constexpr std::string_view TxtLabel = "TXT\xC8\xAB\xCE\xC4\xCF\xC2\xD4\xD8";  // TXT全文下载

// Chapter index pages: each chapter's cell.
inline constexpr std::string_view ChapterCell = "<td class=\"ccss\">";

// Chapter pages.
inline constexpr std::string_view TextStart = "<div id=\"centercont\">";
inline constexpr std::string_view TextEnd = "</div>";

}  // namespace quillmere::markers
