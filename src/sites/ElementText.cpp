/*
 * Turns a parsed node into text in two passes. A walk over the tree writes a rough text with more
 * line breaks than needed, then TidyLines trims the lines and folds the blank ones. The walk can
 * therefore put breaks on both sides of a block without looking at its neighbours.
 */
#include "sites/ElementText.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/Blanks.h"

namespace quillmere {
namespace {

// What HTML collapses, and what sites indent and pad lines with.
constexpr std::string_view PageLineBlanks[] = {" ", "\t", "\r", "\f", "\xC2\xA0", "\xE3\x80\x80"};

// No-break and ideographic spaces are not counted here, so they stay inside a line and go only at
// its ends, in TidyLines.
bool IsHtmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool NameIs(const xmlNode* node, const char* name) {
  return std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

bool NameIsOneOf(const xmlNode* node, const auto& names) {
  return std::any_of(std::begin(names), std::end(names), [node](const char* name) { return NameIs(node, name); });
}

constexpr std::array BlockElements = {
    "address", "article", "aside", "blockquote", "body", "caption", "center", "dd", "details", "dialog",
    "dir",     "div",     "dl",    "dt",         "fieldset", "figcaption", "figure", "footer", "form", "h1",
    "h2",      "h3",      "h4",    "h5",         "h6",   "header", "hgroup", "hr", "html", "legend",
    "li",      "main",    "menu",  "nav",        "ol",   "p",      "pre",    "section", "summary", "table",
    "tbody",   "tfoot",   "thead", "tr",         "ul"};
// What a page holds that no reader sees.
constexpr std::array UnseenElements = {"head", "script", "style", "template", "noscript", "iframe", "object"};

// The text as it is put together, before its lines are tidied.
class TextWriter {
 public:
  void Open(const xmlNode* node) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
      if (node->content != nullptr) Text(reinterpret_cast<const char*>(node->content));
    } else if (node->type == XML_ELEMENT_NODE) {
      if (NameIs(node, "br")) out_ += '\n';
      else if (NameIsOneOf(node, BlockElements)) out_ += "\n\n";
      else if (NameIs(node, "td") || NameIs(node, "th")) Blank();
      if (NameIs(node, "pre")) ++inPre_;
    }
  }
  void Close(const xmlNode* node) {
    if (node->type != XML_ELEMENT_NODE) return;
    if (NameIsOneOf(node, BlockElements)) out_ += "\n\n";
    if (NameIs(node, "pre") && inPre_ > 0) --inPre_;
  }
  // Only the children are skipped: the walk still opens and closes the unseen element itself.
  static bool Enters(const xmlNode* node) {
    return node->type != XML_ELEMENT_NODE || !NameIsOneOf(node, UnseenElements);
  }
  std::string Take() { return std::move(out_); }

 private:
  void Text(std::string_view text) {
    for (const char c : text) {
      // Inside a pre, line ends and runs of blanks are kept as they stand; elsewhere a line end is
      // one more blank to collapse.
      if (inPre_ > 0 && c == '\n') out_ += '\n';
      else if (IsHtmlBlank(c) && inPre_ == 0) Blank();
      else out_ += c;
    }
  }
  // Looks at what is already written, so blanks fold across nodes too: "a <b> c</b>" gives "a c".
  void Blank() {
    if (!out_.empty() && out_.back() != ' ' && out_.back() != '\n') out_ += ' ';
  }

  std::string out_;
  int inPre_ = 0;
};

// Without recursion: a page can nest as deep as it likes.
std::string WalkedText(const xmlNode* root) {
  TextWriter writer;
  const xmlNode* node = root;
  for (;;) {
    writer.Open(node);
    if (node->children != nullptr && TextWriter::Enters(node)) {
      node = node->children;
      continue;
    }
    // Climbs until a node has a next sibling, closing each node it leaves. The test for root must
    // come before the look at next, or the walk would run on into root's siblings.
    for (;;) {
      writer.Close(node);
      if (node == root) return writer.Take();
      if (node->next != nullptr) {
        node = node->next;
        break;
      }
      node = node->parent;
    }
  }
}

}  // namespace

std::string ElementText(const xmlNode* node) {
  if (node == nullptr) return {};
  switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
    case XML_DOCUMENT_FRAG_NODE:
    // An attribute's value hangs below it as text nodes, so the same walk reads it.
    case XML_ATTRIBUTE_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
      return TidyLines(WalkedText(node));
    // xmlNodeGetContent returns a copy that is the caller's to free, once TidyLines has made its
    // own string.
    default: {
      xmlChar* content = xmlNodeGetContent(node);
      if (content == nullptr) return {};
      std::string text = TidyLines(reinterpret_cast<const char*>(content));
      xmlFree(content);
      return text;
    }
  }
}

std::string TidyLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool blankPending = false;
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = Trim(text.substr(0, end), PageLineBlanks);
    // CR LF is taken as one line end; as two, it would put a blank line after every line.
    if (end == std::string_view::npos) end = text.size();
    else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty()) {
      // A blank line is only noted, and written when a further line follows, so none lands at
      // either end: "\n a\n\n\nb\n" gives "a\n\nb".
      blankPending = !out.empty();
      continue;
    }
    if (!out.empty()) out += blankPending ? "\n\n" : "\n";
    blankPending = false;
    out += line;
  }
  return out;
}

std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Both line ends of a blank line give one space: "A\n\nB" becomes "A B".
    if (c != '\n') out += c;
    else if (!out.empty() && out.back() != ' ') out += ' ';
  }
  return out;
}

}  // namespace quillmere
