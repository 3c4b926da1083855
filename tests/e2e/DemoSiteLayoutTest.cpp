// The demo site's pages read back through the reader's own scrapers: what a
// page was made from is exactly what the reader gets out of it. No server
// here; the pages come straight from RenderDemoPage, with their line ends
// removed as the fetcher removes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "DemoSite.h"
#include "PageBuilders.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "pages/CataloguePage.h"
#include "pages/BookPage.h"
#include "pages/ChapterText.h"
#include "text/GbkText.h"
#include "site/SiteAddress.h"

namespace quillmere::demo {
namespace {

// Not the default base: absolute links must follow the base the site is
// served at.
constexpr std::string_view Base = "http://127.0.0.1:18360";

std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8); }

DemoPage Render(std::string_view target) { return RenderDemoPage(target, Base); }

// The page text the reader would parse.
std::string PageText(std::string_view target) {
  const DemoPage page = Render(target);
  EXPECT_EQ(page.status, 200) << target;
  return AsPageText(page.body);
}

std::string Absolute(std::string_view path) { return std::string(Base) + std::string(path); }

CatalogueRow ExpectedRow(const Book& book) {
  return {Gbk(book.title), Gbk(LatestChapter(book)), Gbk(book.author), Gbk(book.updateTime), Absolute(BookPath(book.id))};
}

std::vector<CatalogueRow> ExpectedRows(const Category& category, int page) {
  std::vector<CatalogueRow> rows;
  const int first = (page - 1) * RowsPerPage + 1;
  for (int ordinal = first; ordinal < first + RowsPerPage && ordinal <= category.bookCount; ++ordinal)
    rows.push_back(ExpectedRow(BookOf(category, ordinal)));
  return rows;
}

std::vector<ChapterRow> ExpectedChapters(const Book& book) {
  std::vector<ChapterRow> rows;
  for (int chapter = 1; chapter <= book.chapterCount; ++chapter)
    rows.push_back({Absolute(BookDirectory(book.id) + ChapterFileName(chapter)), Gbk(ChapterTitle(book, chapter))});
  return rows;
}

std::string ExpectedText(const std::vector<std::string>& paragraphs) {
  std::string text;
  for (const std::string& paragraph : paragraphs) text.append(text.empty() ? "" : "\r\n\r\n").append(Gbk(paragraph));
  return text;
}

// The reader's list address for a category, as a target of this site.
std::string ListTarget(int category, int page) {
  constexpr std::string_view Site = "http://novels.example";
  return ListAddress(Site, category, page).value().substr(Site.size());
}

TEST(DemoSiteCatalogue, EveryCategoryOfTheReaderListsItsBooks) {
  // The reader's category table and the site's are written apart; every
  // button must reach its own category, and the first, a middle and the last
  // page must read back row for row.
  for (int number = 1; number <= CategoryCount; ++number) {
    const Category& category = *FindCategory(number);
    const int lastPage = LastPage(category);
    for (const int page : {1, (lastPage + 1) / 2, lastPage}) {
      SCOPED_TRACE("category " + std::to_string(number) + " page " + std::to_string(page));
      const CatalogueListing listing = ParseCataloguePage(PageText(ListTarget(number, page)));
      EXPECT_EQ(listing.lastPage, lastPage);
      EXPECT_EQ(listing.rows, ExpectedRows(category, page));
    }
  }
}

TEST(DemoSiteCatalogue, SizesOfTheCategories) {
  EXPECT_EQ(LastPage(*FindCategory(1)), 512);
  EXPECT_EQ(ParseCataloguePage(PageText(ListTarget(1, 512))).rows.size(), 17u);
  EXPECT_EQ(ParseCataloguePage(PageText(ListTarget(8, 1))).rows.size(), 30u);   // one full page
  EXPECT_EQ(ParseCataloguePage(PageText(ListTarget(9, 1))).rows.size(), 7u);    // one short page
  EXPECT_TRUE(ListTarget(10, 1).ends_with("articlelist.php?class=&page=1"));
}

