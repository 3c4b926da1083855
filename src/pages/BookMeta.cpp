#include "pages/BookMeta.h"

#include "text/ByteSearch.h"

namespace quillmere {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

struct MetaTag {
  std::string property, content;
};

// The attributes of the tag whose name ends at `at`, as an HTML tokenizer
// reads them; `at` is left after the tag's ">" (or at the page's end).
MetaTag ReadAttributes(std::string_view page, std::size_t& at) {
  MetaTag tag;
  while (at < page.size()) {
    while (at < page.size() && (IsBlank(page[at]) || page[at] == '/')) ++at;
    if (at >= page.size()) break;
    if (page[at] == '>') {
      ++at;
      break;
    }
    const std::size_t nameStart = at;
    while (at < page.size() && !IsBlank(page[at]) && page[at] != '=' && page[at] != '>' && page[at] != '/') ++at;
    const std::string name = AsciiLower(page.substr(nameStart, at - nameStart));
    while (at < page.size() && IsBlank(page[at])) ++at;
    std::string_view value;
    if (at < page.size() && page[at] == '=') {
      ++at;
      while (at < page.size() && IsBlank(page[at])) ++at;
      if (at < page.size() && (page[at] == '"' || page[at] == '\'')) {
        const char quote = page[at++];
        const std::size_t end = page.find(quote, at);
        const std::size_t stop = end == std::string_view::npos ? page.size() : end;
        value = page.substr(at, stop - at);
        at = end == std::string_view::npos ? page.size() : end + 1;
      } else {
        const std::size_t valueStart = at;
        while (at < page.size() && !IsBlank(page[at]) && page[at] != '>') ++at;
        value = page.substr(valueStart, at - valueStart);
      }
    }
    if (name == "property") tag.property = AsciiLower(value);
    else if (name == "content") tag.content = std::string(value);
  }
  return tag;
}

std::string* FieldOf(BookMeta& meta, std::string_view property) {
  if (property == "og:novel:book_name") return &meta.title;
  if (property == "og:novel:author") return &meta.author;
  if (property == "og:novel:latest_chapter_name") return &meta.latestChapter;
  if (property == "og:novel:update_time") return &meta.updateTime;
  return nullptr;
}

}  // namespace

// "<" never stands as the second byte of a GBK character, so a "<meta" found
// byte by byte is a tag, and so are the names and quotes read inside it.
BookMeta ReadBookMeta(std::string_view page) {
  BookMeta meta;
  const std::string lower = AsciiLower(page);
  for (std::size_t tag = lower.find("<meta"); tag != std::string::npos; tag = lower.find("<meta", tag)) {
    std::size_t at = tag + 5;
    if (at < page.size() && !IsBlank(page[at]) && page[at] != '/' && page[at] != '>') {
      tag = at;
      continue;  // <metadata> or the like
    }
    const MetaTag read = ReadAttributes(page, at);
    tag = at;
    if (std::string* field = FieldOf(meta, read.property); field && field->empty()) *field = read.content;
  }
  return meta;
}

}  // namespace quillmere
