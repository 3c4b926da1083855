#include "SiteContent.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "Prose.h"

namespace quillmere::demo {
namespace {

constexpr std::array<Category, 10> CategoryTable = {{
    {1, "1", "玄幻魔法", 511 * RowsPerPage + 17},  // 512 pages, the last one part-filled
    {2, "2", "武侠修真", 2430},
    {3, "3", "都市言情", 3721},
    {4, "4", "历史军事", 905},
    {5, "6", "网友动漫", 128},
    {6, "7", "科幻灵异", 611},
    {7, "5", "侦探推理", 230},
    {8, "9", "散文诗词", RowsPerPage},  // exactly one full page
    {9, "10", "其他类型", 7},
    {10, "", "完  结  小  说", 1830},
}};

constexpr int IdsPerCategory = 100000;

constexpr std::array<std::string_view, 7> AdPages = {"index.html",  "guge.html",    "guge1.html",  "guge2.html",
                                                      "guge3.html",  "taobao1.html", "taobao2.html"};

// Newest first, as the list pages sort: about seven books a day.
std::string UpdateTime(const Category& category, int ordinal) {
  using namespace std::chrono;
  const year_month_day day{sys_days{year{2024} / June / 30} - days{(ordinal - 1) / 7 + category.number - 1}};
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02u-%02u", static_cast<int>(day.year()) % 100,
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

std::string LongTitle(Rng& rng) {
  std::string title;
  for (int i = 0; i < 7; ++i) title.append(Phrase(rng)).append(i < 6 ? "·" : "");
  return title.append(BookTitle(rng));
}

}  // namespace

std::span<const Category> Categories() { return CategoryTable; }

const Category* FindCategory(int number) {
  for (const Category& category : CategoryTable)
    if (category.number == number) return &category;
  return nullptr;
}

const Category* CategoryByClass(std::string_view classId) {
  for (const Category& category : CategoryTable)
    if (category.classId == classId) return &category;
  return nullptr;
}

int LastPage(const Category& category) { return (category.bookCount + RowsPerPage - 1) / RowsPerPage; }

Book BookOf(const Category& category, int ordinal) {
  Book book;
  book.id = category.number * IdsPerCategory + ordinal;
  book.category = category.number;
  book.seed = Seed(static_cast<std::uint64_t>(book.id));
  Rng rng(book.seed);
  book.title = BookTitle(rng);
  book.author = AuthorName(rng);
  book.updateTime = UpdateTime(category, ordinal);
  book.chapterCount = rng.OneIn(40) ? 3000 : rng.Between(12, 900);
  book.finished = category.classId.empty() || rng.OneIn(4);
  if (rng.OneIn(60)) book.title.insert(0, " ");

  if (category.number == 1 && ordinal <= static_cast<int>(Awkward::NoChapters)) {
    switch (static_cast<Awkward>(ordinal)) {
      case Awkward::ManyChapters: book.chapterCount = 3000; break;
      case Awkward::LongTitle: book.title = LongTitle(rng); break;
      case Awkward::BlankLed:
        book.title = " " + BookTitle(rng);
        book.blankLedChapters = true;
        break;
      case Awkward::EntityTitles:
        book.chapterCount = 120;
        book.entityEvery = 2;
        break;
      case Awkward::NoTxt: book.hasTxt = false; break;
      case Awkward::NoChapters:
        book.chapterCount = 0;
        book.finished = false;
        break;
    }
  }
  return book;
}

std::optional<Book> FindBook(int id) {
  const Category* category = FindCategory(id / IdsPerCategory);
  const int ordinal = id % IdsPerCategory;
  if (id <= 0 || category == nullptr || ordinal < 1 || ordinal > category->bookCount) return std::nullopt;
  return BookOf(*category, ordinal);
}

namespace {

struct Entry {
  int id;
  std::string title, author;
};

// Every book's title and author, worked out once for all searches: some
// 25,000 books.
const std::vector<Entry>& AllBooks() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> all;
    for (const Category& category : CategoryTable) {
      for (int ordinal = 1; ordinal <= category.bookCount; ++ordinal) {
        Book book = BookOf(category, ordinal);
        all.push_back({book.id, std::move(book.title), std::move(book.author)});
      }
    }
    return all;
  }();
  return entries;
}

}  // namespace

std::vector<int> FindBooksHolding(std::string_view words, bool byAuthor) {
  std::vector<int> ids;
  if (words.empty()) return ids;
  for (const Entry& entry : AllBooks()) {
    if ((byAuthor ? entry.author : entry.title).find(words) != std::string::npos) ids.push_back(entry.id);
  }
  return ids;
}

Book Grown(Book book, int extraChapters) {
  if (book.chapterCount > 0) book.chapterCount += extraChapters;
  return book;
}

Book SizedBook(int chapters) {
  Book book = BookOf(CategoryTable[0], 1);
  book.chapterCount = chapters;
  return book;
}

std::string ChapterTitle(const Book& book, int chapter) {
  Rng rng(Seed(book.seed, 1, static_cast<std::uint64_t>(chapter)));
  std::string title = book.blankLedChapters ? " " : "";
  title.append("第").append(std::to_string(chapter)).append("章 ").append(Phrase(rng));
  if (chapter % book.entityEvery == 0) title.append(rng.OneIn(2) ? "&nbsp;" : "&amp;").append(Phrase(rng));
  return title;
}

std::string LatestChapter(const Book& book) {
  return book.chapterCount > 0 ? ChapterTitle(book, book.chapterCount) : std::string();
}

std::vector<std::string> ChapterParagraphs(const Book& book, int chapter) {
  Rng rng(Seed(book.seed, 2, static_cast<std::uint64_t>(chapter)));
  std::vector<std::string> paragraphs(static_cast<std::size_t>(rng.Between(6, 16)));
  for (std::string& paragraph : paragraphs) paragraph = Paragraph(rng);
  return paragraphs;
}

std::vector<std::string> Introduction(const Book& book) {
  Rng rng(Seed(book.seed, 3));
  std::vector<std::string> paragraphs(static_cast<std::size_t>(rng.Between(1, 3)));
  for (std::string& paragraph : paragraphs) paragraph = Paragraph(rng);
  return paragraphs;
}

int WordsInThousands(const Book& book) { return book.chapterCount * 3 + static_cast<int>(book.seed % 3); }

std::vector<Volume> Volumes(const Book& book) {
  std::vector<Volume> volumes;
  for (int first = 1, number = 1; first <= book.chapterCount; ++number) {
    Rng rng(Seed(book.seed, 4, static_cast<std::uint64_t>(number)));
    const int last = std::min(book.chapterCount, first + rng.Between(30, 150) - 1);
    volumes.push_back({first, last, "第" + std::to_string(number) + "卷 " + Phrase(rng)});
    first = last + 1;
  }
  return volumes;
}

std::vector<std::string> ProseOfSize(std::uint64_t seed, std::size_t approxBytes, std::size_t markupPerParagraph) {
  Rng rng(seed);
  std::vector<std::string> paragraphs;
  // The prose is all Chinese: three bytes of UTF-8 make two of GBK.
  for (std::size_t gbkBytes = 0; gbkBytes < approxBytes;) {
    paragraphs.push_back(Paragraph(rng));
    gbkBytes += paragraphs.back().size() * 2 / 3 + markupPerParagraph;
  }
  return paragraphs;
}

std::span<const std::string_view> AdPageNames() { return AdPages; }

}  // namespace quillmere::demo
