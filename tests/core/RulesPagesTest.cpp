/*
 * Runs the page readers on small HTML pages with rules parsed from JSON, and checks listings, book
 * fields, chapter indexes, chapter text, built addresses and the findings of CheckRulesPage. Rules
 * makes the rules and Page wraps the bytes with one fixed address, against which links are
 * resolved. Titles and similar fields come back in the program's own bytes, GBK with & written as
 * an entity, and Shown turns them into UTF-8 for comparing. The text of a chapter part stays plain
 * UTF-8 until JoinRulesChapter applies the replacements and converts it.
 */
#include "sites/RulesPages.h"

#include <gtest/gtest.h>

#include <string>

#include "text/GbkText.h"
#include "text/HtmlEntities.h"
#include "text/IconvConversion.h"

namespace quillmere {
namespace {

// Relative addresses in the cases depend on both parts of this path: the folder /book/12/ for
// 1.html or ../13/3.html, and the name index.html for ?page=6 and for a next link that leads back
// to the page.
constexpr std::string_view PageAddress = "http://alt.example/book/12/index.html";

// Returns a value, so ASSERT, which needs a void function, cannot be used. A refusal is recorded
// as a failure instead, and the case runs on with empty rules.
SiteRules Parsed(const std::string& json) {
  // Left non-const so that the rules can be moved out of the variant at the end.
  auto parsed = ParseRulesFile("alt.json", json);
  if (auto* error = std::get_if<RulesFileError>(&parsed)) {
    ADD_FAILURE() << RulesFileErrorText(*error);
    return {};
  }
  return std::get<SiteRules>(std::move(parsed));
}

// The rules every case reads with, with the charset line and any parts a
// case needs on top of the required ones.
SiteRules Rules(std::string_view charset = "", std::string_view more = "") {
  // The object is left open, without its last brace, so that further members can follow; the brace
  // is added on return.
  std::string json = R"({"name": "备用站", "base": "http://alt.example",
    "book": {"title": "//h1", "author": "//p[@class='author']", "intro": "//div[@id='intro']",
             "txt": "//a[.='TXT']/@href"},
    "index": {"item": "//ul[@id='list']/li", "title": "a", "chapter": "a/@href",
              "next": "//a[@id='more']/@href"},
    "chapter": {"text": "//div[@id='content']", "title": "//h1", "next": "//a[@id='next']/@href",
                "remove": ["//div[@class='ad']", "//script"],
                "replace": [{"pattern": "^请记住本站.*$", "with": ""}, {"pattern": "第(\\d+)节", "with": "[$1]"}]})";
  // An empty charset leaves the key out altogether, so the page has to be decoded by what it says
  // of itself.
  if (!charset.empty()) json += ", \"charset\": \"" + std::string(charset) + "\"";
  if (!more.empty()) json += ", " + std::string(more);
  return Parsed(json + "}");
}

// An empty contentType stands for a response that names no type or charset.
SitePage Page(std::string_view bytes, std::string contentType = "") {
  return {std::string(PageAddress), bytes, std::move(contentType)};
}

// What the program shows of text in its own bytes.
std::string Shown(std::string_view programBytes) { return DecodeHtmlEntities(GbkToUtf8(programBytes)); }

// Gives the bytes a site in that charset would send. They may hold NULs, as < does in UTF-16LE (3C
// 00), so they are kept in a std::string and not passed on as a C string.
std::string Encoded(const char* charset, std::string_view utf8) {
  IconvConversion conversion("UTF-8", charset);
  std::string out;
  conversion.Append(utf8, "?", out);
  return out;
}

// Rows with two sources let them disagree, so a title comes out right only if the stronger source
// wins. UnknownMetaPassedOver shows that a charset not known here does not stop the search: koi8-r
// is skipped and the header's GBK is used. In FileUtf8BadByte the literal is split after \xFF
// because b is a hex digit and would be drawn into the escape.
TEST(RulesPagesTest, DecodesByTheFileThenTheMarkTheMetaTheHeaderAndElseUtf8) {
  // &#12354; is あ, so the expected 中文あ needs both the bytes and the reference to be decoded.
  const std::string utf8Title = "<h1>中文&#12354;</h1>";
  const std::string gbkTitle = Utf8ToGbk("<h1>中文</h1>");
  // Put before UTF-8 bytes this meta is false, and a row passes only if the file's charset or the
  // byte order mark overrules it; before gbkTitle it is true, and the header is the one that
  // misleads.
  const std::string metaGbk = "<head><meta charset=\"gbk\"></head>";
  const struct {
    const char* name;
    // charset is the key in the rules file, contentType the header, and title the expected result
    // in UTF-8.
    std::string charset, bytes, contentType, title;
  } table[] = {
      {"FileGbk", "gbk", gbkTitle, "", "中文"},
      {"FileGb18030FourByte", "gb18030", "<h1>\x81\x30\x84\x36\x95\x32\x90\x31</h1>", "", "\u00A5\U00020087"},
      {"FileUtf8", "utf-8", utf8Title, "", "中文あ"},
      {"FileUtf8BadByte", "utf-8", "<h1>a\xFF" "b</h1>", "", "a\uFFFDb"},
      {"FileBig5", "big5", Encoded("BIG5-HKSCS", "<h1>中文</h1>"), "", "中文"},
      {"FileOverMetaAndHeader", "utf-8", metaGbk + utf8Title, "text/html; charset=gbk", "中文あ"},
      {"Utf16Mark", "", "\xFF\xFE" + Encoded("UTF-16LE", "<h1>中文</h1>"), "text/html; charset=gbk", "中文"},
      {"MarkOverMeta", "", "\xEF\xBB\xBF" + metaGbk + utf8Title, "", "中文あ"},
      {"MetaOverHeader", "", metaGbk + gbkTitle, "text/html; charset=utf-8", "中文"},
      {"MetaHttpEquiv", "", "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\"></head>" +
                                Encoded("BIG5-HKSCS", "<h1>中文</h1>"), "", "中文"},
      {"UnknownMetaPassedOver", "", "<head><meta charset=\"koi8-r\"></head>" + gbkTitle, "text/html; charset=GBK",
       "中文"},
      {"MetaInTheTextIsNone", "", "<head></head><body><h1>中文</h1><p>charset=gbk</p></body>", "", "中文"},
      {"Header", "", gbkTitle, "text/html; charset=\"GB2312\"", "中文"},
      {"Utf8WithoutAnyWord", "", utf8Title, "text/html", "中文あ"},
  };
  for (const auto& row : table)
    EXPECT_EQ(Shown(ReadRulesBook(Rules(row.charset), Page(row.bytes, row.contentType)).title), row.title) << row.name;
}

TEST(RulesPagesTest, ReadsEachItemByItsRelativeXPaths) {
  // An XPath may give a string as well as nodes: substring-after cuts 更新： off and leaves the date.
  // The j delimiter is needed because that call ends in a parenthesis and a quote.
  const SiteRules rules = Rules("", R"j("categories": [{"name": "玄幻", "address": "{base}/sort/1_{page}.html"}],
      "list": {"item": "//div[@class='row']", "title": "a[1]", "book": "a[1]/@href", "author": "span[@class='a']",
               "latest": "a[2]", "updated": "substring-after(span[@class='u'], '更新：')",
               "lastPage": "//a[@class='last']/@href"})j");
  const std::string page = R"(<html><body>
    <div class="row"><a href="/book/1/">斗破 &amp; 苍穹</a><a href="/book/1/9.html">第九章</a>
      <span class="a">天蚕</span><span class="u">更新：2024-01-02</span></div>
    <div class="row"><a>没有地址的书</a></div>
    <div class="row"><a href="https://other.example/b/2">  凡人
      修仙传 </a></div>
    <a class="last" href="/sort/1_57.html">末页</a></body></html>)";
  const CatalogueListing listing = ReadRulesList(rules, Page(page));
  // The address /sort/1_57.html holds two numbers, the category 1 and the page 57, so taking the
  // first would be wrong.
  EXPECT_EQ(listing.lastPage, 57);
  // Of the three rows, the one whose link has no href is left out, since a book without an address
  // cannot be opened.
  ASSERT_EQ(listing.rows.size(), 2u);
  EXPECT_EQ(Shown(listing.rows[0].title), "斗破 & 苍穹");
  // Compares the raw bytes, which Shown would hide: the ampersand is decoded with the page and
  // then written as &amp; again.
  EXPECT_EQ(listing.rows[0].title, "\xB6\xB7\xC6\xC6 &amp; \xB2\xD4\xF1\xB7");
  EXPECT_EQ(listing.rows[0].bookAddress, "http://alt.example/book/1/");
  EXPECT_EQ(Shown(listing.rows[0].author), "天蚕");
  EXPECT_EQ(Shown(listing.rows[0].latestChapter), "第九章");
  EXPECT_EQ(Shown(listing.rows[0].updateTime), "2024-01-02");
  // The line break and indentation inside the link shrink to one space, and the blanks at both
  // ends go.
  EXPECT_EQ(Shown(listing.rows[1].title), "凡人 修仙传");
  EXPECT_EQ(listing.rows[1].bookAddress, "https://other.example/b/2");
  // A missing author leaves its field empty but does not cost the row.
  EXPECT_EQ(listing.rows[1].author, "");
  // The search has no part in this file: nothing found, whatever the page.
  EXPECT_EQ(ReadRulesSearch(rules, Page(page)), CatalogueListing{});
}

