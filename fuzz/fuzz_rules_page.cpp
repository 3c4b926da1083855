// A rules site's page as any bytes, read by a fixed rules file with every
// part: every address is a plain web address, every text is in the
// program's bytes (re-encoding what it decodes to gives it back), the
// chapter's text is UTF-8. An input that starts with byte 01 is instead a
// pattern, which either does not compile or replaces in a fixed text and
// gives UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "site/WebAddress.h"
#include "sites/CompiledPattern.h"
#include "sites/RulesPages.h"
#include "sites/SiteRules.h"
#include "text/Gb18030Text.h"
#include "text/GbkText.h"
#include "text/Utf8.h"

namespace {

using namespace quillmere;

const SiteRules& Rules() {
  static const SiteRules rules = std::get<SiteRules>(ParseRulesFile("fuzz.json", R"json({
    "name": "F", "base": "http://127.0.0.1",
    "search": {"address": "{base}/s?q={key}", "item": "//tr", "title": "td[1]", "book": "td[1]/a/@href",
               "author": "td[2]", "latest": "td[3]", "updated": "string(td[4])"},
    "categories": [{"name": "C", "address": "{base}/c/{page}"}],
    "list": {"item": "//li", "title": "a", "book": "a", "author": "@title", "lastPage": "//a[@class='last']"},
    "book": {"title": "//h1", "author": "//meta[@name='author']/@content", "intro": "//div[@id='intro']",
             "index": "//a[@id='index']/@href", "txt": "substring-after(//a[@id='txt']/@href, 'x')"},
    "index": {"item": "//dd|//li", "title": "a", "chapter": "a/@href", "next": "//a[@rel='next']/@href"},
    "chapter": {"text": "//div[@id='content']|//p", "title": "//h1", "next": "//a[@id='next']/@href",
                "remove": ["//script", "//div[@class='ad']", "//@style", "//text()[contains(., 'ad')]", "/"],
                "replace": [{"pattern": "^\\s*广告.*$", "with": ""}, {"pattern": "(\\w)\\1+", "with": "$1"},
                            {"pattern": "(a+)+$", "with": "x"}]}})json"));
  return rules;
}

bool IsProgramText(const std::string& bytes) { return Utf8ToGb18030(GbkToUtf8(bytes)) == bytes; }

void CheckAddress(const std::string& address) {
  if (address.empty()) return;
  if (!IsWebAddress(address)) std::abort();
  for (const char c : address)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) std::abort();
}

void CheckListing(const CatalogueListing& listing) {
  if (listing.lastPage < 0) std::abort();
  for (const CatalogueRow& row : listing.rows) {
    if (row.bookAddress.empty()) std::abort();
    CheckAddress(row.bookAddress);
    for (const std::string* text : {&row.title, &row.author, &row.latestChapter, &row.updateTime})
      if (!IsProgramText(*text)) std::abort();
  }
}

void ReadPage(std::string_view bytes) {
  const SitePage page{"http://127.0.0.1/book/1/", bytes, "text/html; charset=gbk"};
  CheckListing(ReadRulesList(Rules(), page));
  CheckListing(ReadRulesSearch(Rules(), page));
  const RulesBook book = ReadRulesBook(Rules(), page);
  for (const std::string* text : {&book.title, &book.author, &book.latest, &book.updated, &book.intro})
    if (!IsProgramText(*text)) std::abort();
  CheckAddress(book.indexAddress);
  CheckAddress(book.txtAddress);
  const RulesIndexPage index = ReadRulesIndex(Rules(), page);
  for (const ChapterRow& row : index.chapters) {
    CheckAddress(row.address);
    if (row.address.empty() || !IsProgramText(row.title)) std::abort();
  }
  CheckAddress(index.next);
  const RulesChapterPart part = ReadRulesChapterPart(Rules(), page);
  if (!IsUtf8(part.text) || !IsProgramText(part.title)) std::abort();
  CheckAddress(part.next);
  if (!IsProgramText(JoinRulesChapter(Rules(), {part.text, part.text}))) std::abort();
  for (const RulesPageKind kind : {RulesPageKind::List, RulesPageKind::Search, RulesPageKind::Book,
                                   RulesPageKind::Index, RulesPageKind::Chapter})
    CheckRulesPage(Rules(), kind, page);
}

void ApplyPattern(std::string_view pattern) {
  auto compiled = CompiledPattern::Compile(pattern);
  const auto* code = std::get_if<std::shared_ptr<const CompiledPattern>>(&compiled);
  if (code == nullptr) return;
  static const std::string text = "第一章\n\n" + std::string(2000, 'a') + "b\n广告 & “引号” \U0001F600\n末行";
  for (const std::string_view with : {"", "$0", "<$0>", "$$"}) {
    if ((*code)->ReplacementFault(with)) continue;
    if (const auto replaced = (*code)->ReplaceAll(text, with); replaced && !IsUtf8(*replaced)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!bytes.empty() && bytes[0] == '\x01') ApplyPattern(bytes.substr(1));
  else ReadPage(bytes);
  return 0;
}
