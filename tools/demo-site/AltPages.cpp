/*
 * Turns books, categories and search results into finished page text. Each HTML function opens
 * with Head, which writes everything down to the end of the site header, then adds its own main
 * element and hands the writer to Foot, which closes the document and gives back the string.
 * AltTxt uses neither, as it is plain text. Book texts and search words arrive unescaped and are
 * escaped once, where they are written into markup. Page, chapter and part numbers are not checked
 * here: callers pass only those that exist.
 */
#include "AltPages.h"

#include <algorithm>

#include "AltPaths.h"
#include "PageWriter.h"
#include "export/XmlText.h"

namespace quillmere::demo {
namespace {

constexpr std::string_view SiteName = "栖枝文学";
// Goes out as an ordinary paragraph without a class, so only its wording tells it from the
// chapter's own text.
constexpr std::string_view AddressAd = "本站网址：alt.example 请收藏本站最新网址";
// Also an ordinary paragraph; ends part 1 of a chapter in two parts.
constexpr std::string_view ToBeContinued = "本章未完，请点击下一页继续阅读";


// Takes the title as plain text and escapes it here, so callers must not do so themselves: "灯火&书卷"
// escaped beforehand would show its entity to the reader. The body element is still open in the
// writer returned; Foot closes it.
PageWriter Head(std::string_view title) {
  PageWriter page("\n");
  page.Line("<!DOCTYPE html>");
  page.Line("<html lang=\"zh-CN\">");
  page.Line("<head>");
  page.Line("<meta charset=\"utf-8\">");
  page.Line("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
  page.Line("<title>", XmlEscaped(title), " - ", SiteName, "</title>");
  page.Line("<style>body{margin:0 auto;max-width:860px;font:15px/1.7 sans-serif}"
            ".menu ul,.book-list,.chapter-list{list-style:none;padding:0}.menu li{display:inline;margin-right:1em}"
            ".chapter-list li{display:inline-block;width:33%}#chaptercontent p{text-indent:2em}"
            ".ad{border:1px dashed #c96;font-size:12px}</style>");
  page.Line("</head>");
  page.Line("<body>");
  page.Line("<header class=\"site-header\">");
  page.Line("<a class=\"logo\" href=\"", AltPrefix, "\">", SiteName, "</a>");
  page.Line("<form class=\"search-form\" action=\"", AltPrefix, "search\" method=\"get\"><input type=\"text\" name=\"q\">"
            "<button type=\"submit\">搜索</button></form>");
  page.Line("<nav class=\"menu\"><ul>");
  // Every category is linked, the empty one too: AltLastPage is at least 1, so page 1 is there to
  // be opened.
  for (const AltCategory& category : AltCategories())
    page.Line("<li><a href=\"", AltListPath(category.number, 1), "\">", category.name, "</a></li>");
  page.Line("</ul></nav>");
  page.Line("</header>");
  return page;
}

// Takes the writer by value and empties it into the result, so callers move theirs in and write
// nothing to it afterwards.
std::string Foot(PageWriter page) {
  page.Line("<footer class=\"site-footer\"><p>", SiteName, " 演示站点，所有书籍均由程序随机生成。</p></footer>");
  page.Line("</body>");
  page.Line("</html>");
  return std::move(page).Utf8();
}

// Counted from the host root, because list and search pages lie outside the book's directory. Book
// 1 with three chapters gives "/alt/book/1/3.html"; a book without chapters gives its own page.
std::string LatestChapterPath(const Book& book) {
  return book.chapterCount > 0 ? AltBookPath(book.id) + AltChapterFileName(book.chapterCount) : AltBookPath(book.id);
}

// The view returned points into the fixed category table, so it stays valid after the call; it is
// empty for an unknown category number.
std::string_view CategoryName(const Book& book) {
  const AltCategory* category = FindAltCategory(book.category);
  return category != nullptr ? category->name : std::string_view();
}

// Previous, page x of y, next, first and last page, and the count, which is
// what a reader takes the last page from.
void ListPager(PageWriter& out, int category, int page, int lastPage) {
  const auto link = [&](int number) { return AltListPath(category, number); };
  out.Line("<div class=\"pager\">");
  out.Line("<a class=\"first\" href=\"", link(1), "\">首页</a>");
  // The links to the previous and next page are left out at the ends, while first and last are
  // always written. Category 1 has 137 books, so lastPage is 7 and page 7 has no next link.
  if (page > 1) out.Line("<a class=\"prev\" href=\"", link(page - 1), "\">上一页</a>");
  out.Line("<span class=\"current\">", page, "</span>");
  if (page < lastPage) out.Line("<a class=\"next\" href=\"", link(page + 1), "\">下一页</a>");
  out.Line("<a class=\"last\" href=\"", link(lastPage), "\">末页</a>");
  out.Line("<span class=\"total\">共<em class=\"page-count\">", lastPage, "</em>页</span>");
  out.Line("</div>");
}

void ChapterNavigation(PageWriter& out, const Book& book, int chapter, int part) {
  // Part 2 leads back to part 1 of the same chapter. Otherwise the link goes to the first part of
  // the chapter before, even if that one has two: chapter 3 leads to "2.html", not "2_2.html".
  // Chapter 1 leads to the book page.
  const std::string previous =
      part == 2 ? AltChapterFileName(chapter) : chapter > 1 ? AltChapterFileName(chapter - 1) : std::string("./");
  // Skips a second part: from "2.html" this is "3.html", and only the next_part link in
  // AltChapterPage leads to "2_2.html". The last chapter leads to the book page.
  const std::string next = chapter < book.chapterCount ? AltChapterFileName(chapter + 1) : std::string("./");
  out.Line("<div class=\"chapter-nav\">");
  out.Line("<a class=\"prev\" href=\"", previous, "\">", part == 2 ? "上一页" : "上一章", "</a>");
  out.Line("<a class=\"index\" href=\"./\">目录</a>");
  out.Line("<a class=\"next\" href=\"", next, "\">下一章</a>");
  out.Line("</div>");
}

}  // namespace

std::string AltHomePage() {
  PageWriter out = Head("首页");
  out.Line("<main class=\"home\">");
  out.Line("<ul class=\"category-list\">");
  for (const AltCategory& category : AltCategories())
    out.Line("<li><a href=\"", AltListPath(category.number, 1), "\">", category.name, "</a><span class=\"count\">",
             category.bookCount, " 本</span></li>");
  out.Line("</ul>");
  out.Line("</main>");
  return Foot(std::move(out));
}

// The caller has already cut books to this page; only the pager works from the category's whole
// count. With no books the list element is still written, empty, above a pager that says page 1 of
// 1.
std::string AltListPage(const AltCategory& category, int page, std::span<const Book> books) {
  PageWriter out = Head(std::string(category.name) + " 第" + std::to_string(page) + "页");
  out.Line("<main class=\"sort\">");
  out.Line("<h1>", category.name, "</h1>");
  out.Line("<ul class=\"book-list\">");
  for (const Book& book : books) {
    out.Line("<li class=\"book-item\">");
    out.Line("<a class=\"book-title\" href=\"", AltBookPath(book.id), "\">", XmlEscaped(book.title), "</a>");
    out.Line("<span class=\"book-author\">", XmlEscaped(book.author), "</span>");
    // A book without chapters keeps this element, with no text in it and a link to the book page.
    out.Line("<a class=\"book-latest\" href=\"", LatestChapterPath(book), "\">", XmlEscaped(AltLatestChapter(book)), "</a>");
    out.Line("<span class=\"book-updated\">", book.updateTime, "</span>");
    out.Line("</li>");
  }
  out.Line("</ul>");
  ListPager(out, category.number, page, AltLastPage(category));
  out.Line("</main>");
  return Foot(std::move(out));
}

// words is the decoded search text. It is written twice, in the title and the heading, and escaped
// separately for each. Without hits the page has a count of 0 and an empty results element.
std::string AltSearchPage(std::string_view words, std::span<const Book> books) {
  PageWriter out = Head("搜索 " + std::string(words));
  out.Line("<main class=\"search\">");
  out.Line("<h1>搜索“", XmlEscaped(words), "”</h1>");
  out.Line("<p class=\"summary\">共找到 ", static_cast<int>(books.size()), " 本书</p>");
  out.Line("<div class=\"results\">");
  for (const Book& book : books) {
    out.Line("<div class=\"result\">");
    out.Line("<h3><a href=\"", AltBookPath(book.id), "\">", XmlEscaped(book.title), "</a></h3>");
    out.Line("<p class=\"info\">作者：<span class=\"writer\">", XmlEscaped(book.author), "</span> | 分类：",
             CategoryName(book), " | 更新：<span class=\"time\">", book.updateTime, "</span></p>");
    out.Line("<p class=\"newest\">最新：<a href=\"", LatestChapterPath(book), "\">", XmlEscaped(AltLatestChapter(book)),
             "</a></p>");
    out.Line("</div>");
  }
  out.Line("</div>");
  out.Line("</main>");
  return Foot(std::move(out));
}

// The facts, introduction and actions are the same on every page of the chapter list; only the
// chapters and the pager depend on listPage, which runs from 1 to AltChapterListPages.
std::string AltBookPage(const Book& book, int listPage) {
  const int listPages = AltChapterListPages(book);
  PageWriter out = Head(book.title);
  out.Line("<main class=\"book\">");
  out.Line("<div class=\"book-info\">");
  out.Line("<h1>", XmlEscaped(book.title), "</h1>");
  out.Line("<dl class=\"facts\">");
  out.Line("<dt>作者</dt><dd class=\"author\">", XmlEscaped(book.author), "</dd>");
  out.Line("<dt>分类</dt><dd class=\"category\">", CategoryName(book), "</dd>");
  out.Line("<dt>状态</dt><dd class=\"status\">", book.finished ? "完本" : "连载中", "</dd>");
  out.Line("<dt>更新</dt><dd class=\"updated\">", book.updateTime, "</dd>");
  // Bare file names work on this page because both its addresses, the directory and "index_K.html"
  // in it, resolve them to the book's directory.
  if (book.chapterCount > 0)
    out.Line("<dt>最新</dt><dd class=\"latest\"><a href=\"", AltChapterFileName(book.chapterCount), "\">",
             XmlEscaped(AltLatestChapter(book)), "</a></dd>");
  else
    out.Line("<dt>最新</dt><dd class=\"latest\"></dd>");
  out.Line("</dl>");
  out.Line("<div class=\"intro\">");
  for (const std::string& paragraph : Introduction(book)) out.Line("<p>", XmlEscaped(paragraph), "</p>");
  out.Line("</div>");
  out.Line("<div class=\"actions\">");
  if (book.chapterCount > 0) out.Line("<a class=\"read\" href=\"", AltChapterFileName(1), "\">开始阅读</a>");
  if (book.hasTxt) out.Line("<a class=\"txt\" href=\"", AltTxtPath(book.id), "\">TXT下载</a>");
  out.Line("</div>");
  out.Line("</div>");
  out.Line("<div class=\"chapters\">");
  out.Line("<h2>章节目录</h2>");
  out.Line("<ul class=\"chapter-list\">");
  // Page 3 starts at chapter 201 and ends at 300, or at the last chapter if that comes sooner.
  // Without chapters the upper limit is 0, so the loop does not run.
  const int first = (listPage - 1) * AltChaptersPerListPage + 1;
  for (int chapter = first; chapter <= std::min(book.chapterCount, first + AltChaptersPerListPage - 1); ++chapter)
    out.Line("<li><a href=\"", AltChapterFileName(chapter), "\">", XmlEscaped(AltChapterTitle(book, chapter)), "</a></li>");
  out.Line("</ul>");
  if (book.chapterCount == 0) out.Line("<p class=\"empty\">本书暂无章节。</p>");
  // 100 chapters fit on one page and get no pager; 101 take two pages.
  if (listPages > 1) {
    out.Line("<div class=\"list-pager\">");
    // On page 2 this gives "./", the book page, since page 1 has no file name of its own.
    if (listPage > 1) out.Line("<a class=\"prev\" href=\"", AltChapterListFileName(listPage - 1), "\">上一页</a>");
    out.Line("<span class=\"page\">", listPage, "/", listPages, "</span>");
    if (listPage < listPages) out.Line("<a class=\"next\" href=\"", AltChapterListFileName(listPage + 1), "\">下一页</a>");
    out.Line("</div>");
  }
  out.Line("</div>");
  out.Line("</main>");
  return Foot(std::move(out));
}

std::string AltChapterPage(const Book& book, int chapter, int part) {
  const std::string title = AltChapterTitle(book, chapter);
  // True for part 1 of chapters 2, 7, 12 and so on. It decides both the closing line inside the
  // text and the link to part 2 below it, so the two appear together.
  const bool continues = part == 1 && InTwoParts(chapter);
  const std::vector<std::string> paragraphs = AltChapterParagraphs(book, chapter, part);
  PageWriter out = Head(title + " - " + book.title);
  out.Line("<main class=\"reader\">");
  out.Line("<h1 class=\"chapter-title\">", XmlEscaped(title), "</h1>");
  ChapterNavigation(out, book, chapter, part);
  // Advertising inside the text, as sites of this family put it: a line of
  // its own at the top and a block after the second paragraph.
  out.Line("<div id=\"chaptercontent\">");
  out.Line("<p>", AddressAd, "</p>");
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    out.Line("<p>", XmlEscaped(paragraphs[i]), "</p>");
    // The index counts from 0, so 1 is the second paragraph. Each part has at least three, which
    // puts the block between paragraphs of the story and not at the end.
    if (i == 1) out.Line("<div class=\"ad\"><p>精选好物，限时特惠。</p><a href=\"", AltPrefix, "\">", SiteName, "</a></div>");
  }
  if (continues) out.Line("<p>", ToBeContinued, "</p>");
  out.Line("</div>");
  // Stands outside the chaptercontent element, unlike the line that announces it.
  if (continues) out.Line("<div class=\"part-nav\"><a id=\"next_part\" href=\"", AltChapterFileName(chapter, 2), "\">下一页</a></div>");
  ChapterNavigation(out, book, chapter, part);
  out.Line("</main>");
  return Foot(std::move(out));
}

// Nothing is escaped, as this is no markup: chapter 2 of book 1 keeps its '<' and '>' as they are.
// A book without chapters gives just the title, the author and an empty line.
std::string AltTxt(const Book& book) {
  PageWriter out("\n");
  out.Line("《", book.title, "》");
  out.Line("作者：", book.author);
  out.Line("");
  for (int chapter = 1; chapter <= book.chapterCount; ++chapter) {
    out.Line(AltChapterTitle(book, chapter));
    out.Line("");
    // Both parts are joined here, without the advertising or the line between them. Part 2 may be
    // asked for only where InTwoParts holds: for other chapters AltChapterParagraphs ignores the
    // part and would give the whole text a second time.
    for (int part = 1; part <= (InTwoParts(chapter) ? 2 : 1); ++part) {
      for (const std::string& paragraph : AltChapterParagraphs(book, chapter, part)) {
        out.Line("　　", paragraph);
        out.Line("");
      }
    }
  }
  return std::move(out).Utf8();
}

std::string AltNotFoundPage() {
  PageWriter out = Head("404");
  out.Line("<main class=\"missing\"><h1>404</h1><p>您要找的页面不存在。</p></main>");
  return Foot(std::move(out));
}

// location comes unescaped, the same string that goes into the redirect itself, and is escaped for
// both the link and its text.
std::string AltRedirectPage(std::string_view location) {
  PageWriter out = Head("跳转");
  out.Line("<main class=\"moved\"><p><a href=\"", XmlEscaped(location), "\">", XmlEscaped(location), "</a></p></main>");
  return Foot(std::move(out));
}

}  // namespace quillmere::demo