TEST(RulesPagesTest, SearchResultsAndTheirLastPage) {
  // The predicate in //tr[td] passes over the heading row, which has only th cells. The book XPath
  // names the link itself and not its href; the address is then taken from the element's href.
  const SiteRules rules = Rules("", R"("search": {"address": "{base}/s.php?q={key}", "item": "//tr[td]",
      "title": "td[1]", "book": "td[1]/a"}, "lastPage": "//div[@id='pager']/a")");
  const std::string page = R"(<table><tr><th>书名</th></tr><tr><td><a href="b/7.html">剑来</a></td></tr></table>
      <div id="pager"><a>1</a><a>2</a><a>共 3 页</a></div>)";
  const CatalogueListing listing = ReadRulesSearch(rules, Page(page));
  // The XPath matches three links, 1, 2 and 共 3 页, so the first match alone would not do, and the
  // number has to be picked out of the words around it.
  EXPECT_EQ(listing.lastPage, 3);
  ASSERT_EQ(listing.rows.size(), 1u);
  EXPECT_EQ(Shown(listing.rows[0].title), "剑来");
  EXPECT_EQ(listing.rows[0].bookAddress, "http://alt.example/book/12/b/7.html");
}

// Characters outside ASCII and blanks inside an address are percent-encoded, the former as UTF-8,
// but %E7 that is already escaped must not turn into %25E7. Addresses that are not for the web,
// such as javascript: and mailto:, give no row, and neither does an empty href, which would
// otherwise resolve to the page itself.
TEST(RulesPagesTest, ResolvesChapterAddressesAgainstThePage) {
  const struct {
    const char* href;
    const char* address;  // empty: no row
  } table[] = {
      {"1.html", "http://alt.example/book/12/1.html"},
      {"/b/2.html", "http://alt.example/b/2.html"},
      {"../13/3.html", "http://alt.example/book/13/3.html"},
      {"//cdn.example/4.html", "http://cdn.example/4.html"},
      {"https://other.example/5.html", "https://other.example/5.html"},
      {"?page=6", "http://alt.example/book/12/index.html?page=6"},
      {"  7.html\n", "http://alt.example/book/12/7.html"},
      {"第8章.html", "http://alt.example/book/12/%E7%AC%AC8%E7%AB%A0.html"},
      {"9 a.html", "http://alt.example/book/12/9%20a.html"},
      {"//主机/9.html", "http://%E4%B8%BB%E6%9C%BA/9.html"},
      {"%E7%AC%AC10.html", "http://alt.example/book/12/%E7%AC%AC10.html"},
      {"a.html?x=1&amp;y=2", "http://alt.example/book/12/a.html?x=1&y=2"},
      {"javascript:void(0)", ""},
      {"mailto:me@alt.example", ""},
      {"", ""},
  };
  std::string page = "<ul id=\"list\">";
  std::vector<ChapterRow> expected;
  for (const auto& row : table) {
    // The href goes in unescaped, so &amp; in the table is HTML and has become & by the time the
    // address is resolved.
    page += std::string("<li><a href=\"") + row.href + "\">章</a></li>";
    // Skipped rows must leave no gap: 12 of the 15 links are expected. The title is 章 in GBK, as
    // rows compare in the program's bytes.
    if (*row.address != '\0') expected.push_back({row.address, "\xD5\xC2"});
  }
  page += "</ul>";
  // Compares whole vectors, so the order of the links counts as well.
  EXPECT_EQ(ReadRulesIndex(Rules(), Page(page)).chapters, expected);
}

