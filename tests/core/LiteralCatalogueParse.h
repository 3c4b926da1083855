#pragma once
// The catalogue list parse done literally: a working copy of the page from
// which each row read is erased, every search starting again from the top.
// Quadratic, so only for checking the real parser on small pages.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pages/CataloguePage.h"
#include "text/ByteSearch.h"

namespace quillmere::testing {

inline CatalogueListing LiteralCatalogueParse(std::string_view pageText) {
  const std::string header = "<th width=\"6%\">\xD7\xB4\xCC\xAC</th>";
  CatalogueListing listing;
  const long marker = Find(pageText, "class=\"last\">", 0);
  if (marker < 0) return listing;
  const std::string lastText = TakeUntil(pageText, '<', Find(pageText, ">", marker));
  listing.lastPage = static_cast<int>(std::clamp(std::strtoll(lastText.c_str(), nullptr, 10),
                                                 static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
  std::string text(pageText);
  for (;;) {
    const long p = Find(text, "<td class=\"odd\">", 0);
    if (p < 0) break;
    const long h = Find(text, header, 0);
    const long s = Find(text, "<tr>", h);
    const long r = Find(text, "</tr>", s);
    const bool cuttable = h >= 0 && s >= 0 && r >= 0 && s <= p && p < r;
    const std::string_view row = std::string_view(text).substr(0, cuttable ? static_cast<std::size_t>(r + 5) : text.size());
    auto after = [&](std::string_view m, long from) { return Find(row, m, from); };
    auto field = [&](char stop, long g) { return g < 0 ? std::string() : TakeUntil(row, stop, g); };
    CatalogueRow read;
    read.bookAddress = field('"', after("\"", p + 20));
    read.title = field('<', after(">", p + 22));
    if (const long e = after("<td class=\"even\">", p + 16); e >= 0) read.latestChapter = field('<', after(">", e + 17));
    if (const long o = after("<td class=\"odd\">", p + 16); o >= 0) read.author = field('<', after(">", o + 15));
    if (const long c = after("<td class=\"odd\" align=\"center\">", p + 16); c >= 0) read.updateTime = field('<', after(">", c + 29));
    listing.rows.push_back(read);
    if (!cuttable) break;
    text.erase(static_cast<std::size_t>(s), static_cast<std::size_t>(r + 5 - s));
  }
  return listing;
}

}  // namespace quillmere::testing
