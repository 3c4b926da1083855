#include "DemoSite.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "AltPaths.h"
#include "AltSite.h"
#include "PageBuilders.h"
#include "RequestTarget.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "text/GbkText.h"

namespace quillmere::demo {
namespace {

constexpr std::string_view HtmlType = "text/html; charset=gbk";
constexpr std::string_view TextType = "text/plain; charset=gbk";

DemoPage Html(std::string body) { return {200, std::string(HtmlType), std::move(body), {}}; }
DemoPage NotFound() { return {404, std::string(HtmlType), NotFoundPage(), {}}; }

// The list page number is read the way the PHP site reads it: leading digits
// with an optional sign, 0 when there are none.
int PageNumber(std::string_view text) {
  const std::string copy(text);
  errno = 0;
  const long value = std::strtol(copy.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp(value, static_cast<long>(INT_MIN), static_cast<long>(INT_MAX)));
}

std::optional<Book> GrownBook(int id, int extraChapters) {
  std::optional<Book> book = FindBook(id);
  if (book) book = Grown(*book, extraChapters);
  return book;
}

DemoPage CatalogueList(std::string_view query, std::string_view siteBase, int extraChapters) {
  // A missing class is read as the empty one, like PHP's unset parameter.
  const Category* category = CategoryByClass(QueryValue(query, "class").value_or(""));
  if (category == nullptr) return NotFound();
  const int page = std::max(1, PageNumber(QueryValue(query, "page").value_or("1")));
  const int lastPage = LastPage(*category);
  std::vector<Book> books;
  // A page past the last one is a list without rows.
  if (page <= lastPage) {
    const int first = (page - 1) * RowsPerPage + 1;
    const int last = std::min(category->bookCount, page * RowsPerPage);
    for (int ordinal = first; ordinal <= last; ++ordinal)
      books.push_back(Grown(BookOf(*category, ordinal), extraChapters));
  }
  return Html(CataloguePage(siteBase, *category, page, lastPage, books));
}

// The site's search: the words (GBK) in titles, or in authors with
// searchtype=author, one list page of results at a time.
DemoPage Search(std::string_view query, std::string_view siteBase, int extraChapters) {
  const std::string_view type = QueryValue(query, "searchtype").value_or("articlename");
  const std::string_view key = QueryValue(query, "searchkey").value_or("");
  const std::string words = GbkToUtf8(FormDecoded(key));
  const std::vector<int> ids = FindBooksHolding(words, type == "author");
  const int lastPage = static_cast<int>((ids.size() + RowsPerPage - 1) / RowsPerPage);
  const int page = std::max(1, PageNumber(QueryValue(query, "page").value_or("1")));
  std::vector<Book> books;
  for (std::size_t i = static_cast<std::size_t>(page - 1) * RowsPerPage;
       page <= lastPage && i < ids.size() && i < static_cast<std::size_t>(page) * RowsPerPage; ++i)
    books.push_back(*GrownBook(ids[i], extraChapters));
  const std::string pagePrefix = std::string(siteBase) + SearchPath(type, key) + "&page=";
  return Html(SearchResultsPage(siteBase, words, pagePrefix, page, lastPage, books));
}

DemoPage Txt(std::string_view query) {
  const std::optional<int> id = PathNumber(QueryValue(query, "id").value_or(""));
  const std::optional<Book> book = id ? FindBook(*id) : std::nullopt;
  if (!book || !book->hasTxt) return NotFound();
  return {200, std::string(TextType), TxtDownload(*book), {}};
}

// "/book/ID.html"
DemoPage BookInfo(std::string_view rest, std::string_view siteBase, int extraChapters) {
  if (!rest.ends_with(".html")) return NotFound();
  const std::optional<int> id = PathNumber(rest.substr(0, rest.size() - 5));
  const std::optional<Book> book = id ? GrownBook(*id, extraChapters) : std::nullopt;
  if (!book) return NotFound();
  return Html(BookPage(siteBase, *book, Introduction(*book)));
}

// "/html/DIR/ID/index.html" or "/html/DIR/ID/CHAPTER.html"
DemoPage IndexOrChapter(std::string_view path, std::string_view siteBase, int extraChapters) {
  const std::size_t slash = path.rfind('/');
  const std::string_view directory = path.substr(0, slash + 1);
  const std::string_view file = path.substr(slash + 1);
  const std::size_t idStart = directory.rfind('/', directory.size() - 2) + 1;
  const std::optional<int> id = PathNumber(directory.substr(idStart, directory.size() - 1 - idStart));
  const std::optional<Book> book = id ? GrownBook(*id, extraChapters) : std::nullopt;
  if (!book || directory != BookDirectory(book->id)) return NotFound();
  if (file == IndexFileName) return Html(ChapterIndexPage(siteBase, *book));
  if (!file.ends_with(".html")) return NotFound();
  const std::optional<int> chapter = PathNumber(file.substr(0, file.size() - 5));
  if (!chapter || *chapter > book->chapterCount) return NotFound();
  return Html(ChapterPage(siteBase, *book, *chapter, ChapterParagraphs(*book, *chapter)));
}

DemoPage Ad(std::string_view name) {
  const auto names = AdPageNames();
  if (std::find(names.begin(), names.end(), name) == names.end()) return NotFound();
  return Html(AdPage(name));
}

}  // namespace

DemoPage RenderDemoPage(std::string_view target, std::string_view siteBase, int extraChapters) {
  const std::size_t mark = target.find('?');
  const std::string_view path = target.substr(0, mark);
  const std::string_view query = mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);

  if (path == "/") return Html(HomePage(siteBase));
  if (path == "/modules/article/articlelist.php") return CatalogueList(query, siteBase, extraChapters);
  if (path == "/modules/article/txtarticle.php") return Txt(query);
  if (path == "/modules/article/search.php") return Search(query, siteBase, extraChapters);
  if (path.starts_with("/book/")) return BookInfo(path.substr(6), siteBase, extraChapters);
  if (path.starts_with("/html/")) return IndexOrChapter(path, siteBase, extraChapters);
  if (path.starts_with("/rjgg/")) return Ad(path.substr(6));
  if (path.starts_with(AltPrefix)) return RenderAltPage(target, siteBase, extraChapters);
  return NotFound();
}

}  // namespace quillmere::demo