TEST(RulesPagesTest, IndexTitlesAndItsNextPage) {
  const std::string page = R"(<ul id="list"><li><a href="1.html">第一章 A&amp;B</a></li>
      <li><a href="2.html"><b>第二章</b> 夜</a></li></ul><a id="more" href="index_2.html">下一页</a>)";
  const RulesIndexPage index = ReadRulesIndex(Rules(), Page(page));
  ASSERT_EQ(index.chapters.size(), 2u);
  EXPECT_EQ(Shown(index.chapters[0].title), "第一章 A&B");
  // The title goes across the b element and keeps the space behind it.
  EXPECT_EQ(Shown(index.chapters[1].title), "第二章 夜");
  EXPECT_EQ(index.next, "http://alt.example/book/12/index_2.html");
  // A next page that is the page itself would be read without end.
  EXPECT_EQ(ReadRulesIndex(Rules(), Page(R"(<a id="more" href="index.html">下一页</a>)")).next, "");
}

TEST(RulesPagesTest, IndexWithoutATitleXPathTakesTheItemsText) {
  // Here the item is the link itself, so the chapter XPath is @href, read from the item and not
  // from something inside it.
  const SiteRules rules = Parsed(R"({"name": "T", "base": "http://alt.example",
      "index": {"item": "//a", "chapter": "@href"}, "chapter": {"text": "//p"}})");
  const RulesIndexPage index = ReadRulesIndex(rules, Page("<a href=\"1.html\"> 楔子 </a>"));
  ASSERT_EQ(index.chapters.size(), 1u);
  EXPECT_EQ(Shown(index.chapters[0].title), "楔子");
}

