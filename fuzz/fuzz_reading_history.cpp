// The old reading history file, which the library imports, as any bytes: a
// rejected file says why and gives no books; an accepted one is a history
// within the bounds, with no book twice, no chapter twice in a book and no
// book without chapters, so the import never meets anything else.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "userfiles/HistoryFile.h"

namespace {

using quillmere::HistoryBook;
using quillmere::HistoryBounds;

bool Sound(const std::vector<HistoryBook>& books) {
  if (books.size() > HistoryBounds::MaxBooks) return false;
  std::unordered_set<std::string> addresses;
  std::size_t chapters = 0;
  for (const HistoryBook& book : books) {
    if (book.chapters.empty() || book.chapters.size() > HistoryBounds::MaxChaptersPerBook) return false;
    if (book.address.size() > HistoryBounds::MaxAddressBytes || !addresses.insert(book.address).second) return false;
    std::unordered_set<std::string> seen;
    for (const std::string& chapter : book.chapters)
      if (chapter.size() > HistoryBounds::MaxAddressBytes || !seen.insert(chapter).second) return false;
    chapters += book.chapters.size();
  }
  return chapters <= HistoryBounds::MaxChapters;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  std::vector<HistoryBook> books{{"left", {"as it was"}}};
  const std::vector<HistoryBook> before = books;
  if (const auto problem = quillmere::ParseHistory(content, books)) {
    if (problem->empty() || books != before) std::abort();
    return 0;
  }
  if (!Sound(books)) std::abort();
  return 0;
}