TEST(DemoSiteCatalogue, PagesOutsideTheRangeStillGiveTheLastPage) {
  struct Case {
    std::string_view query;
    std::size_t rows;
  };
  for (const Case& c : {Case{"class=1&page=513", 0}, Case{"class=1&page=0", 30}, Case{"class=1&page=-1", 30},
                        Case{"class=1", 30}, Case{"page=2&class=1", 30}, Case{"class=1&page=abc", 30}}) {
    SCOPED_TRACE(c.query);
    const CatalogueListing listing = ParseCataloguePage(PageText("/modules/article/articlelist.php?" + std::string(c.query)));
    EXPECT_EQ(listing.lastPage, 512);
    EXPECT_EQ(listing.rows.size(), c.rows);
  }
}

// The first page of category 1 gathers the books a reader has to cope with.
TEST(DemoSiteCatalogue, AwkwardBooksAsTheReaderSeesThem) {
  const std::vector<CatalogueRow> rows = ParseCataloguePage(PageText(ListTarget(1, 1))).rows;
  ASSERT_GE(rows.size(), 6u);
  const auto row = [&](Awkward book) { return rows[static_cast<std::size_t>(book) - 1]; };
  EXPECT_GE(row(Awkward::LongTitle).title.size(), 60u);  // 30 characters and more
  EXPECT_EQ(row(Awkward::BlankLed).title[0], ' ');
  EXPECT_EQ(row(Awkward::BlankLed).latestChapter[0], ' ');
  const std::string entityLatest = row(Awkward::EntityTitles).latestChapter;
  EXPECT_TRUE(entityLatest.find("&nbsp;") != std::string::npos || entityLatest.find("&amp;") != std::string::npos)
      << entityLatest;
  EXPECT_EQ(row(Awkward::NoChapters).latestChapter, "");
  EXPECT_NE(row(Awkward::NoChapters).author, "");
}

TEST(DemoSiteBook, BookPagesGiveTheirIndexAndTxtAddresses) {
  std::vector<Book> books;
  for (int ordinal = 1; ordinal <= RowsPerPage; ++ordinal) books.push_back(BookOf(*FindCategory(1), ordinal));
  for (const Category& category : Categories()) books.push_back(BookOf(category, category.bookCount));
  for (const Book& book : books) {
    SCOPED_TRACE(book.id);
    const std::string page = PageText(BookPath(book.id));
    EXPECT_EQ(FindIndexAddress(page), Absolute(IndexPath(book.id)));
    const std::optional<std::string> txt = book.hasTxt ? std::optional(Absolute(TxtPath(book.id))) : std::nullopt;
    EXPECT_EQ(FindTxtAddress(page), txt);
  }
  EXPECT_FALSE(BookOf(*FindCategory(1), static_cast<int>(Awkward::NoTxt)).hasTxt);
}

TEST(DemoSiteBook, ChapterIndexesListEveryChapterOnce) {
  // Volumes end in part-filled rows whose empty cells hold no link; the
  // reader must pass over them.
  for (const Awkward awkward : {Awkward::ManyChapters, Awkward::BlankLed, Awkward::EntityTitles, Awkward::NoChapters}) {
    const Book book = BookOf(*FindCategory(1), static_cast<int>(awkward));
    SCOPED_TRACE(book.id);
    const std::string indexAddress = FindIndexAddress(PageText(BookPath(book.id)));
    const std::vector<ChapterRow> chapters = ParseChapterIndex(indexAddress, PageText(IndexPath(book.id)));
    EXPECT_EQ(chapters.size(), static_cast<std::size_t>(book.chapterCount));
    EXPECT_EQ(chapters, ExpectedChapters(book));
  }
  EXPECT_EQ(BookOf(*FindCategory(1), static_cast<int>(Awkward::ManyChapters)).chapterCount, 3000);
}