TEST(RulesPagesTest, BookFieldsAndWhereItsIndexIs) {
  const std::string page = R"(<h1>诡秘之主</h1><p class="author">爱潜水的乌贼</p>
      <div id="intro"><p>第一段。</p><p>第二段 &lt;完&gt;</p></div><a href="/txt/1.txt">TXT</a>)";
  const RulesBook book = ReadRulesBook(Rules(), Page(page));
  EXPECT_EQ(Shown(book.title), "诡秘之主");
  EXPECT_EQ(Shown(book.author), "爱潜水的乌贼");
  // Paragraphs are set apart by a blank line, and lines end in CR LF, unlike the bare line feeds
  // in the text of a chapter part.
  EXPECT_EQ(Shown(book.intro), "第一段。\r\n\r\n第二段 <完>");
  EXPECT_EQ(book.indexAddress, PageAddress);  // no book.index: the chapters are on the book page
  EXPECT_EQ(book.txtAddress, "http://alt.example/txt/1.txt");
  // With a book.index the page itself is no longer the index; as in the search case, the XPath may
  // name the link and leave the href out.
  const SiteRules withIndex = Parsed(R"({"name": "T", "base": "http://alt.example",
      "book": {"index": "//a[@id='all']"}, "index": {"item": "//a", "chapter": "@href"}, "chapter": {"text": "//p"}})");
  EXPECT_EQ(ReadRulesBook(withIndex, Page(R"(<a id="all" href="/index/12/">目录</a>)")).indexAddress,
            "http://alt.example/index/12/");
  // An XPath that finds nothing gives an empty address. It does not fall back to the book page,
  // which happens only when the file has no book.index at all.
  EXPECT_EQ(ReadRulesBook(withIndex, Page("<p>no link</p>")).indexAddress, "");
}

