#include "PageBuilders.h"

#include <algorithm>
#include <string>

#include "PageWriter.h"
#include "SitePaths.h"

namespace quillmere::demo {
namespace {

constexpr std::string_view SiteName = "鹊山书屋";
constexpr std::string_view IndentRun = "&nbsp;&nbsp;&nbsp;&nbsp;";
constexpr std::string_view LineBreak = "<br />";

// A book's page tells link previews of its book, as sites of this kind do.
void Head(PageWriter& page, std::string_view title, const Book* book = nullptr) {
  page.Line("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\">");
  page.Line("<html>");
  page.Line("<head>");
  page.Line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />");
  if (book) {
    page.Line("<meta property=\"og:novel:book_name\" content=\"", book->title, "\" />");
    page.Line("<meta property=\"og:novel:author\" content=\"", book->author, "\" />");
    page.Line("<meta property=\"og:novel:update_time\" content=\"", book->updateTime, "\" />");
    if (book->chapterCount > 0)
      page.Line("<meta property=\"og:novel:latest_chapter_name\" content=\"", LatestChapter(*book), "\" />");
  }
  page.Line("<title>", title, "</title>");
  page.Line("<style type=\"text/css\">");
  page.Line("body{font-size:14px;margin:8px 24px}a{color:#235;text-decoration:none}");
  page.Line(".grid{border-collapse:collapse}.grid th,.grid td{border:1px solid #ccd;padding:2px 4px}");
  page.Line(".odd{background:#fff}.even{background:#f4f6fa}.ccss{width:25%}.vcss{font-weight:bold;background:#eef}");
  page.Line("#centercont{font-size:16px;line-height:1.8}");
  page.Line("</style>");
  page.Line("</head>");
  page.Line("<body>");
}

void SiteHeader(PageWriter& page, std::string_view siteBase) {
  page.Line("<div id=\"header\"><h2><a href=\"", siteBase, "/\">", SiteName, "</a></h2></div>");
  page.Line("<div id=\"nav\">");
  for (const Category& category : Categories())
    page.Line("  <a href=\"", siteBase, ListPath(category, 1), "\">", category.name, "</a>");
  page.Line("</div>");
}

void Foot(PageWriter& page) {
  page.Line("<div id=\"footer\">", SiteName, " 演示站点，所有书籍均由程序随机生成。</div>");
  page.Line("</body>");
  page.Line("</html>");
}

std::string_view CategoryName(const Book& book) {
  const Category* category = FindCategory(book.category);
  return category != nullptr ? category->name : std::string_view();
}

std::string BookAddress(std::string_view siteBase, const Book& book) {
  return std::string(siteBase) + BookPath(book.id);
}

std::string IndexAddress(std::string_view siteBase, const Book& book) {
  return std::string(siteBase) + IndexPath(book.id);
}

// The latest-chapter link of a list row: the chapter itself, or the index
// while the book has none.
std::string LatestAddress(std::string_view siteBase, const Book& book) {
  if (book.chapterCount == 0) return IndexAddress(siteBase, book);
  return std::string(siteBase) + BookDirectory(book.id) + ChapterFileName(book.chapterCount);
}

// pagePrefix: a list address without its page number, which the pager's
// links end in.
void Pager(PageWriter& page, std::string_view pagePrefix, int current, int lastPage) {
  auto address = [&](int number) { return std::string(pagePrefix) + std::to_string(number); };
  page.Line("<div class=\"pages\"><div class=\"pagelink\" id=\"pagelink\">");
  page.Line("<em id=\"pagestats\">", current, "/", lastPage, "</em>");
  page.Line("<a href=\"", address(1), "\" class=\"first\">1</a>");
  if (current > 1) page.Line("<a href=\"", address(current - 1), "\" class=\"prev\">&lt;</a>");
  for (int number = std::max(1, current - 4); number <= std::min(lastPage, current + 4); ++number) {
    if (number == current)
      page.Line("<strong>", number, "</strong>");
    else
      page.Line("<a href=\"", address(number), "\">", number, "</a>");
  }
  if (current < lastPage) page.Line("<a href=\"", address(current + 1), "\" class=\"next\">&gt;</a>");
  page.Line("<a href=\"", address(lastPage), "\" class=\"last\">", lastPage, "</a>");
  page.Line("<kbd><input name=\"page\" type=\"text\" size=\"4\" maxlength=\"6\" onkeydown=\"if(event.keyCode==13){window.location='",
            pagePrefix, "'+this.value;return false;}\" /></kbd>");
  page.Line("</div></div>");
}

// The book table of a list page, headed by caption, one row per book.
void BookTable(PageWriter& out, std::string_view siteBase, std::string_view caption, std::span<const Book> books) {
  out.Line("<table class=\"grid\" width=\"100%\" align=\"center\">");
  out.Line("<caption>", caption, "</caption>");
  out.Line("<tr align=\"center\">");
  out.Line("  <th width=\"22%\">文章名称</th>");
  out.Line("  <th width=\"36%\">最新章节</th>");
  out.Line("  <th width=\"14%\">作者</th>");
  out.Line("  <th width=\"8%\">字数</th>");
  out.Line("  <th width=\"10%\">更新</th>");
  out.Line("  <th width=\"6%\">状态</th>");
  out.Line("</tr>");
  for (const Book& book : books) {
    out.Line("<tr>");
    out.Line("  <td class=\"odd\"><a href=\"", BookAddress(siteBase, book), "\">", book.title, "</a></td>");
    out.Line("  <td class=\"even\"><a href=\"", LatestAddress(siteBase, book), "\" target=\"_blank\">",
             LatestChapter(book), "</a></td>");
    out.Line("  <td class=\"odd\">", book.author, "</td>");
    out.Line("  <td class=\"even\">", WordsInThousands(book), "K</td>");
    out.Line("  <td class=\"odd\" align=\"center\">", book.updateTime, "</td>");
    out.Line("  <td class=\"even\" align=\"center\">", book.finished ? "完成" : "连载", "</td>");
    out.Line("</tr>");
  }
  out.Line("</table>");
}

// Chapter titles carry the two entities the site writes; the TXT file holds
// plain text.
std::string PlainTitle(std::string_view title) {
  std::string out;
  for (std::size_t i = 0; i < title.size();) {
    if (title.substr(i).starts_with("&nbsp;")) {
      out += ' ';
      i += 6;
    } else if (title.substr(i).starts_with("&amp;")) {
      out += '&';
      i += 5;
    } else {
      out += title[i++];
    }
  }
  return out;
}

}  // namespace

std::string CataloguePage(std::string_view siteBase, const Category& category, int page, int lastPage,
                          std::span<const Book> books) {
  PageWriter out;
  Head(out, std::string(category.name) + " - 文章列表 - " + std::string(SiteName));
  SiteHeader(out, siteBase);
  out.Line("<div id=\"content\">");
  BookTable(out, siteBase, category.name, books);
  const std::string firstPage = ListPath(category, 1);
  Pager(out, std::string(siteBase) + firstPage.substr(0, firstPage.size() - 1), page, lastPage);
  out.Line("</div>");
  Foot(out);
  return out.Gbk();
}

std::string SearchResultsPage(std::string_view siteBase, std::string_view words, std::string_view pagePrefix, int page,
                              int lastPage, std::span<const Book> books) {
  PageWriter out;
  Head(out, "搜索结果 - " + std::string(SiteName));
  SiteHeader(out, siteBase);
  out.Line("<div id=\"content\">");
  BookTable(out, siteBase, "搜索“" + std::string(words) + "”的结果", books);
  if (lastPage > 1) Pager(out, pagePrefix, page, lastPage);
  if (lastPage == 0) out.Line("<div class=\"notice\">没有找到与“", words, "”相关的书。</div>");
  out.Line("</div>");
  Foot(out);
  return out.Gbk();
}

std::string BookPage(std::string_view siteBase, const Book& book, const std::vector<std::string>& introduction) {
  const std::string id = std::to_string(book.id);
  const std::string index = IndexAddress(siteBase, book);
  PageWriter out;
  Head(out, book.title + " - " + std::string(SiteName), &book);
  SiteHeader(out, siteBase);
  if (const Category* category = FindCategory(book.category))
    out.Line("<div id=\"crumb\"><a href=\"", siteBase, "/\">", SiteName, "</a> &gt; <a href=\"", siteBase,
             ListPath(*category, 1), "\">", category->name, "</a> &gt; ", book.title, "</div>");
  out.Line("<div id=\"bookinfo\">");
  out.Line("<h1>", book.title, "</h1>");
  out.Line("<table class=\"grid\">");
  out.Line("<tr><td>作者：", book.author, "</td><td>类别：", CategoryName(book), "</td><td>状态：",
           book.finished ? "完成" : "连载", "</td></tr>");
  out.Line("<tr><td>字数：", WordsInThousands(book), "K</td><td>更新：", book.updateTime, "</td><td>章节：",
           book.chapterCount, "</td></tr>");
  out.Line("</table>");
  out.Line("<div id=\"intro\">");
  for (const std::string& paragraph : introduction) out.Line(IndentRun, paragraph, LineBreak);
  out.Line("</div>");
  // The reader takes the chapter index from the first list-item link and
  // the TXT download from the fourth button link, the one labelled so.
  out.Line("<div id=\"buttons\"><ul>");
  out.Line("<li><a class=\"btnlink\" href=\"", index, "\">点击阅读</a></li>");
  out.Line("<li><a class=\"btnlink\" href=\"", siteBase, "/modules/article/addbookcase.php?bid=", id, "\">加入书架</a></li>");
  out.Line("<li><a class=\"btnlink\" href=\"", siteBase, "/modules/article/uservote.php?id=", id, "\">推荐本书</a></li>");
  if (book.hasTxt) out.Line("<li><a class=\"btnlink\" href=\"", siteBase, TxtPath(book.id), "\">TXT全文下载</a></li>");
  out.Line("<li><a class=\"btnlink\" href=\"", siteBase, "/modules/article/reportbook.php?id=", id, "\">错误举报</a></li>");
  out.Line("</ul></div>");
  if (book.chapterCount > 0)
    out.Line("<div id=\"latest\">最新章节：<a href=\"", LatestAddress(siteBase, book), "\">", LatestChapter(book),
             "</a></div>");
  else
    out.Line("<div id=\"latest\">本书尚未发布章节。</div>");
  out.Line("</div>");
  Foot(out);
  return out.Gbk();
}

std::string ChapterIndexPage(std::string_view siteBase, const Book& book) {
  PageWriter out;
  Head(out, book.title + " 最新章节列表 - " + std::string(SiteName));
  SiteHeader(out, siteBase);
  out.Line("<div id=\"title\"><h1>", book.title, "</h1><span>作者：", book.author, "</span></div>");
  out.Line("<div id=\"links\"><a href=\"", BookAddress(siteBase, book), "\">返回书页</a></div>");
  out.Line("<table class=\"grid\" cellspacing=\"1\" cellpadding=\"0\" id=\"at\">");
  // Four chapters a row; a volume's last row is filled up with empty cells.
  for (const Volume& volume : Volumes(book)) {
    out.Line("<tr><td class=\"vcss\" colspan=\"4\">", volume.title, "</td></tr>");
    for (int first = volume.first; first <= volume.last; first += 4) {
      out.Line("<tr>");
      for (int chapter = first; chapter < first + 4; ++chapter) {
        if (chapter <= volume.last)
          out.Line("<td class=\"ccss\"><a href=\"", ChapterFileName(chapter), "\">", ChapterTitle(book, chapter),
                   "</a></td>");
        else
          out.Line("<td class=\"ccss\">&nbsp;</td>");
      }
      out.Line("</tr>");
    }
  }
  out.Line("</table>");
  Foot(out);
  return out.Gbk();
}

std::string ChapterPage(std::string_view siteBase, const Book& book, int chapter,
                        const std::vector<std::string>& paragraphs) {
  const std::string title = ChapterTitle(book, chapter);
  const std::string previous = chapter > 1 ? ChapterFileName(chapter - 1) : std::string(IndexFileName);
  const std::string next = chapter < book.chapterCount ? ChapterFileName(chapter + 1) : std::string(IndexFileName);
  PageWriter out;
  Head(out, title + " - " + book.title + " - " + std::string(SiteName));
  SiteHeader(out, siteBase);
  out.Line("<div id=\"title\">", title, "</div>");
  const auto links = [&] {
    out.Line("<div class=\"footlink\"><a href=\"", previous, "\">上一章</a> | <a href=\"", IndexFileName,
             "\">返回目录</a> | <a href=\"", BookAddress(siteBase, book), "\">返回书页</a> | <a href=\"", next,
             "\">下一章</a></div>");
  };
  links();
  // The text block starts right after the tag; every paragraph opens with an
  // indent run and paragraphs are parted by an empty line.
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    const std::string_view open = i == 0 ? "<div id=\"centercont\">" : "";
    if (i + 1 < paragraphs.size()) {
      out.Line(open, IndentRun, paragraphs[i], LineBreak);
      out.Line(LineBreak);
    } else {
      out.Line(open, IndentRun, paragraphs[i], "</div>");
    }
  }
  if (paragraphs.empty()) out.Line("<div id=\"centercont\"></div>");
  links();
  Foot(out);
  return out.Gbk();
}

