/*
 * Joins numbers and fixed pieces into the second site's paths, without checking any range. The
 * forms must stay in step with those RenderAltPage takes apart, or the pages' own links end in
 * 404.
 */
#include "AltPaths.h"

namespace quillmere::demo {

std::string AltListPath(int category, int page) {
  return std::string(AltPrefix) + "sort/" + std::to_string(category) + "/" + std::to_string(page) + ".html";
}

std::string AltSearchPath(std::string_view encodedWords) {
  return std::string(AltPrefix) + "search?q=" + std::string(encodedWords);
}

std::string AltBookPath(int bookId) { return std::string(AltPrefix) + "book/" + std::to_string(bookId) + "/"; }

std::string AltChapterListFileName(int page) {
  return page == 1 ? std::string("./") : "index_" + std::to_string(page) + ".html";
}

// Chapter 7 gives "7.html" for part 1 and "7_2.html" for part 2.
std::string AltChapterFileName(int chapter, int part) {
  return std::to_string(chapter) + (part == 1 ? "" : "_" + std::to_string(part)) + ".html";
}

std::string AltTxtPath(int bookId) { return std::string(AltPrefix) + "txt/" + std::to_string(bookId) + ".txt"; }

}  // namespace quillmere::demo
