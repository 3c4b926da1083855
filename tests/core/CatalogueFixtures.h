#pragma once
// Small catalogue list pages in the site's layout.
#include <string>
#include <vector>

#include "GbkLiterals.h"
#include "pages/CataloguePage.h"

namespace quillmere::testing {

inline std::string BookRowHtml(const CatalogueRow& row) {
  return "<tr><td class=\"odd\"><a href=\"" + row.bookAddress + "\">" + row.title +
         "</a></td><td class=\"even\"><a href=\"/read/1.html\" target=\"_blank\">" + row.latestChapter +
         "</a></td><td class=\"odd\">" + row.author + "</td><td class=\"odd\" align=\"center\">" + row.updateTime +
         "</td><td class=\"even\" align=\"center\">" + Gbk("连载") + "</td></tr>";
}

inline std::string PagerHtml(const std::string& lastPageText) {
  return "<div class=\"pages\"><a href=\"?page=1\" class=\"first\">1</a><a href=\"?page=2\" class=\"last\">" +
         lastPageText + "</a></div>";
}

inline std::string HeaderRowHtml() {
  return "<tr><th width=\"30%\">" + Gbk("文章名称") + "</th><th width=\"6%\">" + Gbk("状态") + "</th></tr>";
}

inline std::string ListPageHtml(const std::string& lastPageText, const std::vector<CatalogueRow>& rows,
                                const std::string& between = "") {
  std::string page = "<html><head><title>list</title></head><body><table class=\"grid\">" + HeaderRowHtml();
  for (const CatalogueRow& row : rows) page += between + BookRowHtml(row);
  return page + "</table>" + PagerHtml(lastPageText) + "</body></html>";
}

}  // namespace quillmere::testing
