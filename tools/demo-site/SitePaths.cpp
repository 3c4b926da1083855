#include "SitePaths.h"

namespace quillmere::demo {

std::string ListPath(const Category& category, int page) {
  return "/modules/article/articlelist.php?class=" + std::string(category.classId) + "&page=" + std::to_string(page);
}

std::string SearchPath(std::string_view searchType, std::string_view key) {
  return "/modules/article/search.php?searchtype=" + std::string(searchType) + "&searchkey=" + std::string(key);
}

std::string BookPath(int bookId) { return "/book/" + std::to_string(bookId) + ".html"; }

std::string BookDirectory(int bookId) {
  return "/html/" + std::to_string(bookId / 1000) + "/" + std::to_string(bookId) + "/";
}

std::string IndexPath(int bookId) { return BookDirectory(bookId) + std::string(IndexFileName); }

std::string ChapterFileName(int chapter) { return std::to_string(chapter) + ".html"; }

std::string TxtPath(int bookId) { return "/modules/article/txtarticle.php?id=" + std::to_string(bookId); }

std::string AdPath(std::string_view name) { return "/rjgg/" + std::string(name); }

}  // namespace quillmere::demo
