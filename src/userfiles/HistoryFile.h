#pragma once
// The reading history file of earlier versions ($XDG_STATE_HOME/quillmere/
// history), which the library imports once (library/HistoryImport.h). After a
// version line come the books, least recently used first, each a "book" line
// followed by its chapters' "chapter" lines, least recently opened first, and
// an "end" line. In an address, the bytes below 0x21, '%' and 0x7F are
// written as '%' and two hexadecimal digits, so every line is one address of
// any bytes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

inline constexpr const char* HistoryFileName = "history";

// The bounds the earlier versions kept their file within; a file past them
// was not written by them.
struct HistoryBounds {
  static constexpr std::size_t MaxBooks = 1000;
  static constexpr std::size_t MaxChapters = 200000;  // in all books together
  static constexpr std::size_t MaxFileBytes = std::size_t{64} << 20;
  static constexpr std::size_t MaxChaptersPerBook = 20000;
  static constexpr std::size_t MaxAddressBytes = 1024;
};

struct HistoryBook {
  std::string address;
  // Never empty: the last is the chapter last opened.
  std::vector<std::string> chapters;
  bool operator==(const HistoryBook&) const = default;
};

// Accepts what the earlier versions wrote, a history within the bounds with
// no book twice and no chapter twice in a book, and nothing else: the first
// problem, in Chinese with its line, or nullopt and the books.
std::optional<std::string> ParseHistory(std::string_view content, std::vector<HistoryBook>& books);

}  // namespace quillmere
