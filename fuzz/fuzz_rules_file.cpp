// A rules file as any bytes: it ends; a refused file says where and why; an
// accepted one holds only what the reading promises (a base as the settings
// take one, compiled XPaths and patterns for every field it gives), and its
// XPaths and patterns then read a small page and join a text without harm.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "site/SiteBase.h"
#include "sites/RulesPages.h"
#include "sites/SiteRules.h"

namespace {

using namespace quillmere;

void CheckXPath(const RulesXPath& xpath) {
  if (xpath.Present() != (xpath.compiled != nullptr)) std::abort();
}

void CheckItems(const std::optional<RulesItems>& items) {
  if (!items) return;
  for (const RulesXPath* xpath : {&items->item, &items->title, &items->book, &items->author, &items->latest,
                                  &items->updated})
    CheckXPath(*xpath);
  if (!items->item.Present() || !items->book.Present()) std::abort();
}

constexpr std::string_view Page =
    "<html><body><h1>T</h1><ul><li><a href='1.html'>A &amp; B</a></li></ul>"
    "<div id='content'>one<br>two<p>three</p></div><a id='next' href='2.html'>n</a></body></html>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  const auto parsed = ParseRulesFile("fuzz.json", json);
  if (const auto* error = std::get_if<RulesFileError>(&parsed)) {
    if (error->file != "fuzz.json" || error->reason.empty() || RulesFileErrorText(*error).empty()) std::abort();
    return 0;
  }
  const SiteRules& rules = std::get<SiteRules>(parsed);
  if (rules.fileName != "fuzz" || rules.name.empty() || NormaliseBase(rules.base) != rules.base) std::abort();
  if (!rules.index.item.Present() || !rules.index.chapter.Present() || !rules.chapter.text.Present()) std::abort();
  CheckItems(rules.search);
  CheckItems(rules.list);
  for (const RulesXPath* xpath : {&rules.lastPage, &rules.book.title, &rules.book.index, &rules.index.item,
                                  &rules.index.chapter, &rules.chapter.text, &rules.chapter.next})
    CheckXPath(*xpath);
  for (const RulesReplacement& replacement : rules.chapter.replace)
    if (!replacement.compiled) std::abort();
  const SitePage page{"http://127.0.0.1/b/", Page, ""};
  ReadRulesIndex(rules, page);
  const RulesChapterPart part = ReadRulesChapterPart(rules, page);
  JoinRulesChapter(rules, {part.text, "a\n\nb"});
  return 0;
}
