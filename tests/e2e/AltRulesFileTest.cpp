// The rules file shipped for the demo site's second site, tools/demo-site/
// alt.json, against that site's pages, read as the program reads them: the
// file parsed by ParseRulesFile, each page through its RulesSite (and the
// rules readers beneath it), a paged chapter list through IndexPages and a
// chapter in parts through ChapterPages. What each reader gives must be what
// the page was made from, so a change to the pages that the file no longer
// reads, or a reader that reads them wrong, fails here.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "AltContent.h"
#include "AltPaths.h"
#include "DemoSite.h"
#include "PageBuilders.h"
#include "core/AltRulesFile.h"
#include "sites/ChapterPages.h"
#include "sites/RulesPages.h"
#include "sites/RulesSite.h"
#include "text/GbkText.h"
#include "text/HtmlEntities.h"

namespace quillmere::demo {
namespace {

// Where the rules file has the site: its own port. The pages are made for
// that base, so the file is read as shipped.
const std::string Base = "http://127.0.0.1:" + std::to_string(DefaultPort);

const RulesSite& Site() {
  static const RulesSite site(quillmere::testing::ShippedAltRules());
  return site;
}

// A page of the site as the fetcher hands it over (line ends removed), with
// the address and Content-Type it came with.
class Served {
 public:
  explicit Served(const std::string& address) : address_(address) {
    EXPECT_TRUE(address.starts_with(Base)) << address;
    const DemoPage page = RenderDemoPage(std::string_view(address).substr(Base.size()), Base);
    EXPECT_EQ(page.status, 200) << address;
    text_ = AsPageText(page.body);
    contentType_ = page.contentType;
  }
  SitePage Page() const { return {address_, text_, contentType_}; }
  SitePage Rules() const { return {address_, text_, contentType_}; }
  const std::string& Text() const { return text_; }
  const std::string& ContentType() const { return contentType_; }

