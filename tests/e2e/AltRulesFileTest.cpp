// The rules file shipped for the demo site's second site, tools/demo-site/
// alt.json, against that site's pages: every XPath evaluated by libxml2 over
// its HTML parser's tree, relative ones from their item, addresses resolved
// against the page's, and the text's patterns compiled as PCRE2 with UTF and
// MULTILINE. What each field finds must be what the page was made from, so a
// change to the pages that the file no longer reads fails here.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/uri.h>
#include <libxml/xpath.h>

// Patterns over UTF-8 bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "AltContent.h"
#include "AltPaths.h"
#include "DemoSite.h"
#include "text/AddressEncoding.h"

namespace quillmere::demo {
namespace {

// Where the rules file has the site: its own port.
const std::string Base = "http://127.0.0.1:" + std::to_string(DefaultPort);

const nlohmann::json& Rules() {
  static const nlohmann::json rules = [] {
    std::ifstream file(QUILLMERE_ALT_RULES_FILE);
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(text.str());
  }();
  return rules;
}

std::string Rule(std::string_view section, std::string_view field) {
  const nlohmann::json& part = Rules().at(std::string(section));
  return part.contains(std::string(field)) ? part.at(std::string(field)).get<std::string>() : std::string();
}

// An address template with {name} put in.
std::string Filled(std::string address, std::string_view name, std::string_view value) {
  const std::size_t at = address.find(name);
  if (at != std::string::npos) address.replace(at, name.size(), value);
  return address;
}

std::string Trimmed(std::string text) {
  const std::size_t first = text.find_first_not_of(" \t\n");
  const std::size_t last = text.find_last_not_of(" \t\n");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string Resolved(std::string_view address, const std::string& against) {
  if (address.empty()) return "";
  xmlChar* built = xmlBuildURI(reinterpret_cast<const xmlChar*>(std::string(address).c_str()),
                               reinterpret_cast<const xmlChar*>(against.c_str()));
  std::string out = built ? reinterpret_cast<const char*>(built) : "";
  xmlFree(built);
  return out;
}

// A page of the site as served at target, parsed as the reader parses it.
class Page {
 public:
  explicit Page(std::string target, int extraChapters = 0) : address_(Base + target) {
    const DemoPage page = RenderDemoPage(target, Base, extraChapters);
    EXPECT_EQ(page.status, 200) << target;
    doc_.reset(htmlReadMemory(page.body.data(), static_cast<int>(page.body.size()), address_.c_str(), nullptr,
                              HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
  }
  const std::string& Address() const { return address_; }

  // The nodes xpath finds, from context (the document without one).
  std::vector<xmlNodePtr> Nodes(const std::string& xpath, xmlNodePtr context = nullptr) const {
    std::vector<xmlNodePtr> nodes;
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> eval(xmlXPathNewContext(doc_.get()),
                                                                           xmlXPathFreeContext);
    eval->node = context ? context : xmlDocGetRootElement(doc_.get());
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> found(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), eval.get()), xmlXPathFreeObject);
    EXPECT_NE(found, nullptr) << "does not compile: " << xpath;
    if (found && found->type == XPATH_NODESET && found->nodesetval)
      for (int i = 0; i < found->nodesetval->nodeNr; ++i) nodes.push_back(found->nodesetval->nodeTab[i]);
    return nodes;
  }

  // The string value of the first node found, trimmed; empty without one.
  std::string Text(const std::string& xpath, xmlNodePtr context = nullptr) const {
    const std::vector<xmlNodePtr> nodes = Nodes(xpath, context);
    return nodes.empty() ? std::string() : Content(nodes.front());
  }
  std::string AddressAt(const std::string& xpath, xmlNodePtr context = nullptr) const {
    return Resolved(Text(xpath, context), address_);
  }

  static std::string Content(xmlNodePtr node) {
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return Trimmed(std::move(text));
  }

 private:
  std::string address_;
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc_{nullptr, xmlFreeDoc};
};

struct Found {
  std::string title, book, author, latest, updated;
  bool operator==(const Found&) const = default;
};

std::vector<Found> Items(const Page& page, std::string_view section) {
  std::vector<Found> items;
  for (const xmlNodePtr item : page.Nodes(Rule(section, "item")))
    items.push_back({page.Text(Rule(section, "title"), item), page.AddressAt(Rule(section, "book"), item),
                     page.Text(Rule(section, "author"), item), page.Text(Rule(section, "latest"), item),
                     page.Text(Rule(section, "updated"), item)});
  return items;
}

Found Expected(const Book& book) {
  return {book.title, Base + AltBookPath(book.id), book.author, AltLatestChapter(book), book.updateTime};
}

TEST(AltRulesFile, NamesTheSiteAndItsCategories) {
  EXPECT_EQ(Rules().at("base"), Base);
  EXPECT_EQ(Rules().at("charset"), "utf-8");
  // The chapter list is on the book page itself.
  EXPECT_FALSE(Rules().at("book").contains("index"));
  const nlohmann::json& categories = Rules().at("categories");
  ASSERT_EQ(categories.size(), AltCategories().size());
  for (std::size_t i = 0; i < categories.size(); ++i) {
    const AltCategory& category = AltCategories()[i];
    EXPECT_EQ(categories[i].at("name"), category.name);
    const std::string address = Filled(Filled(categories[i].at("address"), "{base}", Base), "{page}", "3");
    EXPECT_EQ(address, Base + AltListPath(category.number, 3));
  }
}

TEST(AltRulesFile, ListPagesGiveTheirBooksAndLastPage) {
  struct Case {
    int category, page;
  };
  for (const Case& c : {Case{1, 1}, Case{1, 7}, Case{2, 2}, Case{4, 1}}) {
    SCOPED_TRACE(AltListPath(c.category, c.page));
    const AltCategory& category = *FindAltCategory(c.category);
    const Page page(AltListPath(c.category, c.page));
    std::vector<Found> expected;
    const int first = (c.page - 1) * AltBooksPerListPage + 1;
    for (int ordinal = first; ordinal < first + AltBooksPerListPage && ordinal <= category.bookCount; ++ordinal)
      expected.push_back(Expected(AltBookOf(category, ordinal)));
    EXPECT_EQ(Items(page, "list"), expected);
    EXPECT_EQ(page.Text(Rule("list", "lastPage")), std::to_string(AltLastPage(category)));
  }
}

TEST(AltRulesFile, SearchResultsGiveTheirBooks) {
  const std::string address = Filled(Filled(Rule("search", "address"), "{base}", Base), "{key}", EncodeAddressForFetch("雪"));
  ASSERT_TRUE(address.starts_with(Base));
  const std::string target = address.substr(Base.size());
  const std::vector<Book> books = FindAltBooksHolding("雪");
  ASSERT_GT(books.size(), 1u);
  std::vector<Found> expected;
  for (const Book& book : books) expected.push_back(Expected(book));
  EXPECT_EQ(Items(Page(target), "search"), expected);
}

TEST(AltRulesFile, BookPagesGiveTheirFacts) {
  for (const int id : {1, 2, 3, 1005}) {
    const Book book = *FindAltBook(id);
    SCOPED_TRACE(id);
    const Page page(AltBookPath(id));
    EXPECT_EQ(page.Text(Rule("book", "title")), book.title);
    EXPECT_EQ(page.Text(Rule("book", "author")), book.author);
    EXPECT_EQ(page.Text(Rule("book", "latest")), AltLatestChapter(book));
    EXPECT_EQ(page.Text(Rule("book", "updated")), book.updateTime);
    const std::string intro = page.Text(Rule("book", "intro"));
    for (const std::string& paragraph : Introduction(book)) EXPECT_NE(intro.find(paragraph), std::string::npos);
    EXPECT_EQ(page.AddressAt(Rule("book", "txt")), book.hasTxt ? Base + AltTxtPath(id) : "");
  }
}

// The chapter list from the book page on, page after page by index.next.
TEST(AltRulesFile, ChapterListsReadOnToTheLastPage) {
  for (const int id : {1, 2, 3}) {
    const Book book = *FindAltBook(id);
    SCOPED_TRACE(id);
    std::vector<std::pair<std::string, std::string>> chapters, expected;
    int pages = 0;
    for (std::string target = AltBookPath(id); !target.empty() && pages <= 30; ++pages) {
      const Page page(target);
      for (const xmlNodePtr item : page.Nodes(Rule("index", "item")))
        chapters.emplace_back(page.AddressAt(Rule("index", "chapter"), item), page.Text(Rule("index", "title"), item));
      const std::string next = page.AddressAt(Rule("index", "next"));
      target = next.empty() ? "" : next.substr(Base.size());
    }
    for (int chapter = 1; chapter <= book.chapterCount; ++chapter)
      expected.emplace_back(Base + AltBookPath(id) + AltChapterFileName(chapter), AltChapterTitle(book, chapter));
    EXPECT_EQ(pages, AltChapterListPages(book));
    EXPECT_EQ(chapters, expected);
  }
}

// The text element with the rules' removals made: its paragraphs, one block
// apiece, a blank line between them.
std::string TextOf(const Page& page) {
  const std::vector<xmlNodePtr> text = page.Nodes(Rule("chapter", "text"));
  EXPECT_EQ(text.size(), 1u);
  if (text.empty()) return "";
  for (const nlohmann::json& remove : Rules().at("chapter").at("remove")) {
    const std::vector<xmlNodePtr> dropped = page.Nodes(remove.get<std::string>());
    EXPECT_FALSE(dropped.empty()) << remove;
    for (const xmlNodePtr node : dropped) {
      xmlUnlinkNode(node);
      xmlFreeNode(node);
    }
  }
  std::string joined;
  for (xmlNodePtr child = text.front()->children; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE) joined.append(joined.empty() ? "" : "\n\n").append(Page::Content(child));
  return joined;
}

std::string Replaced(std::string text, const std::string& pattern, const std::string& with) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code(
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), PCRE2_ZERO_TERMINATED, PCRE2_UTF | PCRE2_MULTILINE,
                    &error, &offset, nullptr),
      pcre2_code_free);
  EXPECT_NE(code, nullptr) << "does not compile: " << pattern;
  if (!code) return text;
  std::string out(text.size() + 1, '\0');
  PCRE2_SIZE length = out.size();
  const int done = pcre2_substitute(code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                                    PCRE2_SUBSTITUTE_GLOBAL, nullptr, nullptr,
                                    reinterpret_cast<PCRE2_SPTR>(with.data()), with.size(),
                                    reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
  EXPECT_GE(done, 0) << pattern;
  out.resize(done >= 0 ? length : 0);
  return out;
}

// The lines that hold something, in order.
std::vector<std::string> FilledLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!Trimmed(line).empty()) lines.push_back(line);
  return lines;
}

