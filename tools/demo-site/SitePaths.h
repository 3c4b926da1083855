#pragma once
// Where the demo site keeps each page. The pages link with these (absolute
// addresses are the site's base followed by the path) and the router reads
// them back.
#include <string>
#include <string_view>

#include "SiteContent.h"

namespace quillmere::demo {

// The reader's list address: "?class=" is empty for category 10.
std::string ListPath(const Category& category, int page);
// The search for key (percent-encoded GBK) by searchType ("articlename" or
// "author"), without a page number.
std::string SearchPath(std::string_view searchType, std::string_view key);
std::string BookPath(int bookId);
// The chapter index and the chapters share one directory, ending in '/';
// the index's file name is 10 bytes long, which the reader relies on.
std::string BookDirectory(int bookId);
inline constexpr std::string_view IndexFileName = "index.html";
std::string IndexPath(int bookId);
// Relative to the book's directory.
std::string ChapterFileName(int chapter);
std::string TxtPath(int bookId);
std::string AdPath(std::string_view name);

}  // namespace quillmere::demo
