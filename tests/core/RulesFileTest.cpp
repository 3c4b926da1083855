/*
 * Hands site rules written as JSON to ParseRulesFile and checks which half of the returned variant
 * comes back: a filled SiteRules, or a RulesFileError with file, field and reason. Two helpers
 * wrap members in braces, so a case can state one fault, or one extra part beside the required
 * ones. The folder cases write real files into a temporary directory and check how ReadRulesFolder
 * sorts them into sites and refused. Compiled XPaths and patterns are checked for being there, not
 * run.
 */
#include "sites/SiteRules.h"

#include <gtest/gtest.h>

#include <string>

#include "FileChecks.h"
#include "TempDirectory.h"

namespace quillmere {
namespace {

// What every file must have, for the cases that add to it.
constexpr std::string_view Required =
    R"("name": "备用站", "base": "http://alt.example", "index": {"item": "//li", "chapter": "a/@href"},
       "chapter": {"text": "//div[@id='content']"})";

// Adds the braces and nothing else. The members are not checked here, so a case can leave one out
// or give it the wrong type.
std::string File(std::string_view members) { return "{" + std::string(members) + "}"; }
// Joins with a comma, so more must hold at least one member; an empty one would leave a trailing
// comma, which is not JSON. Required already has index and chapter, so cases that alter those
// spell out the whole file through File instead.
std::string WithRequired(std::string_view more) { return File(std::string(Required) + ", " + std::string(more)); }

// Unknown keys stand at two depths, comment at the top and future inside search, and neither may
// cause a refusal. The doubled backslash in the pattern belongs to JSON: (\\d+)章 in the raw
// literal reaches the rules as the regular expression (\d+)章.
TEST(RulesFileTest, ReadsEveryPart) {
  const std::string json = R"({
    "name": "备用站", "base": "HTTPS://alt.example:8080/", "charset": "GBK", "comment": "unknown keys are ignored",
    "search": {"address": "{base}/s.php?q={key}", "item": "//tr", "title": "td[1]/a", "book": "td[1]/a/@href",
               "author": "td[2]", "latest": "td[3]", "updated": "td[4]", "future": 1},
    "categories": [{"name": "玄幻", "address": "{base}/sort/1_{page}.html"},
                   {"name": "都市", "address": "http://alt.example/sort/2_{page}.html"}],
    "list": {"item": "//li", "title": "a", "book": "a/@href", "lastPage": "//a[@class='last']"},
    "lastPage": "//em",
    "book": {"title": "//h1", "author": "//p[@class='author']", "intro": "//div[@id='intro']",
             "index": "//a[@id='index']/@href", "txt": "//a[.='TXT']/@href"},
    "index": {"item": "//dd", "title": "a", "chapter": "a/@href", "next": "//a[.='下一页']/@href"},
    "chapter": {"text": "//div[@id='content']", "title": "//h1", "next": "//a[@id='next']/@href",
                "remove": ["//script", "//div[@class='ad']"],
                "replace": [{"pattern": "本站.*$", "with": ""}, {"pattern": "(\\d+)章", "with": "第$1章"}]}
  })";
  // The text is passed in, so no alt.json has to exist; the name is used for fileName, which loses
  // its extension.
  const auto parsed = ParseRulesFile("alt.json", json);
  // Stops the test on a refusal, because std::get<SiteRules> would throw on the other alternative.
  // The streamed std::get<RulesFileError> is evaluated on failure alone, when that alternative is
  // the one held.
  ASSERT_TRUE(std::holds_alternative<SiteRules>(parsed)) << RulesFileErrorText(std::get<RulesFileError>(parsed));
  const SiteRules& rules = std::get<SiteRules>(parsed);
  EXPECT_EQ(rules.fileName, "alt");
  EXPECT_EQ(rules.name, "备用站");
  // The closing slash is dropped, so that {base}/s.php does not end up with two; the capitals of
  // the scheme stay.
  EXPECT_EQ(rules.base, "HTTPS://alt.example:8080");
  EXPECT_EQ(rules.charset, "gbk");
  // Placeholders are kept as written; they are filled in when an address is built from the rules.
  EXPECT_EQ(rules.searchAddress, "{base}/s.php?q={key}");
  ASSERT_TRUE(rules.search.has_value());
  EXPECT_EQ(rules.search->updated.text, "td[4]");
  EXPECT_NE(rules.search->updated.compiled, nullptr);
  ASSERT_EQ(rules.categories.size(), 2u);
  EXPECT_EQ(rules.categories[1].name, "都市");
  ASSERT_TRUE(rules.list.has_value());
  // The list gives no author, which is no error: the field is marked as not present and has
  // nothing compiled.
  EXPECT_FALSE(rules.list->author.Present());
  EXPECT_EQ(rules.list->author.compiled, nullptr);
  EXPECT_EQ(rules.lastPage.text, "//a[@class='last']");  // the list's own before the one beside it
  EXPECT_EQ(rules.book.txt.text, "//a[.='TXT']/@href");
  EXPECT_FALSE(rules.book.latest.Present());
  EXPECT_EQ(rules.index.next.text, "//a[.='下一页']/@href");
  ASSERT_EQ(rules.chapter.remove.size(), 2u);
  EXPECT_EQ(rules.chapter.remove[1].text, "//div[@class='ad']");
  ASSERT_EQ(rules.chapter.replace.size(), 2u);
  // The reference $1 stays unexpanded here, since what it stands for is known only once the
  // pattern has matched a text.
  EXPECT_EQ(rules.chapter.replace[1].with, "第$1章");
  EXPECT_NE(rules.chapter.replace[1].compiled, nullptr);
}