// Blank lines never pile up: four breaks give one blank line, just as two neighbouring paragraphs
// do. A line feed in the source counts as a blank except inside pre, where it stays a line break,
// though the indentation after it still goes.
TEST(RulesPagesTest, ChapterTextAsAReaderSeesIt) {
  const struct {
    const char* name;
    std::string inside, text;
  } table[] = {
      {"BreaksAreLines", "一<br>二<br/>三", "一\n二\n三"},
      {"DoubleBreaksAreOneBlankLine", "一<br><br><br><br>二", "一\n\n二"},
      {"IndentsGo", "&nbsp;&nbsp;&nbsp;&nbsp;一<br />\u3000\u3000二  ", "一\n二"},
      {"ParagraphsStandApart", "<p>一</p><p>二</p><div>三</div>", "一\n\n二\n\n三"},
      {"BlanksCollapse", "a \t\n  b<span> c</span>  <i>d</i>", "a b c d"},
      {"EntitiesDecoded", "&lt;a&gt; &amp; &#8230;&#x4E2D;&hellip;", "<a> & …中…"},
      {"ListsAndHeadings", "<h2>卷一</h2><ul><li>甲</li><li>乙</li></ul>", "卷一\n\n甲\n\n乙"},
      {"ScriptAndStyleUnseen", "一<script>var x = 1;</script><style>p{}</style>二", "一二"},
      {"PreKeepsItsLines", "<pre>一\n  二</pre>", "一\n二"},
      {"CommentsUnseen", "一<!-- 广告 -->二", "一二"},
      {"Empty", "", ""},
  };
  for (const auto& row : table) {
    const RulesChapterPart part =
        ReadRulesChapterPart(Rules(), Page("<div id=\"content\">" + row.inside + "</div>"));
    // Holds for the Empty row too: the flag says that the XPath found its element, not that there
    // was text in it.
    EXPECT_TRUE(part.holdsText) << row.name;
    // Compared without Shown, since a part's text is already UTF-8 with its entities decoded.
    EXPECT_EQ(part.text, row.text) << row.name;
  }
}

TEST(RulesPagesTest, ChapterPartDropsWhatTheFileRemovesAfterReadingTitleAndNext) {
  // The next link sits inside the ad that the rules remove. Were the removal done first, next
  // would come back empty.
  const std::string page = R"(<h1>第三章 雨</h1><div id="content">雨下了。<div class="ad">点击下载 <a id="next"
      href="3_2.html">下一页</a></div><script>ad()</script><br>停了。</div>)";
  const RulesChapterPart part = ReadRulesChapterPart(Rules(), Page(page));
  EXPECT_TRUE(part.holdsText);
  EXPECT_EQ(part.text, "雨下了。\n停了。");
  EXPECT_EQ(Shown(part.title), "第三章 雨");
  EXPECT_EQ(part.next, "http://alt.example/book/12/3_2.html");
}

TEST(RulesPagesTest, JoinsPartsAndReplacesInOrder) {
  // The replacements run one after another over the result so far: 猫 becomes 狗 and then 狼. ^ and $
  // match at line ends, so the 说 and 广告 patterns can each work on a line in the middle of the
  // chapter.
  const SiteRules rules = Parsed(R"({"name": "T", "base": "http://alt.example",
      "index": {"item": "//a", "chapter": "@href"},
      "chapter": {"text": "//p", "replace": [
        {"pattern": "猫", "with": "狗"}, {"pattern": "狗", "with": "狼"},
        {"pattern": "^(\\S+)说：(.*)$", "with": "“$2”，$1说。"},
        {"pattern": "^广告.*$", "with": ""}]}})");
  // The parts are joined by a line break before the replacements run. Emptying the 广告 line leaves
  // three blank lines in a row, which shrink to one, and the empty last part adds nothing at the
  // end.
  const std::string joined = JoinRulesChapter(rules, {"猫来了。\n张三说：走吧", "广告：本站\n\n\n末行 R&D", ""});
  EXPECT_EQ(Shown(joined), "狼来了。\r\n“走吧”，张三说。\r\n\r\n末行 R&D");
  // Looks at the bytes themselves, because Shown would turn both & and &amp; into the same text.
  EXPECT_NE(joined.find("R&amp;D"), std::string::npos);
}