// A site that has gone on publishing: every book with chapters has the extra
// ones at the end of its index, in its list row and on its chapter pages,
// and every earlier chapter keeps its address and title.
TEST(DemoSiteBook, AGrownSiteHasTheExtraChaptersAtTheEnd) {
  constexpr int Extra = 2;
  for (const Awkward awkward : {Awkward::ManyChapters, Awkward::EntityTitles, Awkward::NoChapters}) {
    const Book book = BookOf(*FindCategory(1), static_cast<int>(awkward));
    SCOPED_TRACE(book.id);
    Book grown = book;
    if (grown.chapterCount > 0) grown.chapterCount += Extra;
    const DemoPage index = RenderDemoPage(IndexPath(book.id), Base, Extra);
    const std::vector<ChapterRow> chapters = ParseChapterIndex(Absolute(IndexPath(book.id)), AsPageText(index.body));
    EXPECT_EQ(chapters, ExpectedChapters(grown));
    const std::vector<ChapterRow> before = ExpectedChapters(book);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), chapters.begin()));
    const CatalogueListing list = ParseCataloguePage(AsPageText(RenderDemoPage(ListTarget(1, 1), Base, Extra).body));
    EXPECT_EQ(list.rows.at(static_cast<std::size_t>(awkward) - 1), ExpectedRow(grown));
    const int last = grown.chapterCount;
    EXPECT_EQ(RenderDemoPage(BookDirectory(book.id) + ChapterFileName(last + 1), Base, Extra).status, 404);
    if (last > 0) EXPECT_EQ(RenderDemoPage(BookDirectory(book.id) + ChapterFileName(last), Base, Extra).status, 200);
  }
}

TEST(DemoSiteBook, ChapterTitlesKeepTheirEntities) {
  const Book book = BookOf(*FindCategory(1), static_cast<int>(Awkward::EntityTitles));
  const std::vector<ChapterRow> chapters = ParseChapterIndex(Absolute(IndexPath(book.id)), PageText(IndexPath(book.id)));
  const auto withEntity = std::count_if(chapters.begin(), chapters.end(), [](const ChapterRow& row) {
    return row.title.find("&nbsp;") != std::string::npos || row.title.find("&amp;") != std::string::npos;
  });
  EXPECT_EQ(withEntity, book.chapterCount / 2);
}

TEST(DemoSiteChapter, TextComesOutParagraphByParagraph) {
  const Book many = BookOf(*FindCategory(1), static_cast<int>(Awkward::ManyChapters));
  const Book entity = BookOf(*FindCategory(1), static_cast<int>(Awkward::EntityTitles));
  const Book last = BookOf(*FindCategory(10), FindCategory(10)->bookCount);
  struct Case {
    Book book;
    int chapter;
  };
  for (const Case& c : {Case{many, 1}, Case{many, 1500}, Case{many, 3000}, Case{entity, 2}, Case{last, last.chapterCount}}) {
    SCOPED_TRACE(std::to_string(c.book.id) + " chapter " + std::to_string(c.chapter));
    // Through the address the index gives, as the reader goes.
    const std::string address = Absolute(BookDirectory(c.book.id) + ChapterFileName(c.chapter));
    const std::string text = ExtractChapterText(PageText(address.substr(Base.size())));
    EXPECT_EQ(text, ExpectedText(ChapterParagraphs(c.book, c.chapter)));
    EXPECT_EQ(text.find("<br"), std::string::npos);
    EXPECT_EQ(text.find("&nbsp;"), std::string::npos);
  }
}

TEST(DemoSiteTxt, WholeBookAsPlainText) {
  const Book book = BookOf(*FindCategory(1), static_cast<int>(Awkward::EntityTitles));
  const DemoPage txt = Render(TxtPath(book.id));
  ASSERT_EQ(txt.status, 200);
  EXPECT_EQ(txt.contentType, "text/plain; charset=gbk");
  EXPECT_TRUE(txt.body.starts_with(Gbk("《" + book.title + "》\r\n作者：" + book.author + "\r\n")));
  EXPECT_NE(txt.body.find(Gbk(ChapterParagraphs(book, book.chapterCount).back())), std::string::npos);
  EXPECT_NE(txt.body.find(Gbk("第2章 ")), std::string::npos);
  EXPECT_EQ(txt.body.find("&nbsp;"), std::string::npos);
  EXPECT_EQ(txt.body.find("&amp;"), std::string::npos);
}

TEST(DemoSiteAds, TheSevenAdPagesAreSmallGbkPages) {
  for (const char* name : {"index.html", "guge.html", "guge1.html", "guge2.html", "guge3.html", "taobao1.html", "taobao2.html"}) {
    SCOPED_TRACE(name);
    const DemoPage page = Render("/rjgg/" + std::string(name));
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=gbk");
    EXPECT_NE(page.body.find("<meta charset=gbk>"), std::string::npos);
    EXPECT_LT(page.body.size(), 2000u);
  }
}

