#pragma once
// Search addresses. A site's search is an address template in which "{key}"
// stands for the words typed; the words go in as GBK, the site's character
// set, percent-encoded as a browser's form would send them.
#include <string>
#include <string_view>

namespace quillmere {

inline constexpr std::string_view SearchKeyPlaceholder = "{key}";

// Where the site's own search answers, below its base: by title.
std::string DefaultSearchAddress(std::string_view siteBase);

// The words as a search address holds them, in whatever charset the site
// reads: every byte but the unreserved ASCII letters, digits and "-._~" as
// %XX, a blank as %20.
std::string SearchKey(std::string_view words);

// addressTemplate with every "{key}" replaced by SearchKey(gbkWords).
std::string SearchAddress(std::string_view addressTemplate, std::string_view gbkWords);

// Page page of the results a search address gave: "&page=" and the number
// in decimal.
std::string SearchResultsPageAddress(std::string_view searchAddress, int page);

}  // namespace quillmere