std::string TxtDownload(const Book& book) {
  PageWriter out;
  out.Line("《", PlainTitle(book.title), "》");
  out.Line("作者：", book.author);
  out.Line("");
  for (const Volume& volume : Volumes(book)) {
    out.Line(volume.title);
    out.Line("");
    for (int chapter = volume.first; chapter <= volume.last; ++chapter) {
      out.Line(PlainTitle(ChapterTitle(book, chapter)));
      out.Line("");
      for (const std::string& paragraph : ChapterParagraphs(book, chapter)) {
        out.Line("　　", paragraph);
        out.Line("");
      }
    }
  }
  return out.Gbk();
}

std::string AdPage(std::string_view name) {
  const bool shop = name.starts_with("taobao");
  const bool home = name == "index.html";
  PageWriter out;
  out.Line("<!DOCTYPE html>");
  out.Line("<html>");
  out.Line("<head>");
  out.Line("<meta charset=gbk>");
  out.Line("<title>", SiteName, " 广告 ", name, "</title>");
  out.Line("<style>body{margin:0;font:12px sans-serif;background:", shop ? "#fff3e6" : "#eef6ff",
           "}div{margin:2px;padding:4px;border:1px dashed #c96}</style>");
  out.Line("</head>");
  out.Line("<body>");
  if (home)
    out.Line("<div><b>本站推荐</b><br />好书连载，每日更新。<br />热门：", BookOf(Categories()[0], 1).title, "</div>");
  else if (shop)
    out.Line("<div><b>精选好物</b> 限时特惠，", name, "</div>");
  else
    out.Line("<div><b>广告位招租</b> 联系站长，", name, "</div>");
  out.Line("</body>");
  out.Line("</html>");
  return out.Gbk();
}

