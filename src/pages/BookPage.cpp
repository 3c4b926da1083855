#include "pages/BookPage.h"

#include "pages/SiteMarkers.h"
#include "text/ByteSearch.h"

namespace quillmere {
namespace {

using markers::ButtonLink;
using markers::ChapterCell;
using markers::ListItemLink;
using markers::TxtLabel;
constexpr long IndexFileNameLength = 10;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The first "<" from from on that opens a tag as an HTML tokenizer reads it
// (an end tag, a comment or declaration, a processing instruction or a start
// tag); a "<" followed by anything else is text, as in a title "1<2". -1
// when there is none.
long FindTagOpen(std::string_view page, long from) {
  for (long at = Find(page, "<", from); at >= 0; at = Find(page, "<", at + 1)) {
    const auto next = static_cast<std::size_t>(at) + 1;
    if (next < page.size() && (page[next] == '/' || page[next] == '!' || page[next] == '?' || IsAsciiLetter(page[next])))
      return at;
  }
  return -1;
}

}  // namespace

std::string FindIndexAddress(std::string_view bookPage) {
  const long h = Find(bookPage, "http", Find(bookPage, ListItemLink, 0));
  const long q = Find(bookPage, "\"", h);
  return h < 0 || q < 0 ? std::string() : BytesBetween(bookPage, h, q - 1);
}

std::optional<std::string> FindTxtAddress(std::string_view bookPage) {
  // Walk to the fourth button link, stepping past each one found. The
  // list-item links contain the button marker, so they count among the four.
  const long first = Find(bookPage, ButtonLink, 0);
  const long second = Find(bookPage, ButtonLink, first + 30);
  const long third = Find(bookPage, ButtonLink, second + 30);
  const long fourth = Find(bookPage, ButtonLink, third + 25);
  if (first < 0 || second < 0 || third < 0 || fourth < 0) return std::nullopt;
  const long target = fourth + static_cast<long>(ButtonLink.size());
  const long label = Find(bookPage, TxtLabel, target);
  if (label < 0) return std::nullopt;
  // The target ends with its closing quote and ">" right before the label.
  return BytesBetween(bookPage, target, label - 3);
}

std::vector<ChapterRow> ParseChapterIndex(std::string_view indexAddress, std::string_view indexPage) {
  const long baseLength = static_cast<long>(indexAddress.size()) - IndexFileNameLength;
  const std::string base(baseLength > 0 ? indexAddress.substr(0, static_cast<std::size_t>(baseLength)) : "");
  std::vector<ChapterRow> rows;
  // The first search begins at byte 1: a cell at byte 0 is not seen.
  for (long start = 1;;) {
    const long cell = Find(indexPage, ChapterCell, start);
    if (cell < 0) break;
    const long open = Find(indexPage, "\"", cell + 22);
    const long close = Find(indexPage, "\"", open + 1);
    const long tagEnd = Find(indexPage, ">", close);
    const long textEnd = FindTagOpen(indexPage, tagEnd);
    // Without all four the next pass would start behind this cell again.
    if (open < 0 || close < 0 || tagEnd < 0 || textEnd < 0) break;
    // A tag closing before the first quote means the quote is not in a link
    // of this cell (say a cell holding only "&nbsp;"); skip the cell rather
    // than make a chapter of the next cell's markup.
    if (Find(indexPage.substr(0, static_cast<std::size_t>(open)), ">", cell + static_cast<long>(ChapterCell.size())) >= 0) {
      start = cell + static_cast<long>(ChapterCell.size());
      continue;
    }
    rows.push_back({base + BytesBetween(indexPage, open + 1, close - 1), BytesBetween(indexPage, tagEnd + 1, textEnd - 1)});
    start = textEnd;
  }
  return rows;
}

}  // namespace quillmere
