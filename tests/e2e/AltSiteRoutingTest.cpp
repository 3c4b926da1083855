// The demo site's second site, under /alt/, through RenderDemoPage as the
// program serves it: which targets are pages, in which charset, how the
// chapter lists and the two-part chapters link on, and where a search with
// one hit sends the client. What the rules file reads from these pages is
// AltRulesFileTest's part.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "AltContent.h"
#include "AltPaths.h"
#include "DemoSite.h"
#include "text/AddressEncoding.h"
#include "text/Utf8.h"

namespace quillmere::demo {
namespace {

constexpr std::string_view Base = "http://127.0.0.1:18360";

DemoPage Render(std::string_view target, int extraChapters = 0) { return RenderDemoPage(target, Base, extraChapters); }

std::size_t Occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The value of the first href="..." after marker, empty without one.
std::string HrefAfter(std::string_view page, std::string_view marker) {
  const std::size_t at = page.find(marker);
  if (at == std::string_view::npos) return "";
  const std::size_t start = page.find("href=\"", at) + 6;
  return std::string(page.substr(start, page.find('"', start) - start));
}

// The links of the chapter list on a book page.
std::size_t ChapterLinks(std::string_view page) {
  const std::size_t start = page.find("<ul class=\"chapter-list\">");
  if (start == std::string_view::npos) return 0;
  return Occurrences(page.substr(start, page.find("</ul>", start) - start), "<li><a href=\"");
}

std::string SearchTarget(std::string_view words) {
  return AltSearchPath(EncodeAddressForFetch(words, [](char c) { return c == '&' || c == '+'; }));
}

const Book BookOne = *FindAltBook(1);
const Book ManyChapters = *FindAltBook(2);
const Book NoChapters = *FindAltBook(3);

std::string ChapterTarget(const Book& book, int chapter, int part = 1) {
  return AltBookPath(book.id) + AltChapterFileName(chapter, part);
}

TEST(AltSiteRouting, PagesAreUtf8WithLfLineEnds) {
  struct Case {
    std::string target;
    std::string_view contentType;
    std::string_view shows;
  };
  constexpr std::string_view Html = "text/html; charset=utf-8";
  for (const Case& c : {Case{"/alt/", Html, "历史军事"}, Case{AltListPath(1, 1), Html, "灯火&amp;书卷"},
                        Case{AltListPath(4, 1), Html, "共<em class=\"page-count\">1</em>页"},
                        Case{SearchTarget("雪"), Html, "搜索“雪”"}, Case{AltBookPath(1), Html, "章节目录"},
                        Case{AltBookPath(2) + "index_2.html", Html, "第101章"},
                        Case{ChapterTarget(BookOne, 2, 2), Html, "id=\"chaptercontent\""},
                        Case{AltTxtPath(1), "text/plain; charset=utf-8", "《灯火&书卷》"},
                        Case{"/alt/nothing/here.html", Html, "页面不存在"}}) {
    SCOPED_TRACE(c.target);
    const DemoPage page = Render(c.target);
    EXPECT_EQ(page.contentType, c.contentType);
    EXPECT_TRUE(IsUtf8(page.body));
    EXPECT_NE(page.body.find(c.shows), std::string::npos);
    EXPECT_EQ(page.body.find('\r'), std::string::npos);
    if (c.contentType == Html) {
      EXPECT_NE(page.body.find("<meta charset=\"utf-8\">"), std::string::npos);
      EXPECT_EQ(page.body.find("<table"), std::string::npos);
    }
  }
}

TEST(AltSiteRouting, UnknownTargetsGiveNotFound) {
  for (const std::string& target :
       {std::string("/alt/nope"), std::string("/alt/book/"), std::string("/alt/book/1"), std::string("/alt/book/01/"),
        std::string("/alt/book/0/"), std::string("/alt/book/138/"), std::string("/alt/book/3001/"),
        ChapterTarget(BookOne, 4), ChapterTarget(BookOne, 0), ChapterTarget(BookOne, 1, 2), ChapterTarget(BookOne, 3, 2),
        AltBookPath(1) + "2_3.html", AltBookPath(1) + "2.htm", AltBookPath(1) + "index_1.html",
        AltBookPath(1) + "index_2.html", AltBookPath(2) + "index_31.html", ChapterTarget(NoChapters, 1),
        AltListPath(1, 8), AltListPath(1, 0), AltListPath(5, 1), AltListPath(4, 2), std::string("/alt/sort/1/"),
        AltTxtPath(3), std::string("/alt/txt/1.html")}) {
    SCOPED_TRACE(target);
    const DemoPage page = Render(target);
    EXPECT_EQ(page.status, 404);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
  }
}

TEST(AltSiteLists, EveryCategoryPagedWithItsLastPage) {
  struct Case {
    int category, page;
    std::size_t items;
    int lastPage;
  };
  for (const Case& c : {Case{1, 1, 20, 7}, Case{1, 4, 20, 7}, Case{1, 7, 17, 7}, Case{2, 3, 5, 3}, Case{3, 1, 12, 1},
                        Case{4, 1, 0, 1}}) {
    SCOPED_TRACE(AltListPath(c.category, c.page));
    const DemoPage page = Render(AltListPath(c.category, c.page));
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(Occurrences(page.body, "<li class=\"book-item\">"), c.items);
    EXPECT_NE(page.body.find("<a class=\"last\" href=\"" + AltListPath(c.category, c.lastPage) + "\">末页</a>"),
              std::string::npos);
    EXPECT_EQ(page.body.find("class=\"next\"") != std::string::npos, c.page < c.lastPage);
  }
}

TEST(AltSiteBook, BookOneHasThreeChaptersAndItsEntities) {
  const DemoPage page = Render(AltBookPath(1));
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(BookOne.chapterCount, 3);
  EXPECT_EQ(ChapterLinks(page.body), 3u);
  for (const char* link : {"<li><a href=\"1.html\">", "<li><a href=\"2.html\">", "<li><a href=\"3.html\">"})
    EXPECT_NE(page.body.find(link), std::string::npos) << link;
  EXPECT_NE(page.body.find("<h1>灯火&amp;书卷</h1>"), std::string::npos);
  EXPECT_NE(page.body.find("第2章 灯下&lt;旧信&gt;"), std::string::npos);
  EXPECT_EQ(HrefAfter(page.body, "class=\"txt\""), AltTxtPath(1));
  // One page of chapters has no pager.
  EXPECT_EQ(page.body.find("list-pager"), std::string::npos);
  EXPECT_NE(Render(ChapterTarget(BookOne, 1)).body.find("陈&amp;周两家的账，&lt;明日&gt;再算"), std::string::npos);
}

TEST(AltSiteBook, ChapterListPagesLinkOnToTheLast) {
  // From the book page through every "下一页" link: 3,000 chapters, a
  // hundred a page, each once, in order.
  std::string target = AltBookPath(ManyChapters.id);
  std::vector<std::string> pages;
  std::size_t chapters = 0;
  while (!target.empty() && pages.size() <= 31) {
    SCOPED_TRACE(target);
    const DemoPage page = Render(target);
    ASSERT_EQ(page.status, 200);
    const std::size_t first = pages.size() * AltChaptersPerListPage + 1;
    EXPECT_EQ(HrefAfter(page.body, "<ul class=\"chapter-list\">"), std::to_string(first) + ".html");
    chapters += ChapterLinks(page.body);
    pages.push_back(target);
    const std::string next = HrefAfter(page.body, "<a class=\"next\" href=\"index_");
    EXPECT_EQ(next.empty(), pages.size() == 30);
    target = next.empty() ? "" : AltBookPath(ManyChapters.id) + next;
  }
  EXPECT_EQ(pages.size(), 30u);
  EXPECT_EQ(chapters, 3000u);
  EXPECT_EQ(pages[1], AltBookPath(ManyChapters.id) + "index_2.html");
  EXPECT_NE(Render(pages.back()).body.find("<a class=\"prev\" href=\"index_29.html\">上一页</a>"), std::string::npos);
  EXPECT_NE(Render(pages[1]).body.find("<a class=\"prev\" href=\"./\">上一页</a>"), std::string::npos);
}

TEST(AltSiteBook, ABookWithoutChaptersListsNone) {
  const DemoPage page = Render(AltBookPath(NoChapters.id));
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(NoChapters.chapterCount, 0);
  EXPECT_EQ(ChapterLinks(page.body), 0u);
  EXPECT_NE(page.body.find("<dd class=\"latest\"></dd>"), std::string::npos);
}

TEST(AltSiteChapter, ChapterTwoOfBookOneComesInTwoParts) {
  const std::string first = Render(ChapterTarget(BookOne, 2)).body;
  EXPECT_EQ(HrefAfter(first, "id=\"next_part\""), AltChapterFileName(2, 2));
  EXPECT_NE(first.find("<p>本章未完，请点击下一页继续阅读</p>\n</div>"), std::string::npos);
  EXPECT_EQ(HrefAfter(first, "<a class=\"next\""), AltChapterFileName(3));
  const DemoPage second = Render(ChapterTarget(BookOne, 2, 2));
  ASSERT_EQ(second.status, 200);
  EXPECT_EQ(second.body.find("next_part"), std::string::npos);
  EXPECT_EQ(second.body.find("本章未完"), std::string::npos);
  EXPECT_EQ(HrefAfter(second.body, "<a class=\"next\""), AltChapterFileName(3));
  // The two parts hold the chapter between them, each paragraph once.
  const std::vector<std::string> one = AltChapterParagraphs(BookOne, 2, 1);
  const std::vector<std::string> two = AltChapterParagraphs(BookOne, 2, 2);
  ASSERT_FALSE(one.empty());
  ASSERT_FALSE(two.empty());
  EXPECT_NE(first.find("<p>" + one.back() + "</p>"), std::string::npos);
  EXPECT_EQ(first.find("<p>" + two.front() + "</p>"), std::string::npos);
  EXPECT_NE(second.body.find("<p>" + two.front() + "</p>"), std::string::npos);
}

TEST(AltSiteChapter, EveryChapterCarriesItsAdvertising) {
  for (int chapter = 1; chapter <= BookOne.chapterCount; ++chapter) {
    for (int part = 1; part <= (InTwoParts(chapter) ? 2 : 1); ++part) {
      SCOPED_TRACE(ChapterTarget(BookOne, chapter, part));
      const std::string body = Render(ChapterTarget(BookOne, chapter, part)).body;
      const std::size_t text = body.find("<div id=\"chaptercontent\">");
      ASSERT_NE(text, std::string::npos);
      EXPECT_GT(body.find("<p>本站网址：alt.example 请收藏本站最新网址</p>"), text);
      EXPECT_GT(body.find("<div class=\"ad\">"), text);
      for (const char* link : {"上一", "目录</a>", "下一章</a>"}) EXPECT_NE(body.find(link), std::string::npos) << link;
    }
  }
}

// Every book whose title or author holds words, found here book by book
// apart from the site's own search; no words find nothing.
std::vector<int> IdsHolding(std::string_view words) {
  std::vector<int> ids;
  if (words.empty()) return ids;
  for (const AltCategory& category : AltCategories()) {
    for (int ordinal = 1; ordinal <= category.bookCount; ++ordinal) {
      const Book book = AltBookOf(category, ordinal);
      if (book.title.find(words) != std::string::npos || book.author.find(words) != std::string::npos)
        ids.push_back(book.id);
    }
  }
  return ids;
}

TEST(AltSiteSearch, OneHitRedirectsToTheBook) {
  for (const std::string& words : {BookOne.title, ManyChapters.title}) {
    SCOPED_TRACE(words);
    ASSERT_EQ(IdsHolding(words).size(), 1u);
    const DemoPage page = Render(SearchTarget(words));
    EXPECT_EQ(page.status, 302);
    EXPECT_EQ(page.location, std::string(Base) + AltBookPath(IdsHolding(words).front()));
  }
}

TEST(AltSiteSearch, TitlesAndAuthorsHoldingTheWords) {
  struct Case {
    std::string words;
    bool many;
  };
  for (const Case& c : {Case{"雪", true}, Case{AltBookOf(*FindAltCategory(2), 4).author.substr(0, 3), true},
                        Case{"没有这本书", false}, Case{"", false}}) {
    SCOPED_TRACE(c.words);
    const std::vector<int> ids = IdsHolding(c.words);
    EXPECT_EQ(ids.size() > 1, c.many);
    const DemoPage page = Render(SearchTarget(c.words));
    ASSERT_EQ(page.status, 200);
    EXPECT_TRUE(page.location.empty());
    EXPECT_EQ(Occurrences(page.body, "<div class=\"result\">"), ids.size());
    for (const int id : ids) EXPECT_NE(page.body.find("<a href=\"" + AltBookPath(id) + "\">"), std::string::npos) << id;
  }
  EXPECT_EQ(Occurrences(Render("/alt/search").body, "<div class=\"result\">"), 0u);
}

// The extra chapters of a site that went on publishing reach this site too.
TEST(AltSiteBook, AGrownSiteHasTheExtraChapters) {
  constexpr int Extra = 2;
  EXPECT_EQ(Render(ChapterTarget(BookOne, 5), Extra).status, 200);
  EXPECT_EQ(Render(ChapterTarget(BookOne, 6), Extra).status, 404);
  EXPECT_EQ(ChapterLinks(Render(AltBookPath(1), Extra).body), 5u);
  EXPECT_EQ(Render(AltBookPath(2) + "index_31.html", Extra).status, 200);
  EXPECT_EQ(Render(ChapterTarget(NoChapters, 1), Extra).status, 404);
  EXPECT_NE(Render(AltListPath(1, 1), Extra).body.find("<a class=\"book-latest\" href=\"/alt/book/1/5.html\">"),
            std::string::npos);
}

}  // namespace
}  // namespace quillmere::demo
