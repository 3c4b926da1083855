#pragma once
// What the second demo site (under /alt/) holds: four categories of books
// worked out from their numbers, as the built-in site's are, with the same
// Book and the same prose, and book 1, small and fixed, for the tests.
//
// Category 1 begins with the books a reader has to cope with: book 1 (three
// chapters, chapter 2 in two parts, '&' and '<' in its texts), book 2 (3,000
// chapters, thirty list pages of them) and book 3 (no chapters yet).
// Category 4 has no books at all.
//
// All texts here are plain UTF-8; the pages escape them.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "SiteContent.h"

namespace quillmere::demo {

inline constexpr int AltBooksPerListPage = 20;
inline constexpr int AltChaptersPerListPage = 100;

struct AltCategory {
  int number;             // 1..4, in the site's paths
  std::string_view name;  // UTF-8
  int bookCount;
};

std::span<const AltCategory> AltCategories();
const AltCategory* FindAltCategory(int number);
// An empty category still has its one (empty) list page.
int AltLastPage(const AltCategory& category);

// Ordinal from 1, in list order; not checked against the book count.
Book AltBookOf(const AltCategory& category, int ordinal);
// nullopt for an id no list page links to.
std::optional<Book> FindAltBook(int id);
// The books whose title or author holds words, in list order; none for
// empty words.
std::vector<Book> FindAltBooksHolding(std::string_view words);

// How many pages the book page's chapter list takes; one for a book without
// chapters.
int AltChapterListPages(const Book& book);
std::string AltChapterTitle(const Book& book, int chapter);
// Empty for a book without chapters.
std::string AltLatestChapter(const Book& book);

// Whether the chapter comes in two pages, {n}.html and {n}_2.html.
bool InTwoParts(int chapter);
// The paragraphs of one part (1 or 2) of a chapter; part 1 of a chapter in
// one part is the whole of it.
std::vector<std::string> AltChapterParagraphs(const Book& book, int chapter, int part);

}  // namespace quillmere::demo
