#pragma once
// Where the second demo site keeps each page, all under /alt/ so that the
// built-in site's paths stay as they are. Static-looking paths, as sites of
// this family have; the pages link chapters relative to the book's directory
// and books relative to the host, so a reader must resolve both.
#include <string>
#include <string_view>

namespace quillmere::demo {

inline constexpr std::string_view AltPrefix = "/alt/";

std::string AltListPath(int category, int page);
// With the words percent-encoded UTF-8.
std::string AltSearchPath(std::string_view encodedWords);
// The book's directory, ending in '/': the book page with the first page of
// its chapter list.
std::string AltBookPath(int bookId);
// Relative to the book's directory. Page 1 of the chapter list is the book
// page itself, "./".
std::string AltChapterListFileName(int page);
// Part 1 is "{n}.html", part 2 "{n}_2.html".
std::string AltChapterFileName(int chapter, int part = 1);
std::string AltTxtPath(int bookId);

}  // namespace quillmere::demo
