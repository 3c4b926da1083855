// A chapter joined from the pages it runs over, and an index read across
// its pages, through a small site described by a rules file: where the
// following of a site's links stops, and what is joined of what was read.
#include "sites/ChapterPages.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "DemoSite.h"
#include "PageBuilders.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "pages/ChapterText.h"
#include "sites/BuiltInSite.h"
#include "sites/RulesPages.h"
#include "sites/RulesSite.h"

namespace quillmere {
namespace {

const std::string Base = "http://parts.example";
// Book 7's chapters 1 and 2; chapter 1's further parts are 1_2.html on.
const std::string Chapter1 = Base + "/7/1.html";
const std::string Chapter2 = Base + "/7/2.html";
std::string Part(int part) { return Base + "/7/1_" + std::to_string(part) + ".html"; }

RulesSite PartsSite() {
  auto parsed = ParseRulesFile("parts.json", R"({"name": "分页站", "base": "http://parts.example",
      "index": {"item": "//ul/li/a", "chapter": "@href", "next": "//a[@id='more']/@href"},
      "chapter": {"text": "//div[@id='text']", "next": "//a[@id='on']/@href"}})");
  if (const auto* error = std::get_if<RulesFileError>(&parsed)) ADD_FAILURE() << RulesFileErrorText(*error);
  return RulesSite(std::get_if<SiteRules>(&parsed) ? std::get<SiteRules>(std::move(parsed)) : SiteRules{});
}

// A page of a chapter holding text (none: no text element at all) and
// linking on to next (relative to the page, as these sites link).
std::string ChapterPage(const std::optional<std::string>& text, const std::string& next = {}) {
  std::string page = "<html><body><h1>第一章</h1>";
  if (text) page += "<div id=\"text\"><p>" + *text + "</p></div>";
  if (!next.empty()) page += "<a id=\"on\" href=\"" + next.substr(next.rfind('/') + 1) + "\">下一页</a>";
  return page + "</body></html>";
}

using Pages = std::map<std::string, std::string>;

// Takes the page of every address the reader asks for, as a fetcher
// would; what it asked for, in order. A reader that never stops is cut
// off long after it should have.
template <class Reader>
std::vector<std::string> ReadAll(Reader& reader, const Pages& pages, std::string first) {
  std::vector<std::string> asked;
  for (std::optional<std::string> next = std::move(first); next && asked.size() < 1000;) {
    asked.push_back(*next);
    const auto page = pages.find(*next);
    next = reader.Take(page == pages.end() ? std::string() : page->second, "text/html; charset=utf-8");
  }
  return asked;
}

// What a chapter's parts joined say, paragraph by paragraph.
std::vector<std::string> Paragraphs(const std::string& joined) {
  std::vector<std::string> paragraphs;
  for (std::size_t from = 0; from < joined.size();) {
    std::size_t end = joined.find("\r\n", from);
    if (end == std::string::npos) end = joined.size();
    if (end > from) paragraphs.push_back(joined.substr(from, end - from));
    from = end + 2;
  }
  return paragraphs;
}

TEST(ChapterPagesTest, FollowsThePartsUntilTheSiteLinksNowhereNew) {
  Pages endlessParts;
  std::vector<std::string> endlessPartsAsked, endlessPartsText;
  for (int part = 1; part <= MostChapterParts + 5; ++part) {
    const std::string address = part == 1 ? Chapter1 : Part(part);
    endlessParts[address] = ChapterPage("p" + std::to_string(part), Part(part + 1));
    if (part > MostChapterParts) continue;
    endlessPartsAsked.push_back(address);
    endlessPartsText.push_back("p" + std::to_string(part));
  }
  const struct {
    const char* name;
    Pages pages;
    std::vector<std::string> asked, text;
  } table[] = {
      {"OnePage", {{Chapter1, ChapterPage("one")}}, {Chapter1}, {"one"}},
      {"PartsJoinedInOrder",
       {{Chapter1, ChapterPage("a", Part(2))}, {Part(2), ChapterPage("b", Part(3))}, {Part(3), ChapterPage("c")}},
       {Chapter1, Part(2), Part(3)},
       {"a", "b", "c"}},
      {"BackToAPartAlreadyRead",
       {{Chapter1, ChapterPage("a", Part(2))},
        {Part(2), ChapterPage("b", Part(3))},
        {Part(3), ChapterPage("c", Part(2))}},
       {Chapter1, Part(2), Part(3)},
       {"a", "b", "c"}},
      {"BackToTheChapterItself",
       {{Chapter1, ChapterPage("a", Part(2))}, {Part(2), ChapterPage("b", Chapter1)}},
       {Chapter1, Part(2)},
       {"a", "b"}},
      {"OnToAnotherChapterOfTheBook",
       {{Chapter1, ChapterPage("a", Part(2))}, {Part(2), ChapterPage("b", Chapter2)}, {Chapter2, ChapterPage("x")}},
       {Chapter1, Part(2)},
       {"a", "b"}},
      {"APartWithoutTextEndsIt",
       {{Chapter1, ChapterPage("a", Part(2))},
        {Part(2), ChapterPage(std::nullopt, Part(3))},
        {Part(3), ChapterPage("c")}},
       {Chapter1, Part(2)},
       {"a"}},
      {"NoMoreThanTheMostParts", endlessParts, endlessPartsAsked, endlessPartsText},
  };
  const RulesSite site = PartsSite();
  const std::set<std::string> index{Chapter1, Chapter2};
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    ChapterPages pages(site, Chapter1, [&](const std::string& address) { return index.contains(address); });
    EXPECT_FALSE(pages.Started());
    EXPECT_EQ(ReadAll(pages, row.pages, Chapter1), row.asked);
    EXPECT_TRUE(pages.Started());
    EXPECT_TRUE(pages.HoldsText());
    EXPECT_EQ(Paragraphs(pages.Text()), row.text);
  }
}

