/*
 * Answers one request target under /alt/ with a status, a content type, a body and, for a
 * redirect, a location. RenderAltPage cuts off the prefix and the query and picks a handler by the
 * start of the path; the handler reads the numbers in the rest, looks up the book or category and
 * has the page written, or answers 404. Books pass through Grown before they are rendered, so
 * extraChapters has to reach every handler that shows them. Nothing is kept between requests.
 */
#include "AltSite.h"

#include <optional>
#include <vector>

#include "AltContent.h"
#include "AltPages.h"
#include "AltPaths.h"
#include "RequestTarget.h"

namespace quillmere::demo {
namespace {

constexpr std::string_view HtmlType = "text/html; charset=utf-8";
constexpr std::string_view TextType = "text/plain; charset=utf-8";

DemoPage Html(std::string body) { return {200, std::string(HtmlType), std::move(body), {}}; }
DemoPage NotFound() { return {404, std::string(HtmlType), AltNotFoundPage(), {}}; }

// "{number}{suffix}" with number as PathNumber reads it.
std::optional<int> NumberBefore(std::string_view text, std::string_view suffix) {
  // This test also keeps the subtraction below from wrapping around for a text shorter than the
  // suffix.
  if (!text.ends_with(suffix)) return std::nullopt;
  return PathNumber(text.substr(0, text.size() - suffix.size()));
}

// A number that could not be read and a book that does not exist both come out as nullopt, so
// callers check once. Growing happens here, before callers compare a chapter or list page with the
// book's count.
std::optional<Book> GrownAltBook(std::optional<int> id, int extraChapters) {
  std::optional<Book> book = id ? FindAltBook(*id) : std::nullopt;
  if (book) book = Grown(*book, extraChapters);
  return book;
}

// "sort/CATEGORY/PAGE.html"; a page past the last is not there.
DemoPage List(std::string_view rest, int extraChapters) {
  const std::size_t slash = rest.find('/');
  // Without a slash this takes the whole rest, but page is then nullopt and the answer is 404.
  const std::optional<int> number = PathNumber(rest.substr(0, slash));
  const AltCategory* category = number ? FindAltCategory(*number) : nullptr;
  const std::optional<int> page =
      slash == std::string_view::npos ? std::nullopt : NumberBefore(rest.substr(slash + 1), ".html");
  // Category 4 has no books but a last page of 1, so its page 1 is answered with an empty list.
  if (category == nullptr || !page || *page > AltLastPage(*category)) return NotFound();
  std::vector<Book> books;
  // Page 7 of category 1 starts at ordinal 121 and stops at the category's count, 137, which
  // leaves 17 books.
  const int first = (*page - 1) * AltBooksPerListPage + 1;
  for (int ordinal = first; ordinal < first + AltBooksPerListPage && ordinal <= category->bookCount; ++ordinal)
    books.push_back(Grown(AltBookOf(*category, ordinal), extraChapters));
  return Html(AltListPage(*category, *page, books));
}

DemoPage Search(std::string_view query, std::string_view siteBase, int extraChapters) {
  // A missing q counts as empty words, which find no books: the answer is a results page with
  // none, not a 404.
  const std::string words = FormDecoded(QueryValue(query, "q").value_or(""));
  std::vector<Book> books = FindAltBooksHolding(words);
  // One hit: straight to the book, as sites of this family do.
  if (books.size() == 1) {
    // AltBookPath begins with a slash, so siteBase must come without one at its end.
    const std::string location = std::string(siteBase) + AltBookPath(books.front().id);
    return {302, std::string(HtmlType), AltRedirectPage(location), location};
  }
  for (Book& book : books) book = Grown(std::move(book), extraChapters);
  return Html(AltSearchPage(words, books));
}

// "book/ID/", "book/ID/index_K.html", "book/ID/N.html" or "book/ID/N_2.html".
DemoPage BookOrChapter(std::string_view rest, int extraChapters) {
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return NotFound();
  const std::optional<Book> book = GrownAltBook(PathNumber(rest.substr(0, slash)), extraChapters);
  const std::string_view file = rest.substr(slash + 1);
  if (!book) return NotFound();
  if (file.empty()) return Html(AltBookPage(*book, 1));
  // Has to come before the search for an underscore, which would take "index_2.html" for the
  // second part of a chapter and refuse "index_3.html".
  if (file.starts_with("index_")) {
    // Page 1 of the chapter list is the book page; it has no second name.
    const std::optional<int> page = NumberBefore(file.substr(6), ".html");
    if (!page || *page < 2 || *page > AltChapterListPages(*book)) return NotFound();
    return Html(AltBookPage(*book, *page));
  }
  const std::size_t underscore = file.find('_');
  const bool secondPart = underscore != std::string_view::npos;
  // The whole tail is compared, so "2_1.html" is refused: part 1 has only the name "2.html".
  if (secondPart && file.substr(underscore) != "_2.html") return NotFound();
  const std::optional<int> chapter =
      secondPart ? PathNumber(file.substr(0, underscore)) : NumberBefore(file, ".html");
  // "7_2.html" exists but "8_2.html" does not; without the InTwoParts test it would show all of
  // chapter 8 again under a second address.
  if (!chapter || *chapter > book->chapterCount || (secondPart && !InTwoParts(*chapter))) return NotFound();
  return Html(AltChapterPage(*book, *chapter, secondPart ? 2 : 1));
}

// "txt/ID.txt"
DemoPage Txt(std::string_view rest, int extraChapters) {
  const std::optional<Book> book = GrownAltBook(NumberBefore(rest, ".txt"), extraChapters);
  // The same flag decides whether the book page shows a download link.
  if (!book || !book->hasTxt) return NotFound();
  return {200, std::string(TextType), AltTxt(*book), {}};
}

}  // namespace

DemoPage RenderAltPage(std::string_view target, std::string_view siteBase, int extraChapters) {
  const std::size_t mark = target.find('?');
  // The prefix is cut off by length alone, so target must begin with AltPrefix. In
  // "/alt/search?q=x" the mark is at 11, which leaves 6 characters, "search", and the query "q=x".
  const std::string_view path = target.substr(AltPrefix.size(), mark == std::string_view::npos ? mark : mark - AltPrefix.size());
  const std::string_view query = mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);

  if (path.empty()) return Html(AltHomePage());
  if (path == "search") return Search(query, siteBase, extraChapters);
  // The number cut off here and below is the length of the prefix just tested; change both
  // together.
  if (path.starts_with("sort/")) return List(path.substr(5), extraChapters);
  if (path.starts_with("book/")) return BookOrChapter(path.substr(5), extraChapters);
  if (path.starts_with("txt/")) return Txt(path.substr(4), extraChapters);
  return NotFound();
}

}  // namespace quillmere::demo