// The second pattern matches the leading x before it gets stuck, yet x must still be there: what a
// failed pattern has already replaced is thrown away whole. The patterns before and after it still
// do their work, so 一 and 二 become 1 and 2.
TEST(RulesPagesTest, APatternThatRunsAwayLeavesTheTextAsItWasBeforeIt) {
  const SiteRules rules = Parsed(R"({"name": "T", "base": "http://alt.example",
      "index": {"item": "//a", "chapter": "@href"},
      "chapter": {"text": "//p", "replace": [
        {"pattern": "一", "with": "1"}, {"pattern": "x|(a+)+$", "with": "!"}, {"pattern": "二", "with": "2"}]}})");
  // The b keeps $ from matching, so (a+)+ tries ever more ways to split the run of a until the
  // matcher gives up.
  const std::string runaway = std::string(30000, 'a') + "b";
  const std::string joined = JoinRulesChapter(rules, {"x一\n" + runaway + "\n二"});
  EXPECT_EQ(GbkToUtf8(joined), "x1\r\n" + runaway + "\r\n2");
}

// 中 is E4 B8 AD in UTF-8, D6 D0 in GBK and A4 A4 in Big5, and a file without a charset uses UTF-8.
// Letters, digits and -._~ stay as they are, a space becomes %20 and not a plus, and & must be
// escaped or it would start another parameter.
TEST(RulesPagesTest, SearchKeyInTheSitesCharset) {
  const struct {
    const char* charset;
    const char* key;
  } table[] = {
      {"", "%E4%B8%AD%20a-._~Z9%26"},
      {"utf-8", "%E4%B8%AD%20a-._~Z9%26"},
      {"gbk", "%D6%D0%20a-._~Z9%26"},
      {"gb18030", "%D6%D0%20a-._~Z9%26"},
      {"big5", "%A4%A4%20a-._~Z9%26"},
  };
  for (const auto& row : table) EXPECT_EQ(RulesSearchKey(Rules(row.charset), "中 a-._~Z9&"), row.key) << row.charset;
}

TEST(RulesPagesTest, SearchAndCategoryAddresses) {
  const SiteRules rules = Rules("gbk", R"("search": {"address": "{base}/s.php?k={key}&t=1", "item": "//li",
      "book": "a"}, "categories": [{"name": "玄幻", "address": "{base}/sort/1_{page}.html"}],
      "list": {"item": "//li", "book": "a"})");
  // Only the key is escaped; the & that the file wrote before t=1 stays a separator.
  EXPECT_EQ(RulesSearchAddress(rules, "中"), "http://alt.example/s.php?k=%D6%D0&t=1");
  EXPECT_EQ(RulesCategoryAddress(rules, 0, 3), "http://alt.example/sort/1_3.html");
  // Categories are counted from 0, so with a single one index 1 is already past the end.
  EXPECT_EQ(RulesCategoryAddress(rules, 1, 1), std::nullopt);
  // These rules have no search part, which gives an empty address.
  EXPECT_EQ(RulesSearchAddress(Rules(), "中"), "");
}

TEST(RulesPagesTest, APageWithNoneOfTheFieldsGivesEmptyFields) {
  const SiteRules rules = Rules("", R"("search": {"address": "{base}/s?q={key}", "item": "//tr", "book": "a"},
      "list": {"item": "//li", "book": "a"}, "lastPage": "//em")");
  // The length is given because the string starts with a NUL; built from the pointer alone it
  // would be empty, and the same as the first case.
  for (const std::string& bytes : {std::string(), std::string("<html></html>"), std::string("\0\xFF<<>&#;", 9),
                                  std::string("<div id=\"other\">文</div>")}) {
    EXPECT_EQ(ReadRulesList(rules, Page(bytes)), CatalogueListing{});
    EXPECT_EQ(ReadRulesSearch(rules, Page(bytes)), CatalogueListing{});
    const RulesBook book = ReadRulesBook(rules, Page(bytes));
    // The sum is empty only if all its parts are. indexAddress is left out because without a
    // book.index it is the page's own address.
    EXPECT_EQ(book.title + book.author + book.latest + book.updated + book.intro + book.txtAddress, "");
    const RulesIndexPage index = ReadRulesIndex(rules, Page(bytes));
    EXPECT_TRUE(index.chapters.empty());
    EXPECT_EQ(index.next, "");
    const RulesChapterPart part = ReadRulesChapterPart(rules, Page(bytes));
    // No element matched here, unlike the Empty row above, where the element was there without
    // text.
    EXPECT_FALSE(part.holdsText);
    EXPECT_EQ(part.text + part.title + part.next, "");
  }
}