// Nor is a page it links on to read as the chapter: a page of the site
// that is no chapter (a notice, a page for subscribers) may link anywhere.
TEST(ChapterPagesTest, AFirstPageWithoutTextHoldsNoChapter) {
  const RulesSite site = PartsSite();
  for (const std::string& next : {std::string(), Part(2)}) {
    ChapterPages pages(site, Chapter1);
    EXPECT_EQ(pages.Take(ChapterPage(std::nullopt, next)), std::nullopt) << next;
    EXPECT_TRUE(pages.Started());
    EXPECT_FALSE(pages.HoldsText());
    EXPECT_EQ(pages.Text(), "");
  }
}

// The built-in site's chapters are one page each: its next link leads to
// the next chapter, never to a part.
TEST(ChapterPagesTest, ABuiltInChapterIsItsOnePage) {
  const std::string demoBase = "http://127.0.0.1:18360";
  const demo::Book book = demo::BookOf(*demo::FindCategory(1), 7);
  const std::string address = demoBase + demo::BookDirectory(book.id) + demo::ChapterFileName(2);
  const demo::DemoPage served = demo::RenderDemoPage(address.substr(demoBase.size()), demoBase);
  ASSERT_EQ(served.status, 200);
  const std::string page = demo::AsPageText(served.body);
  ChapterPages pages(BuiltInPages(), address);
  EXPECT_EQ(pages.Take(page, served.contentType), std::nullopt);
  EXPECT_EQ(pages.Address(), address);
  EXPECT_TRUE(pages.HoldsText());
  EXPECT_NE(pages.Text(), "");
  EXPECT_EQ(pages.Text(), ExtractChapterText(page));
}

// An index page of chapters, linking on to next.
std::string IndexPage(const std::vector<std::string>& chapters, const std::string& next = {}) {
  std::string page = "<html><body><ul>";
  for (const std::string& chapter : chapters) page += "<li><a href=\"" + chapter + ".html\">" + chapter + "</a></li>";
  page += "</ul>";
  if (!next.empty()) page += "<a id=\"more\" href=\"" + next.substr(next.rfind('/') + 1) + "\">下一页</a>";
  return page + "</body></html>";
}

std::string IndexAt(int page) { return Base + "/7/index_" + std::to_string(page) + ".html"; }

TEST(ChapterPagesTest, AnIndexReadsOnUntilItLinksBackOrRunsTooLong) {
  Pages endless;
  std::vector<std::string> endlessAsked, endlessChapters;
  for (int page = 1; page <= MostIndexPages + 5; ++page) {
    const std::string chapter = "c" + std::to_string(page);
    endless[IndexAt(page)] = IndexPage({chapter}, IndexAt(page + 1));
    if (page > MostIndexPages) continue;
    endlessAsked.push_back(IndexAt(page));
    endlessChapters.push_back(chapter);
  }
  const struct {
    const char* name;
    Pages pages;
    std::vector<std::string> asked, chapters;
  } table[] = {
      {"OnePage", {{IndexAt(1), IndexPage({"1", "2"})}}, {IndexAt(1)}, {"1", "2"}},
      {"OnToTheLastPage",
       {{IndexAt(1), IndexPage({"1", "2"}, IndexAt(2))},
        {IndexAt(2), IndexPage({"3"}, IndexAt(3))},
        {IndexAt(3), IndexPage({"4", "5"})}},
       {IndexAt(1), IndexAt(2), IndexAt(3)},
       {"1", "2", "3", "4", "5"}},
      {"BackToAPageAlreadyRead",
       {{IndexAt(1), IndexPage({"1"}, IndexAt(2))},
        {IndexAt(2), IndexPage({"2"}, IndexAt(3))},
        {IndexAt(3), IndexPage({"3"}, IndexAt(1))}},
       {IndexAt(1), IndexAt(2), IndexAt(3)},
       {"1", "2", "3"}},
      {"NoMoreThanTheMostPages", endless, endlessAsked, endlessChapters},
  };
  const RulesSite site = PartsSite();
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    IndexPages pages(site, IndexAt(1));
    EXPECT_EQ(ReadAll(pages, row.pages, IndexAt(1)), row.asked);
    EXPECT_EQ(pages.First(), IndexAt(1));
    std::vector<ChapterRow> expected;
    for (const std::string& chapter : row.chapters) expected.push_back({Base + "/7/" + chapter + ".html", chapter});
    EXPECT_EQ(pages.Chapters(), expected);
    EXPECT_EQ(pages.TakeChapters(), expected);
  }
}

}  // namespace
}  // namespace quillmere