 private:
  std::string address_, text_, contentType_;
};

// What the program shows of text in its own bytes.
std::string Shown(std::string_view programBytes) { return DecodeHtmlEntities(GbkToUtf8(programBytes)); }

CatalogueRow Shown(const CatalogueRow& row) {
  return {Shown(row.title), Shown(row.latestChapter), Shown(row.author), Shown(row.updateTime), row.bookAddress};
}

std::vector<CatalogueRow> Shown(const std::vector<CatalogueRow>& rows) {
  std::vector<CatalogueRow> shown;
  for (const CatalogueRow& row : rows) shown.push_back(Shown(row));
  return shown;
}

// A found book's row as the site made it, shown.
CatalogueRow Expected(const Book& book) {
  return {book.title, AltLatestChapter(book), book.author, book.updateTime, Base + AltBookPath(book.id)};
}

std::vector<std::string> Lines(std::string_view text, std::string_view between) {
  std::vector<std::string> lines;
  for (std::size_t from = 0;;) {
    const std::size_t end = text.find(between, from);
    lines.emplace_back(text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
    if (end == std::string_view::npos) return lines;
    from = end + between.size();
  }
}

TEST(AltRulesFile, NamesTheSiteAndItsCategories) {
  EXPECT_EQ(Site().Key(), "alt");
  EXPECT_EQ(Site().Name(), "栖枝文学（演示）");
  EXPECT_EQ(Site().Base(), Base);
  EXPECT_EQ(Site().Rules().charset, "utf-8");
  // The chapter list is on the book page itself.
  EXPECT_FALSE(Site().Rules().book.index.Present());
  std::vector<std::string> names;
  for (const AltCategory& category : AltCategories()) {
    names.emplace_back(category.name);
    EXPECT_EQ(Site().ListAddress(category.number, 3), Base + AltListPath(category.number, 3)) << category.number;
  }
  EXPECT_EQ(Site().CategoryNames(), names);
  EXPECT_EQ(Site().ListAddress(static_cast<int>(AltCategories().size()) + 1, 1), std::nullopt);
  EXPECT_TRUE(Site().SearchOn());
}

TEST(AltRulesFile, ListPagesGiveTheirBooksAndLastPage) {
  struct Case {
    int category, page;
  };
  // A full first page, a part-filled last one, a middle one, and the one
  // empty page of a category without books.
  for (const Case& c : {Case{1, 1}, Case{1, 7}, Case{2, 2}, Case{4, 1}}) {
    SCOPED_TRACE(AltListPath(c.category, c.page));
    const AltCategory& category = *FindAltCategory(c.category);
    const Served page(*Site().ListAddress(c.category, c.page));
    std::vector<CatalogueRow> expected;
    const int first = (c.page - 1) * AltBooksPerListPage + 1;
    for (int ordinal = first; ordinal < first + AltBooksPerListPage && ordinal <= category.bookCount; ++ordinal)
      expected.push_back(Expected(AltBookOf(category, ordinal)));
    const CatalogueListing listing = Site().ReadList(page.Page());
    EXPECT_EQ(Shown(listing.rows), expected);
    EXPECT_EQ(listing.lastPage, AltLastPage(category));
  }
}

TEST(AltRulesFile, SearchResultsGiveTheirBooks) {
  const SiteSearch search = Site().SearchFor("雪");
  EXPECT_EQ(search.lacking, "");
  const std::vector<Book> books = FindAltBooksHolding("雪");
  ASSERT_GT(books.size(), 1u);
  std::vector<CatalogueRow> expected;
  for (const Book& book : books) expected.push_back(Expected(book));
  const CatalogueListing listing = Site().ReadSearchResults(Served(search.address).Page());
  EXPECT_EQ(Shown(listing.rows), expected);
  // The results come on one page, without a pager.
  EXPECT_EQ(listing.lastPage, 0);
}

TEST(AltRulesFile, BookPagesGiveTheirFacts) {
  // Book 1 has '&' in its title, book 2 a paged chapter list, book 3 no
  // chapters; 1005 is in another category.
  for (const int id : {1, 2, 3, 1005}) {
    const Book book = *FindAltBook(id);
    SCOPED_TRACE(id);
    const std::string address = Base + AltBookPath(id);
    const Served page(address);
    const SiteBookFacts facts = Site().ReadBook(page.Page());
    EXPECT_EQ(Shown(facts.title), book.title);
    EXPECT_EQ(Shown(facts.author), book.author);
    EXPECT_EQ(Shown(facts.latestChapter), AltLatestChapter(book));
    EXPECT_EQ(Shown(facts.updateTime), book.updateTime);
    EXPECT_EQ(facts.indexAddress, address);
    EXPECT_EQ(facts.txtAddress, book.hasTxt ? std::optional(Base + AltTxtPath(id)) : std::nullopt);
    const std::string intro = Shown(ReadRulesBook(Site().Rules(), page.Rules()).intro);
    for (const std::string& paragraph : Introduction(book))
      EXPECT_NE(intro.find(paragraph), std::string::npos) << paragraph;
  }
  // In the program's bytes the '&' is written as the entity, so that
  // showing it gives the '&' back.
  EXPECT_EQ(Site().ReadBook(Served(Base + AltBookPath(1)).Page()).title, Utf8ToGbk("灯火&amp;书卷"));
}

// The chapter list from the book page on, page after page, as a reader of
// the index follows it.
TEST(AltRulesFile, ChapterListsReadOnToTheLastPage) {
  for (const int id : {1, 2, 3}) {
    const Book book = *FindAltBook(id);
    SCOPED_TRACE(id);
    const std::string bookAddress = Base + AltBookPath(id);
    IndexPages pages(Site(), bookAddress);
    std::vector<std::string> asked;
    for (std::optional<std::string> next = bookAddress; next;) {
      asked.push_back(*next);
      const Served page(*next);
      next = pages.Take(page.Text(), page.ContentType());
    }
    std::vector<std::string> expectedPages{bookAddress};
    for (int list = 2; list <= AltChapterListPages(book); ++list)
      expectedPages.push_back(bookAddress + AltChapterListFileName(list));
    EXPECT_EQ(asked, expectedPages);

    std::vector<ChapterRow> expected, shown;
    for (int chapter = 1; chapter <= book.chapterCount; ++chapter)
      expected.push_back({bookAddress + AltChapterFileName(chapter), AltChapterTitle(book, chapter)});
    for (const ChapterRow& row : pages.Chapters()) shown.push_back({row.address, Shown(row.title)});
    EXPECT_EQ(shown, expected);
  }
}

// Each chapter of book 1 read part by part, as a download or the reading
// window reads it: every paragraph of every part in order, a blank line
// between them, and nothing of the advertising the rules remove.
TEST(AltRulesFile, ChaptersGiveTheirTextWithoutTheAdvertising) {
  const Book book = *FindAltBook(1);
  const std::string bookAddress = Base + AltBookPath(1);
  std::set<std::string> chapterAddresses;
  for (int chapter = 1; chapter <= book.chapterCount; ++chapter)
    chapterAddresses.insert(bookAddress + AltChapterFileName(chapter));
  ASSERT_TRUE(InTwoParts(2));

  for (int chapter = 1; chapter <= book.chapterCount; ++chapter) {
    SCOPED_TRACE(chapter);
    ChapterPages pages(Site(), bookAddress + AltChapterFileName(chapter),
                       [&](const std::string& address) { return chapterAddresses.contains(address); });
    std::vector<std::string> asked, expectedAsked, expected;
    for (std::optional<std::string> next = pages.Address(); next;) {
      asked.push_back(*next);
      const Served page(*next);
      EXPECT_EQ(Shown(ReadRulesChapterPart(Site().Rules(), page.Rules()).title), AltChapterTitle(book, chapter));
      next = pages.Take(page.Text(), page.ContentType());
    }
    for (int part = 1; part <= (InTwoParts(chapter) ? 2 : 1); ++part) {
      expectedAsked.push_back(bookAddress + AltChapterFileName(chapter, part));
      for (std::string& paragraph : AltChapterParagraphs(book, chapter, part)) {
        if (!expected.empty()) expected.emplace_back();
        expected.push_back(std::move(paragraph));
      }
    }
    EXPECT_EQ(asked, expectedAsked);
    EXPECT_TRUE(pages.HoldsText());
    const std::string text = Shown(pages.Text());
    EXPECT_EQ(Lines(text, "\r\n"), expected);
    for (const std::string_view advertising : {"本站网址", "本章未完", "精选好物"})
      EXPECT_EQ(text.find(advertising), std::string::npos) << advertising;
  }

  // Chapter 1's paragraph with '&' and '<': the '&' kept as the entity in
  // the program's bytes, the '<' as itself, both shown as written.
  ChapterPages first(Site(), bookAddress + AltChapterFileName(1));
  const Served page(first.Address());
  EXPECT_EQ(first.Take(page.Text(), page.ContentType()), std::nullopt);
  const std::string bytes = first.Text();
  EXPECT_NE(bytes.find(Utf8ToGbk("陈&amp;周两家的账，<明日>再算")), std::string::npos);
  EXPECT_NE(Shown(bytes).find("掌柜翻开账本说：“陈&周两家的账，<明日>再算。”"), std::string::npos);
}

}  // namespace
}  // namespace quillmere::demo