TEST(RulesPagesTest, CheckSaysWhichFieldsFoundSomething) {
  // The list names no latest or updated, and the expected findings have no entry for them: just
  // the fields the file gives are reported.
  const SiteRules rules = Rules("", R"("list": {"item": "//li", "title": "a", "book": "a/@href", "author": "em"},
      "lastPage": "//b")");
  const std::vector<RulesFieldFinding> list =
      CheckRulesPage(rules, RulesPageKind::List, Page("<li><a href=\"1\">书</a></li><b>9</b>"));
  const std::vector<RulesFieldFinding> expected = {
      {"list.item", "//li", true},   {"list.title", "a", true},  {"list.book", "a/@href", true},
      {"list.author", "em", false},  {"lastPage", "//b", true}};
  // Asserted first, since the loop indexes expected by the length of list.
  ASSERT_EQ(list.size(), expected.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].field, expected[i].field);
    EXPECT_EQ(list[i].xpath, expected[i].xpath);
    EXPECT_EQ(list[i].found, expected[i].found) << list[i].field;
  }
  // Without an item the fields relative to one say nothing.
  const std::vector<RulesFieldFinding> none = CheckRulesPage(rules, RulesPageKind::List, Page("<p></p>"));
  ASSERT_EQ(none.size(), 2u);
  EXPECT_EQ(none[0].field, "list.item");
  EXPECT_FALSE(none[0].found);
  EXPECT_EQ(none[1].field, "lastPage");
  const std::vector<RulesFieldFinding> chapter = CheckRulesPage(
      Rules(), RulesPageKind::Chapter, Page("<h1>章</h1><div id=\"content\">文</div><div class=\"ad\"></div>"));
  // Text, title and next come first, then one finding for each of the two remove XPaths, numbered
  // from 0.
  ASSERT_EQ(chapter.size(), 5u);
  EXPECT_EQ(chapter[0].field, "chapter.text");
  EXPECT_TRUE(chapter[0].found);
  EXPECT_TRUE(chapter[1].found);    // chapter.title
  EXPECT_FALSE(chapter[2].found);   // chapter.next
  EXPECT_EQ(chapter[3].field, "chapter.remove[0]");
  EXPECT_TRUE(chapter[3].found);
  EXPECT_FALSE(chapter[4].found);   // no script
}

// libxml2 reports every fault of a page or an XPath on standard error unless
// told not to; a reader's terminal is no place for them.
TEST(RulesPagesTest, SaysNothingOnStandardError) {
  ::testing::internal::CaptureStderr();
  const auto refused = ParseRulesFile("alt.json", R"({"name": "A", "base": "http://a.example",
      "index": {"item": "//li[", "chapter": "a"}, "chapter": {"text": "//p"}})");
  // The result is not looked at; the stray end tags, the bad character reference and the control
  // character are there to give the parser something to complain about.
  ReadRulesChapterPart(Rules(), Page("<div id=\"content\"><p>a</b></i><tr></x:y><a href='&#xZZ;'>\x01</div></body>"));
  ReadRulesIndex(Rules(), Page("<<<>>><!DOCTYPE junk><ul id=\"list\"><li><a href=\"::\">x"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // Makes sure that the broken XPath really was refused, as silence about an accepted one would
  // prove nothing.
  EXPECT_TRUE(std::holds_alternative<RulesFileError>(refused));
}

}  // namespace
}  // namespace quillmere