TEST(AltRulesFile, ChaptersGiveTheirTextWithoutTheAdvertising) {
  const Book book = *FindAltBook(1);
  for (int chapter = 1; chapter <= book.chapterCount; ++chapter) {
    SCOPED_TRACE(chapter);
    std::string text;
    std::string target = AltBookPath(1) + AltChapterFileName(chapter);
    int parts = 0;
    for (; !target.empty() && parts < 3; ++parts) {
      const Page page(target);
      EXPECT_EQ(page.Text(Rule("chapter", "title")), AltChapterTitle(book, chapter));
      text.append(text.empty() ? "" : "\n").append(TextOf(page));
      const std::string next = page.AddressAt(Rule("chapter", "next"));
      target = next.empty() ? "" : next.substr(Base.size());
    }
    EXPECT_EQ(parts, InTwoParts(chapter) ? 2 : 1);
    for (const nlohmann::json& replace : Rules().at("chapter").at("replace"))
      text = Replaced(text, replace.at("pattern"), replace.at("with"));
    std::vector<std::string> expected;
    for (int part = 1; part <= parts; ++part)
      for (std::string& paragraph : AltChapterParagraphs(book, chapter, part)) expected.push_back(std::move(paragraph));
    EXPECT_EQ(FilledLines(text), expected);
  }
}

}  // namespace
}  // namespace quillmere::demo
