/*
 * Turns a fetched page into plain structs: each reading function builds its own RulesPageReader,
 * evaluates the rules' XPaths against the document or against one item node, and copies out what
 * they find, so no node pointer outlives the parsed tree. One-line fields leave in program bytes,
 * while a chapter part stays UTF-8 until JoinRulesChapter has joined the parts and applied the
 * replacements. Links are resolved through FoundAddress against the address the page came from.
 * The search and category addresses need no page; they are made by filling placeholders in the
 * rules' templates.
 */
#include "sites/RulesPages.h"

#include "site/SearchAddress.h"
#include "sites/CompiledPattern.h"
#include "sites/ElementText.h"
#include "sites/FoundAddress.h"
#include "sites/HtmlDocument.h"
#include "sites/PageDecoding.h"
#include "sites/ProgramText.h"
#include "text/ByteSearch.h"
#include "text/Gb18030Text.h"
#include "text/IconvConversion.h"
#include "text/Utf8.h"

namespace quillmere {
namespace {

// A rules site's page, parsed, with the reading of its fields.
class RulesPageReader {
 public:
  // The decoded text is a temporary that ends with this initialiser; what the reader keeps is the
  // parsed tree and a copy of the page's address, the base for its links.
  RulesPageReader(const SiteRules& rules, const SitePage& page)
      : address_(page.address), document_(PageToUtf8(rules.charset, page.text, page.contentType)) {}

  xmlNodePtr Root() const { return document_.Root(); }
  XPathFinding Find(const RulesXPath& xpath, xmlNodePtr context) const { return document_.Find(xpath, context); }
  // An item XPath has to select nodes: the value of one that gives a string or a number is not
  // looked at here.
  std::vector<xmlNodePtr> Items(const RulesXPath& xpath) const { return Find(xpath, Root()).nodes; }
  void Remove(const RulesXPath& xpath) { document_.Remove(xpath); }

  std::string Text(const RulesXPath& xpath, xmlNodePtr context) const { return Text(Find(xpath, context)); }

  // UTF-8: every node found, a blank line between them.
  static std::string Text(const XPathFinding& finding) {
    if (!finding.isNodes) return TidyLines(finding.value);
    std::string text;
    for (const xmlNodePtr node : finding.nodes) {
      std::string part = ElementText(node);
      // A node without text adds no separator, so nodes reading "A", "" and "B" give "A", one
      // blank line and "B".
      if (part.empty()) continue;
      if (!text.empty()) text += "\n\n";
      text += part;
    }
    return text;
  }

  // Program bytes, one line: the first node found.
  std::string Field(const RulesXPath& xpath, xmlNodePtr context) const {
    const XPathFinding finding = Find(xpath, context);
    if (!finding.isNodes) return ProgramText(OneLine(TidyLines(finding.value)));
    // Only the first node counts, even when its text is empty; later nodes are not tried in its
    // place.
    return finding.nodes.empty() ? std::string() : ProgramText(OneLine(ElementText(finding.nodes.front())));
  }

  // An element found stands for its link, so that "a" reads as "a/@href".
  std::string Address(const RulesXPath& xpath, xmlNodePtr context) const {
    const XPathFinding finding = Find(xpath, context);
    if (!finding.isNodes) return FoundAddress(address_, finding.value);
    if (finding.nodes.empty()) return {};
    const xmlNodePtr node = finding.nodes.front();
    if (node->type == XML_ELEMENT_NODE) {
      // xmlGetProp returns a string the caller owns, so it is freed once the address is built.
      // Null means the element has no such attribute, and its text is used instead; an empty href
      // is not null and is passed on as it is.
      xmlChar* href = xmlGetProp(node, BAD_CAST "href");
      if (href != nullptr) {
        std::string address = FoundAddress(address_, reinterpret_cast<const char*>(href));
        xmlFree(href);
        return address;
      }
    }
    // Reached by an attribute such as a/@href, by a text node, and by an element without an href.
    return FoundAddress(address_, ElementText(node));
  }