TEST(RulesFileTest, TakesTheLastPageBesideTheListAndLeavesOutWhatIsAbsent) {
  // With no list in the file, the top-level lastPage is the one that counts.
  const auto parsed = ParseRulesFile("min.json", WithRequired(R"("lastPage": "//em")"));
  ASSERT_TRUE(std::holds_alternative<SiteRules>(parsed));
  const SiteRules& rules = std::get<SiteRules>(parsed);
  EXPECT_EQ(rules.lastPage.text, "//em");
  // An empty charset means the file names none, which leaves the choice to the page and its
  // header.
  EXPECT_EQ(rules.charset, "");
  EXPECT_FALSE(rules.search.has_value());
  EXPECT_FALSE(rules.list.has_value());
  EXPECT_TRUE(rules.categories.empty());
  // Unlike search and list, book is not an optional: a file without that part still gives a book,
  // with its fields not present.
  EXPECT_FALSE(rules.book.index.Present());
}

// Some rows lack more than the fault they are named for, which pins the order of the checks:
// NoBase has no index or chapter either, yet base must be named. The rows for faulty categories
// bring a list along, because categories without one are refused for that. XPathWithNul matters
// because libxml2 reads an XPath up to the first NUL, so //h1 alone would compile and the rest be
// lost unnoticed.
TEST(RulesFileTest, RefusesEachFaultNamingItsField) {
  const struct {
    const char* name;
    // The field is a dotted path with list entries counted from 0, so the second category's
    // address is categories[1].address; it is empty when the file as a whole is at fault.
    // reasonHolds is just a piece of the reason, which leaves the rest of the wording free to
    // change.
    std::string json, field, reasonHolds;
  } table[] = {
      {"NotJson", "{\"name\": ", "", "JSON"},
      {"NotUtf8", "{\"name\": \"\xFF\"}", "", "JSON"},
      {"NotAnObject", "[1, 2]", "", "对象"},
      {"NoName", File(R"("base": "http://a.example", "index": {"item": "//li", "chapter": "a"}, "chapter": {"text": "//p"})"),
       "name", "缺少"},
      {"EmptyName", File(R"("name": "", "base": "http://a.example")"), "name", "不能为空"},
      {"NameNotString", File(R"("name": 3, "base": "http://a.example")"), "name", "字符串"},
      {"NoBase", File(R"("name": "A")"), "base", "缺少"},
      {"BaseWithPath", File(R"("name": "A", "base": "http://a.example/books")"), "base", "http://"},
      {"BaseNotWeb", File(R"("name": "A", "base": "ftp://a.example")"), "base", "http://"},
      {"NoIndex", File(R"("name": "A", "base": "http://a.example", "chapter": {"text": "//p"})"), "index", "缺少"},
      {"IndexNotObject",
       File(R"("name": "A", "base": "http://a.example", "index": "//li", "chapter": {"text": "//p"})"), "index",
       "对象"},
      {"NoIndexItem",
       File(R"("name": "A", "base": "http://a.example", "index": {"chapter": "a"}, "chapter": {"text": "//p"})"),
       "index.item", "缺少"},
      {"NoIndexChapter",
       File(R"("name": "A", "base": "http://a.example", "index": {"item": "//li"}, "chapter": {"text": "//p"})"),
       "index.chapter", "缺少"},
      {"NoChapter", File(R"("name": "A", "base": "http://a.example", "index": {"item": "//li", "chapter": "a"})"),
       "chapter", "缺少"},
      {"NoChapterText",
       File(R"("name": "A", "base": "http://a.example", "index": {"item": "//li", "chapter": "a"}, "chapter": {})"),
       "chapter.text", "缺少"},
      {"ChapterTextBadXPath",
       File(R"("name": "A", "base": "http://a.example", "index": {"item": "//li", "chapter": "a"},
               "chapter": {"text": "//div[@id="})"),
       "chapter.text", "XPath"},
      {"UnknownCharset", WithRequired(R"("charset": "latin1")"), "charset", "gbk"},
      {"CharsetNotString", WithRequired(R"("charset": ["gbk"])"), "charset", "字符串"},
      {"SearchWithoutKey", WithRequired(R"("search": {"address": "{base}/s", "item": "//li", "book": "a"})"),
       "search.address", "{key}"},
      {"SearchNotWeb", WithRequired(R"("search": {"address": "s.php?q={key}", "item": "//li", "book": "a"})"),
       "search.address", "http://"},
      {"SearchWithoutItem", WithRequired(R"("search": {"address": "{base}/s?q={key}", "book": "a"})"),
       "search.item", "缺少"},
      {"SearchBadTitle",
       WithRequired(R"("search": {"address": "{base}/s?q={key}", "item": "//li", "book": "a", "title": "a[["})"),
       "search.title", "XPath"},
      {"CategoriesNotList", WithRequired(R"("categories": {"name": "A"})"), "categories", "列表"},
      {"CategoryNotObject", WithRequired(R"("categories": ["玄幻"], "list": {"item": "//li", "book": "a"})"),
       "categories[0]", "对象"},
      {"CategoryWithoutPage",
       WithRequired(R"("categories": [{"name": "玄幻", "address": "{base}/sort/1_{page}.html"},
                                      {"name": "都市", "address": "{base}/sort/2.html"}],
                      "list": {"item": "//li", "book": "a"})"),
       "categories[1].address", "{page}"},
      {"CategoriesWithoutList",
       WithRequired(R"("categories": [{"name": "玄幻", "address": "{base}/sort/{page}.html"}])"), "list", "缺少"},
      {"ListBadLastPage", WithRequired(R"("list": {"item": "//li", "book": "a", "lastPage": "//a[@x="})"),
       "list.lastPage", "XPath"},
      {"TopLastPageBad", WithRequired(R"("lastPage": 12)"), "lastPage", "字符串"},
      {"BookIntroBad", WithRequired(R"("book": {"intro": "//div["})"), "book.intro", "XPath"},
      {"XPathWithNul", WithRequired(R"("book": {"title": "//h1\u0000junk"})"), "book.title", "XPath"},
      {"RemoveNotList", File(R"("name": "A", "base": "http://a.example", "index": {"item": "//li", "chapter": "a"},
                                "chapter": {"text": "//p", "remove": "//script"})"),
       "chapter.remove", "列表"},
      {"RemoveBadXPath", File(R"("name": "A", "base": "http://a.example", "index": {"item": "//li", "chapter": "a"},
                                 "chapter": {"text": "//p", "remove": ["//script", "//div[["]})"),
       "chapter.remove[1]", "XPath"},
      {"PatternBad",
       File(R"("name": "A", "base": "http://a.example", "index": {"item": "//li", "chapter": "a"},
               "chapter": {"text": "//p", "replace": [{"pattern": "a", "with": "b"}, {"pattern": "(a", "with": ""}]})"),
       "chapter.replace[1].pattern", "正则表达式"},
      {"PatternMissing",
       File(R"("name": "A", "base": "http://a.example", "index": {"item": "//li", "chapter": "a"},
               "chapter": {"text": "//p", "replace": [{"with": "b"}]})"),
       "chapter.replace[0].pattern", "缺少"},
      {"WithUnknownGroup",
       File(R"j("name": "A", "base": "http://a.example", "index": {"item": "//li", "chapter": "a"},
               "chapter": {"text": "//p", "replace": [{"pattern": "(a)", "with": "$2"}]})j"),
       "chapter.replace[0].with", "第 2 个分组"},
      {"WithUnknownName",
       File(R"j("name": "A", "base": "http://a.example", "index": {"item": "//li", "chapter": "a"},
               "chapter": {"text": "//p", "replace": [{"pattern": "(?<x>a)", "with": "${y}"}]})j"),
       "chapter.replace[0].with", "“y”"},
      {"WithLoneDollar",
       File(R"("name": "A", "base": "http://a.example", "index": {"item": "//li", "chapter": "a"},
               "chapter": {"text": "//p", "replace": [{"pattern": "a", "with": "5$"}]})"),
       "chapter.replace[0].with", "$$"},
  };
  for (const auto& row : table) {
    const auto parsed = ParseRulesFile("alt.json", row.json);
    // A row wrongly accepted ends the whole test, since there is no error to look into; the checks
    // below go on to the next row after a mismatch.
    ASSERT_TRUE(std::holds_alternative<RulesFileError>(parsed)) << row.name;
    const RulesFileError& error = std::get<RulesFileError>(parsed);
    // An error keeps the full file name, extension included, where SiteRules::fileName drops it.
    EXPECT_EQ(error.file, "alt.json") << row.name;
    EXPECT_EQ(error.field, row.field) << row.name;
    EXPECT_NE(error.reason.find(row.reasonHolds), std::string::npos) << row.name << ": " << error.reason;
  }
}

// The pattern has one group, reachable as 1 or as name. $0 is the whole match, $$1 is a literal
// dollar followed by 1, and $1a is group 1 followed by the letter a. The refusals above are the
// other side of this: $2 with one group, an unknown name, a lone dollar.
TEST(RulesFileTest, TakesTheReplacementReferencesPcreKnows) {
  for (const char* with : {"$1", "${1}", "$$1", "${name}", "$name", "x$0y", "$1a", "", "${*MARK}"}) {
    // The literal ends just after the opening quote of the with value, and the text added behind
    // it closes that quote. It needs the j delimiter because the pattern holds a parenthesis
    // followed by a quote, which would end a plain raw string.
    const std::string json = File(std::string(R"j("name": "A", "base": "http://a.example",
        "index": {"item": "//li", "chapter": "a"},
        "chapter": {"text": "//p", "replace": [{"pattern": "(?<name>a)", "with": ")j") + with + "\"}]}");
    const auto parsed = ParseRulesFile("alt.json", json);
    EXPECT_TRUE(std::holds_alternative<SiteRules>(parsed))
        << with << ": " << RulesFileErrorText(std::get<RulesFileError>(parsed));
  }
}

// An empty field drops out together with its colon, so a fault of the whole file does not read as
// two colons in a row.
TEST(RulesFileTest, ErrorTextIsOneLineNamingFileFieldAndReason) {
  EXPECT_EQ(RulesFileErrorText({"alt.json", "chapter.text", "XPath 无法编译：//div["}),
            "站点规则文件 alt.json 有误：chapter.text：XPath 无法编译：//div[");
  EXPECT_EQ(RulesFileErrorText({"alt.json", "", "不是有效的 JSON"}), "站点规则文件 alt.json 有误：不是有效的 JSON");
}

// TEST_F takes the suite's name from its class, so this empty one lists the folder cases under
// their own name.
class RulesFolderTest : public testing::InTempDirectory {};

// b-good is written before a-good, so the expected order can come only from sorting by name.
// notes.txt is broken JSON as well, but its extension keeps it out of both lists, and so does
// e-folder.json being a directory.
TEST_F(RulesFolderTest, ReadsEveryJsonFileByNameAndRefusesTheBadOnes) {
  testing::PutFile(Directory() / "b-good.json", File(Required));
  testing::PutFile(Directory() / "a-good.json", File(Required));
  testing::PutFile(Directory() / "c-bad.json", "{");
  // The padding alone is 1 MiB, so the file is just over it. It is valid JSON with an unknown key,
  // which would be ignored, so the size is the only ground for refusal.
  testing::PutFile(Directory() / "d-big.json", File(std::string(Required) + ", \"pad\": \"" +
                                                     std::string(1024 * 1024, 'x') + "\""));
  testing::PutFile(Directory() / "notes.txt", "{");
  std::filesystem::create_directory(Directory() / "e-folder.json");
  // The target is never created, so the link has a fitting name but cannot be opened. It must show
  // up as refused rather than vanish.
  std::filesystem::create_symlink(Directory() / "gone.json.old", Directory() / "f-link.json");
  const RulesFolder folder = ReadRulesFolder(Directory());
  // Both sizes are asserted before indexing, since a shorter vector would be read past its end.
  ASSERT_EQ(folder.sites.size(), 2u);
  EXPECT_EQ(folder.sites[0].fileName, "a-good");
  EXPECT_EQ(folder.sites[1].fileName, "b-good");
  ASSERT_EQ(folder.refused.size(), 3u);
  EXPECT_EQ(folder.refused[0].file, "c-bad.json");
  EXPECT_NE(folder.refused[0].reason.find("JSON"), std::string::npos);
  EXPECT_EQ(folder.refused[1].file, "d-big.json");
  EXPECT_NE(folder.refused[1].reason.find("1 MiB"), std::string::npos);
  EXPECT_EQ(folder.refused[2].file, "f-link.json");
  EXPECT_NE(folder.refused[2].reason.find("无法读取"), std::string::npos);
}

// A missing folder counts as an empty one: there is no exception and no entry in refused.
TEST_F(RulesFolderTest, AFolderThatIsNotThereHoldsNoSites) {
  const RulesFolder folder = ReadRulesFolder(Directory() / "absent");
  EXPECT_TRUE(folder.sites.empty());
  EXPECT_TRUE(folder.refused.empty());
}

}  // namespace
}  // namespace quillmere