TEST(DemoSiteRouting, UnknownTargetsGiveNotFound) {
  for (const char* target : {"/nope", "/rjgg/", "/rjgg/other.html", "/book/", "/book/100001.htm", "/book/0100001.html",
                             "/book/100000.html", "/book/115348.html", "/book/1100001.html", "/book/-5.html",
                             "/html/101/100001/index.html", "/html/100/100001/", "/html/100/100001/3001.html",
                             "/html/100/100001/0.html", "/html/100/100001/1.htm", "/html//index.html",
                             "/modules/article/articlelist.php?class=8&page=1",
                             "/modules/article/articlelist.php?class=01&page=1",
                             "/modules/article/txtarticle.php?id=100005", "/modules/article/txtarticle.php"}) {
    SCOPED_TRACE(target);
    const DemoPage page = Render(target);
    EXPECT_EQ(page.status, 404);
    EXPECT_EQ(page.contentType, "text/html; charset=gbk");
    EXPECT_FALSE(page.body.empty());
  }
}

TEST(DemoSiteRouting, PagesAreGbkWithCrLfLineEnds) {
  const Book book = BookOf(*FindCategory(1), static_cast<int>(Awkward::ManyChapters));
  struct Case {
    std::string target;
    std::string_view shows;  // UTF-8 text the decoded page must hold
  };
  for (const Case& c : {Case{"/", "玄幻魔法"}, Case{ListTarget(10, 1), "完  结  小  说"},
                        Case{BookPath(book.id), "TXT全文下载"}, Case{IndexPath(book.id), "第3000章"},
                        Case{BookDirectory(book.id) + ChapterFileName(7), "第7章"}, Case{TxtPath(book.id), "作者："},
                        Case{"/rjgg/guge2.html", "广告"}, Case{"/no/such/page", "页面不存在"}}) {
    SCOPED_TRACE(c.target);
    const std::string body = Render(c.target).body;
    const std::string decoded = GbkToUtf8(body);
    EXPECT_NE(decoded.find(c.shows), std::string::npos);
    EXPECT_EQ(decoded.find("\xEF\xBF\xBD"), std::string::npos) << "bytes that are not GBK";
    EXPECT_EQ(Utf8ToGbk(decoded), body);
    // Every line end is CR LF: no lone CR, no lone LF.
    std::ptrdiff_t lineEnds = 0;
    for (std::size_t at = body.find("\r\n"); at != std::string::npos; at = body.find("\r\n", at + 2)) ++lineEnds;
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), lineEnds);
    EXPECT_EQ(std::count(body.begin(), body.end(), '\r'), lineEnds);
    EXPECT_TRUE(body.ends_with("\r\n"));
  }
}

TEST(DemoSiteBuilders, PagesOfAnySizeReadBack) {
  for (const int rows : {0, 30, 300, 3000}) {
    const CatalogueListing listing = ParseCataloguePage(AsPageText(MakeCataloguePage(Base, rows, 77)));
    EXPECT_EQ(listing.lastPage, 77);
    ASSERT_EQ(listing.rows.size(), static_cast<std::size_t>(rows));
    if (rows > 0) {
      EXPECT_EQ(listing.rows.back(), ExpectedRow(BookOf(*FindCategory(1), rows)));
    }
  }
  for (const int chapters : {1, 3000, 30000}) {
    const std::vector<ChapterRow> rows =
        ParseChapterIndex(Absolute(IndexPath(SizedBook(chapters).id)), AsPageText(MakeChapterIndexPage(Base, chapters)));
    EXPECT_EQ(rows, ExpectedChapters(SizedBook(chapters)));
  }
  for (const std::size_t bytes : {std::size_t{10} << 10, std::size_t{1} << 20}) {
    const std::string page = MakeChapterPage(Base, bytes);
    EXPECT_NEAR(static_cast<double>(page.size()), static_cast<double>(bytes), bytes * 0.05);
    EXPECT_GT(ExtractChapterText(AsPageText(page)).size(), bytes / 2);
  }
  const std::string bookPage = AsPageText(MakeBookPage(Base, 64 << 10));
  EXPECT_GT(bookPage.size(), std::size_t{64} << 10);
  EXPECT_EQ(FindIndexAddress(bookPage), Absolute(IndexPath(SizedBook(3000).id)));
  EXPECT_EQ(FindTxtAddress(bookPage), Absolute(TxtPath(SizedBook(3000).id)));
}

}  // namespace
}  // namespace quillmere::demo