  // A page's own address given as its next page would be read forever.
  std::string NextAddress(const RulesXPath& xpath) const {
    std::string next = Address(xpath, Root());
    // The page's own address goes through FoundAddress as well, so that both sides are in the same
    // form when compared.
    return next == FoundAddress(address_, address_) ? std::string() : next;
  }

 private:
  std::string address_;
  HtmlDocument document_;
};

// The last run of digits: "共 12 页", "/sort/3_12/" and "12" are all 12. More
// digits than any list has pages is no page number.
int LastNumber(std::string_view text) {
  const std::size_t last = text.find_last_of("0123456789");
  if (last == std::string_view::npos) return 0;
  std::size_t first = last;
  while (first > 0 && text[first - 1] >= '0' && text[first - 1] <= '9') --first;
  // Nine digits at most keep the sum below within an int: 999999999 fits in 32 bits, while ten
  // digits might not. The length is counted with any leading zeros.
  if (last - first + 1 > 9) return 0;
  int number = 0;
  // For "/sort/3_12/" the run starts after the '_', so number goes from 0 to 1 and then to 1 * 10
  // + 2 = 12.
  for (std::size_t i = first; i <= last; ++i) number = number * 10 + (text[i] - '0');
  return number;
}

// Lists and search results are read alike and differ only in the items passed in. Without items
// the page is not parsed and the listing stays as constructed, even when the file has a lastPage
// XPath.
CatalogueListing ReadListing(const SiteRules& rules, const std::optional<RulesItems>& items, const SitePage& page) {
  CatalogueListing listing;
  if (!items) return listing;
  const RulesPageReader reader(rules, page);
  // Text joins all the nodes found, so an XPath may select a whole row of page links: "1", "2",
  // "38" and a link without digits give 38.
  if (rules.lastPage.Present()) listing.lastPage = LastNumber(reader.Text(rules.lastPage, reader.Root()));
  for (const xmlNodePtr item : reader.Items(items->item)) {
    CatalogueRow row;
    row.bookAddress = reader.Address(items->book, item);
    // The address is read first because a row cannot do without it; the other fields may be empty
    // and the row is still kept.
    if (row.bookAddress.empty()) continue;
    row.title = reader.Field(items->title, item);
    row.author = reader.Field(items->author, item);
    row.latestChapter = reader.Field(items->latest, item);
    row.updateTime = reader.Field(items->updated, item);
    listing.rows.push_back(std::move(row));
  }
  return listing;
}

// The words in the bytes the site reads them in.
std::string WordsInCharset(const SiteRules& rules, std::string_view utf8Words) {
  // Query bytes have to be in the charset the site expects before they are percent-encoded, as the
  // same character has different bytes in each. Charsets not named here, and a file without one,
  // get UTF-8.
  if (rules.charset == "gbk" || rules.charset == "gb18030") return Utf8ToGb18030(utf8Words);
  if (rules.charset == "big5") {
    IconvConversion conversion("UTF-8", "BIG5-HKSCS");
    std::string big5;
    // A character that BIG5-HKSCS cannot write becomes '?', and the rest of the words are still
    // converted.
    conversion.Append(utf8Words, "?", big5);
    return big5;
  }
  return std::string(utf8Words);
}

void Report(std::vector<RulesFieldFinding>& findings, const RulesPageReader& reader, const std::string& field,
            const RulesXPath& xpath, xmlNodePtr context) {
  // An XPath the file leaves out adds no finding, so found == false means one that was written and
  // matched nothing on this page.
  if (xpath.Present()) findings.push_back({field, xpath.text, reader.Find(xpath, context).Found()});
}

void ReportItems(std::vector<RulesFieldFinding>& findings, const RulesPageReader& reader, const std::string& part,
                 const std::optional<RulesItems>& items) {
  if (!items) return;
  const std::vector<xmlNodePtr> found = reader.Items(items->item);
  // The item XPath is reported even when it finds nothing. The fields are relative to an item, so
  // they are tried on the first one, and left out of the findings when there is none.
  findings.push_back({part + ".item", items->item.text, !found.empty()});
  if (found.empty()) return;
  const xmlNodePtr first = found.front();
  Report(findings, reader, part + ".title", items->title, first);
  Report(findings, reader, part + ".book", items->book, first);
  Report(findings, reader, part + ".author", items->author, first);
  Report(findings, reader, part + ".latest", items->latest, first);
  Report(findings, reader, part + ".updated", items->updated, first);
}

}  // namespace

CatalogueListing ReadRulesList(const SiteRules& rules, const SitePage& page) {
  return ReadListing(rules, rules.list, page);
}

CatalogueListing ReadRulesSearch(const SiteRules& rules, const SitePage& page) {
  return ReadListing(rules, rules.search, page);
}

RulesBook ReadRulesBook(const SiteRules& rules, const SitePage& page) {
  const RulesPageReader reader(rules, page);
  const xmlNodePtr root = reader.Root();
  RulesBook book;
  book.title = reader.Field(rules.book.title, root);
  book.author = reader.Field(rules.book.author, root);
  book.latest = reader.Field(rules.book.latest, root);
  book.updated = reader.Field(rules.book.updated, root);
  // The introduction keeps its line breaks, so it is read as a block and converted by ProgramLines
  // instead of going through Field.
  book.intro = ProgramLines(reader.Text(rules.book.intro, root));
  // The book page stands in for the index only when the file has no book.index; an XPath that is
  // present but selects no node leaves the address empty.
  book.indexAddress =
      rules.book.index.Present() ? reader.Address(rules.book.index, root) : FoundAddress(page.address, page.address);
  book.txtAddress = reader.Address(rules.book.txt, root);
  return book;
}

RulesIndexPage ReadRulesIndex(const SiteRules& rules, const SitePage& page) {
  const RulesPageReader reader(rules, page);
  RulesIndexPage index;
  const std::vector<xmlNodePtr> items = reader.Items(rules.index.item);
  index.chapters.reserve(items.size());
  for (const xmlNodePtr item : items) {
    ChapterRow row;
    row.address = reader.Address(rules.index.chapter, item);
    if (row.address.empty()) continue;
    // Without index.title the item's own text takes the same steps as Field: tidied to one line,
    // then put in program bytes.
    row.title = rules.index.title.Present() ? reader.Field(rules.index.title, item)
                                            : ProgramText(OneLine(ElementText(item)));
    index.chapters.push_back(std::move(row));
  }
  index.next = reader.NextAddress(rules.index.next);
  return index;
}

RulesChapterPart ReadRulesChapterPart(const SiteRules& rules, const SitePage& page) {
  // Not const, unlike the readers elsewhere, because the removals below change its tree.
  RulesPageReader reader(rules, page);
  RulesChapterPart part;
  // Read before the removals, which may well take the page's links with them.
  part.title = reader.Field(rules.chapter.title, reader.Root());
  part.next = reader.NextAddress(rules.chapter.next);
  for (const RulesXPath& remove : rules.chapter.remove) reader.Remove(remove);
  // Evaluated after the removals, so that what was taken out is not in the text and no pointer in
  // the finding refers to a removed node.
  const XPathFinding text = reader.Find(rules.chapter.text, reader.Root());
  // Says whether the XPath found something, not whether there is text: a selected element that is
  // empty gives true with an empty part.text.
  part.holdsText = text.Found();
  part.text = RulesPageReader::Text(text);
  return part;
}

std::string JoinRulesChapter(const SiteRules& rules, const std::vector<std::string>& utf8Parts) {
  std::string text;
  for (const std::string& part : utf8Parts) {
    const std::string tidied = TidyLines(TextCharactersOnly(part));
    if (tidied.empty()) continue;
    if (!text.empty()) text += "\n\n";
    text += tidied;
  }
  // Run on the joined text, so a pattern can match across the border between two parts, and each
  // one sees what those before it left.
  for (const RulesReplacement& replacement : rules.chapter.replace) {
    if (!replacement.compiled) continue;
    if (std::optional<std::string> replaced = replacement.compiled->ReplaceAll(text, replacement.with))
      text = std::move(*replaced);
  }
  // The conversion comes last, so the patterns above are matched against a plain '&' and "\n", not
  // against "&amp;" and CR LF.
  return ProgramLines(TidyLines(text));
}

std::string RulesSearchKey(const SiteRules& rules, std::string_view utf8Words) {
  return SearchKey(WordsInCharset(rules, utf8Words));
}

std::string RulesSearchAddress(const SiteRules& rules, std::string_view utf8Words) {
  if (rules.searchAddress.empty()) return {};
  const std::string withBase = ReplaceAll(rules.searchAddress, RulesBasePlaceholder, rules.base);
  // The key goes in after the base, so nothing in the typed words is ever taken for the base
  // placeholder.
  return ReplaceAll(withBase, SearchKeyPlaceholder, RulesSearchKey(rules, utf8Words));
}

std::optional<std::string> RulesCategoryAddress(const SiteRules& rules, std::size_t category, int page) {
  // category counts from 0 here; an index equal to the number of categories is already out of
  // range.
  if (category >= rules.categories.size()) return std::nullopt;
  const std::string withBase = ReplaceAll(rules.categories[category].address, RulesBasePlaceholder, rules.base);
  return ReplaceAll(withBase, RulesPagePlaceholder, std::to_string(page));
}

std::vector<RulesFieldFinding> CheckRulesPage(const SiteRules& rules, RulesPageKind kind, const SitePage& page) {
  const RulesPageReader reader(rules, page);
  const xmlNodePtr root = reader.Root();
  std::vector<RulesFieldFinding> findings;
  switch (kind) {
    case RulesPageKind::List:
    case RulesPageKind::Search:
      // Both kinds use the same lastPage XPath and differ in the items and in the prefix of the
      // field names, such as "list.item" or "search.item".
      ReportItems(findings, reader, kind == RulesPageKind::List ? "list" : "search",
                  kind == RulesPageKind::List ? rules.list : rules.search);
      Report(findings, reader, "lastPage", rules.lastPage, root);
      break;
    case RulesPageKind::Book:
      Report(findings, reader, "book.title", rules.book.title, root);
      Report(findings, reader, "book.author", rules.book.author, root);
      Report(findings, reader, "book.latest", rules.book.latest, root);
      Report(findings, reader, "book.updated", rules.book.updated, root);
      Report(findings, reader, "book.intro", rules.book.intro, root);
      Report(findings, reader, "book.index", rules.book.index, root);
      Report(findings, reader, "book.txt", rules.book.txt, root);
      break;
    case RulesPageKind::Index: {
      const std::vector<xmlNodePtr> items = reader.Items(rules.index.item);
      findings.push_back({"index.item", rules.index.item.text, !items.empty()});
      if (!items.empty()) {
        Report(findings, reader, "index.title", rules.index.title, items.front());
        Report(findings, reader, "index.chapter", rules.index.chapter, items.front());
      }
      Report(findings, reader, "index.next", rules.index.next, root);
      break;
    }
    case RulesPageKind::Chapter:
      // The removals are not applied in a check: chapter.text and each chapter.remove entry are
      // evaluated on the page as it was parsed, so an entry is not reported as missing because an
      // earlier one took its nodes away.
      Report(findings, reader, "chapter.text", rules.chapter.text, root);
      Report(findings, reader, "chapter.title", rules.chapter.title, root);
      Report(findings, reader, "chapter.next", rules.chapter.next, root);
      for (std::size_t i = 0; i < rules.chapter.remove.size(); ++i)
        Report(findings, reader, "chapter.remove[" + std::to_string(i) + "]", rules.chapter.remove[i], root);
      break;
  }
  return findings;
}

}  // namespace quillmere
