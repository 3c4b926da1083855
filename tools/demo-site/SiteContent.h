#pragma once
// What the demo site holds: ten categories of generated books, each book,
// chapter and paragraph worked out from its number alone whenever a page asks
// for it, so the site never holds more than the page being served.
//
// Category 1 is the big one (512 list pages) and its first page gathers the
// awkward books a reader has to cope with; see BookOf.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::demo {

inline constexpr int RowsPerPage = 30;

struct Category {
  int number;               // the reader's 1..10
  std::string_view classId; // the site's class id; empty for category 10
  std::string_view name;    // UTF-8
  int bookCount;
};

std::span<const Category> Categories();
const Category* FindCategory(int number);
const Category* CategoryByClass(std::string_view classId);
int LastPage(const Category& category);

// The awkward books on the first list page of category 1, by their place on
// that page.
enum class Awkward {
  ManyChapters = 1,   // 3,000 chapters
  LongTitle = 2,
  BlankLed = 3,       // title and chapter titles start with a blank
  EntityTitles = 4,   // every other chapter title holds "&nbsp;" or "&amp;"
  NoTxt = 5,          // no TXT download
  NoChapters = 6,     // nothing written yet: empty latest chapter, empty index
};

// All texts UTF-8.
struct Book {
  int id = 0;
  int category = 0;
  std::string title, author, updateTime;
  int chapterCount = 0;
  bool finished = false;
  bool hasTxt = true;
  bool blankLedChapters = false;
  int entityEvery = 23;  // chapter titles whose number this divides hold an entity
  std::uint64_t seed = 0;
};

// Book number ordinal (from 1) of a category, counted in list order. The
// ordinal is not checked against the category's book count, so pages larger
// than the site's own can be made from the same books.
Book BookOf(const Category& category, int ordinal);
// nullopt for an id no list page links to.
std::optional<Book> FindBook(int id);
// The ids of the books whose title (or, byAuthor, author) holds words
// (UTF-8), in list order, category by category; none for empty words.
std::vector<int> FindBooksHolding(std::string_view words, bool byAuthor);
// The book as it stands once extraChapters more have come out; a book
// without chapters stays without.
Book Grown(Book book, int extraChapters);
// A book like BookOf(category 1, 1) with the given number of chapters.
Book SizedBook(int chapters);

// Chapters are numbered from 1. Titles may hold "&nbsp;" or "&amp;", as the
// site writes them into its pages.
std::string ChapterTitle(const Book& book, int chapter);
// Empty for a book without chapters.
std::string LatestChapter(const Book& book);
std::vector<std::string> ChapterParagraphs(const Book& book, int chapter);
std::vector<std::string> Introduction(const Book& book);
// Words, in thousands, as the site counts them.
int WordsInThousands(const Book& book);

// The index groups the chapters into volumes of uneven length, so rows of
// the index table end part-filled in the middle of the table too.
struct Volume {
  int first = 0, last = 0;
  std::string title;
};
std::vector<Volume> Volumes(const Book& book);

// Paragraphs of prose that add up to about approxBytes bytes of GBK once
// each has markupPerParagraph bytes of markup around it.
std::vector<std::string> ProseOfSize(std::uint64_t seed, std::size_t approxBytes, std::size_t markupPerParagraph = 0);

// The advertisement pages under /rjgg/.
std::span<const std::string_view> AdPageNames();

}  // namespace quillmere::demo
