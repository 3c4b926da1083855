#pragma once
// The markup of every kind of page of the second demo site: UTF-8, LF line
// ends, HTML5 with classes, lists of div, ul and dl rather than tables. The
// pages link relative to the host or to the book's directory; none needs the
// site's base.
#include <span>
#include <string>
#include <string_view>

#include "AltContent.h"

namespace quillmere::demo {

std::string AltHomePage();
// books: the items of this page, in order.
std::string AltListPage(const AltCategory& category, int page, std::span<const Book> books);
// In an item layout of its own; all results on the one page.
std::string AltSearchPage(std::string_view words, std::span<const Book> books);
// The book's facts and page listPage (from 1) of its chapter list.
std::string AltBookPage(const Book& book, int listPage);
std::string AltChapterPage(const Book& book, int chapter, int part);
// The whole book as plain UTF-8 text.
std::string AltTxt(const Book& book);
std::string AltNotFoundPage();
// The body of a redirect, for a client that does not follow it.
std::string AltRedirectPage(std::string_view location);

}  // namespace quillmere::demo
