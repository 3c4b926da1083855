#include "AltContent.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>

#include "Prose.h"

namespace quillmere::demo {
namespace {

constexpr std::array<AltCategory, 4> CategoryTable = {{
    {1, "玄幻奇幻", 6 * AltBooksPerListPage + 17},  // seven pages, the last part-filled
    {2, "武侠仙侠", 45},
    {3, "都市生活", 12},
    {4, "历史军事", 0},
}};

constexpr int IdsPerCategory = 1000;

// Book 1's chapters, fixed so that tests can name what they read; the '<' in
// chapter 2's title and the '&' in the title and in chapter 1 come out of
// the pages as entities.
constexpr std::array<std::string_view, 3> FixedChapterTitles = {"第1章 初到渡口", "第2章 灯下<旧信>",
                                                                 "第3章 雪夜归人"};
constexpr std::string_view FixedBookTitle = "灯火&书卷";
constexpr std::string_view FixedEntityParagraph = "掌柜翻开账本说：“陈&周两家的账，<明日>再算。”";

// Newest first, as the list pages sort: five books a day, each in a slot of
// its own hours, at a minute of its own.
std::string UpdateTime(const AltCategory& category, int ordinal, Rng& rng) {
  using namespace std::chrono;
  constexpr int BooksPerDay = 5;
  constexpr int SlotMinutes = 24 * 60 / BooksPerDay;
  const year_month_day day{sys_days{year{2024} / July / 31} - days{(ordinal - 1) / BooksPerDay + category.number - 1}};
  const int minute = 24 * 60 - 1 - ((ordinal - 1) % BooksPerDay) * SlotMinutes - rng.Between(0, SlotMinutes - 1);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()), minute / 60, minute % 60);
  return text;
}

bool IsFixedBook(const Book& book) { return book.id == 1; }

}  // namespace

std::span<const AltCategory> AltCategories() { return CategoryTable; }

const AltCategory* FindAltCategory(int number) {
  for (const AltCategory& category : CategoryTable)
    if (category.number == number) return &category;
  return nullptr;
}

int AltLastPage(const AltCategory& category) {
  return std::max(1, (category.bookCount + AltBooksPerListPage - 1) / AltBooksPerListPage);
}

Book AltBookOf(const AltCategory& category, int ordinal) {
  Book book;
  book.id = (category.number - 1) * IdsPerCategory + ordinal;
  book.category = category.number;
  // Seeds of their own: the built-in site's books and these never share one.
  book.seed = Seed(static_cast<std::uint64_t>(book.id), 0xA17);
  Rng rng(book.seed);
  book.title = BookTitle(rng);
  book.author = AuthorName(rng);
  book.updateTime = UpdateTime(category, ordinal, rng);
  book.chapterCount = rng.Between(1, 260);
  book.finished = rng.OneIn(4);
  book.hasTxt = !rng.OneIn(3);
  // The built-in site's chapter titles carry entities as markup; these pages
  // escape plain text themselves, so those entities are never asked for.
  book.entityEvery = INT_MAX;
  if (category.number == 1) {
    switch (ordinal) {
      case 1:
        book.title = FixedBookTitle;
        book.chapterCount = 3;
        book.hasTxt = true;
        book.finished = false;
        break;
      case 2: book.chapterCount = 3000; break;
      case 3:
        book.chapterCount = 0;
        book.hasTxt = false;
        book.finished = false;
        break;
      default: break;
    }
  }
  return book;
}

std::optional<Book> FindAltBook(int id) {
  const AltCategory* category = FindAltCategory(id / IdsPerCategory + 1);
  const int ordinal = id % IdsPerCategory;
  if (id <= 0 || category == nullptr || ordinal < 1 || ordinal > category->bookCount) return std::nullopt;
  return AltBookOf(*category, ordinal);
}

std::vector<Book> FindAltBooksHolding(std::string_view words) {
  std::vector<Book> books;
  if (words.empty()) return books;
  for (const AltCategory& category : CategoryTable) {
    for (int ordinal = 1; ordinal <= category.bookCount; ++ordinal) {
      Book book = AltBookOf(category, ordinal);
      if (book.title.find(words) != std::string::npos || book.author.find(words) != std::string::npos)
        books.push_back(std::move(book));
    }
  }
  return books;
}

int AltChapterListPages(const Book& book) {
  return std::max(1, (book.chapterCount + AltChaptersPerListPage - 1) / AltChaptersPerListPage);
}

std::string AltChapterTitle(const Book& book, int chapter) {
  if (IsFixedBook(book) && chapter <= static_cast<int>(FixedChapterTitles.size()))
    return std::string(FixedChapterTitles[static_cast<std::size_t>(chapter) - 1]);
  return ChapterTitle(book, chapter);
}

std::string AltLatestChapter(const Book& book) {
  return book.chapterCount > 0 ? AltChapterTitle(book, book.chapterCount) : std::string();
}

bool InTwoParts(int chapter) { return chapter % 5 == 2; }

std::vector<std::string> AltChapterParagraphs(const Book& book, int chapter, int part) {
  std::vector<std::string> paragraphs = ChapterParagraphs(book, chapter);
  if (IsFixedBook(book) && chapter == 1) paragraphs.insert(paragraphs.begin() + 1, std::string(FixedEntityParagraph));
  if (!InTwoParts(chapter)) return paragraphs;
  // ChapterParagraphs gives at least six, so each part has three or more.
  const auto half = paragraphs.begin() + static_cast<std::ptrdiff_t>((paragraphs.size() + 1) / 2);
  return part == 1 ? std::vector<std::string>(paragraphs.begin(), half) : std::vector<std::string>(half, paragraphs.end());
}

}  // namespace quillmere::demo
