#include "library/TwoCharacterWords.h"

#include <algorithm>
#include <optional>

#include "text/ByteSearch.h"
#include "text/Utf8.h"

namespace quillmere {
namespace {

// The code points of well-formed UTF-8; nullopt for anything else, which
// the index would not hold as typed.
std::optional<std::vector<char32_t>> CodePointsOf(std::string_view utf8) {
  std::vector<char32_t> points;
  while (!utf8.empty()) {
    const std::size_t length = Utf8SequenceLength(utf8);
    if (length == 0) return std::nullopt;
    char32_t point = length == 1 ? static_cast<unsigned char>(utf8[0])
                                 : static_cast<unsigned char>(utf8[0]) & (0x7F >> length);
    for (std::size_t next = 1; next < length; ++next) point = (point << 6) | (static_cast<unsigned char>(utf8[next]) & 0x3F);
    points.push_back(point);
    utf8.remove_prefix(length);
  }
  return points;
}

// Letters outside ASCII that may have another case: Latin, Greek,
// Cyrillic and the other alphabets before the CJK blocks, their extensions
// later on, full-width Latin capitals and everything beyond the BMP.
bool MayFoldOutsideAscii(char32_t point) {
  return (point >= 0x80 && point < 0x2E80) || (point >= 0xA640 && point < 0xA800) ||
         (point >= 0xFF21 && point <= 0xFF3A) || point >= 0x10000;
}

}  // namespace

std::string IndexPhrase(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

bool FoundThroughTrigrams(std::string_view word) {
  const std::optional<std::vector<char32_t>> points = CodePointsOf(word);
  return points && points->size() == 2 && std::none_of(points->begin(), points->end(), MayFoldOutsideAscii);
}

std::vector<std::int64_t> ChaptersHolding(Database& db, std::string_view word) {
  const std::string folded = AsciiLower(word);
  // Every term of the index that starts with the word: 0xF5 starts no
  // UTF-8 character, so it sorts after each of them.
  Statement terms(db,
                  "SELECT term FROM chapter_search_terms "
                  "WHERE term >= CAST(? AS TEXT) AND term < CAST(? AS TEXT)");
  terms.Bind(1, folded).Bind(2, folded + "\xF5");
  std::vector<std::int64_t> ids;
  Statement find(db, "SELECT rowid FROM chapter_search WHERE chapter_search MATCH CAST(? AS TEXT)");
  while (terms.Step()) {
    find.Bind(1, IndexPhrase(terms.Bytes(0)));
    while (find.Step()) ids.push_back(find.Integer(0));
    find.Reset();
  }
  Statement tails(db, "SELECT id FROM chapter_tails WHERE tail = CAST(? AS TEXT)");
  tails.Bind(1, word);
  while (tails.Step()) ids.push_back(tails.Integer(0));
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

}  // namespace quillmere