std::string HomePage(std::string_view siteBase) {
  PageWriter out;
  Head(out, SiteName);
  SiteHeader(out, siteBase);
  out.Line("<ul>");
  for (const Category& category : Categories())
    out.Line("<li><a href=\"", siteBase, ListPath(category, 1), "\">", category.name, "</a>（", category.bookCount,
             " 本，", LastPage(category), " 页）</li>");
  out.Line("</ul>");
  Foot(out);
  return out.Gbk();
}

std::string NotFoundPage() {
  PageWriter out;
  Head(out, "404 Not Found");
  out.Line("<h1>404 Not Found</h1>");
  out.Line("<p>您要找的页面不存在。</p>");
  Foot(out);
  return out.Gbk();
}

std::string MakeCataloguePage(std::string_view siteBase, int rows, int lastPage) {
  const Category& category = Categories()[0];
  std::vector<Book> books;
  books.reserve(static_cast<std::size_t>(std::max(rows, 0)));
  for (int ordinal = 1; ordinal <= rows; ++ordinal) books.push_back(BookOf(category, ordinal));
  return CataloguePage(siteBase, category, 1, lastPage, books);
}

std::string MakeBookPage(std::string_view siteBase, std::size_t introBytes) {
  const Book book = SizedBook(3000);
  return BookPage(siteBase, book, ProseOfSize(book.seed, introBytes, IndentRun.size() + LineBreak.size() + 2));
}

std::string MakeChapterIndexPage(std::string_view siteBase, int chapters) {
  return ChapterIndexPage(siteBase, SizedBook(chapters));
}

std::string MakeChapterPage(std::string_view siteBase, std::size_t approxBytes) {
  const Book book = SizedBook(1);
  // What the rest of the page takes, measured rather than guessed; each
  // paragraph brings its indent run and two line breaks.
  const std::size_t frame = ChapterPage(siteBase, book, 1, {}).size();
  const std::size_t markup = IndentRun.size() + 2 * (LineBreak.size() + 2);
  return ChapterPage(siteBase, book, 1, ProseOfSize(book.seed, approxBytes > frame ? approxBytes - frame : 0, markup));
}

std::string AsPageText(std::string_view page) {
  std::string text;
  text.reserve(page.size());
  for (const char byte : page)
    if (byte != '\r' && byte != '\n') text += byte;
  return text;
}

}  // namespace quillmere::demo
