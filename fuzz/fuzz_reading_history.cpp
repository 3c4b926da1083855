// The reading history file as any bytes: a rejected file says why; an
// accepted one is a history within the bounds, written back no longer than it
// came and read back to the same books, and a history loaded from it answers
// for every book and chapter in it.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "userfiles/ReadingHistory.h"

namespace {

using quillmere::HistoryBook;
using quillmere::ReadingHistory;

// Made once for the run and removed at its end.
class FolderForTheRun {
 public:
  FolderForTheRun() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmere-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    directory_ = pattern;
  }
  ~FolderForTheRun() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  FolderForTheRun(const FolderForTheRun&) = delete;
  FolderForTheRun& operator=(const FolderForTheRun&) = delete;
  const std::filesystem::path& Path() const { return directory_; }

 private:
  std::filesystem::path directory_;
};

bool WithinTheBounds(const std::vector<HistoryBook>& books) {
  if (books.size() > ReadingHistory::MaxBooks) return false;
  std::size_t chapters = 0;
  for (const HistoryBook& book : books) {
    if (book.chapters.empty() || book.chapters.size() > ReadingHistory::MaxChaptersPerBook) return false;
    if (book.address.size() > ReadingHistory::MaxAddressBytes) return false;
    for (const std::string& chapter : book.chapters)
      if (chapter.size() > ReadingHistory::MaxAddressBytes) return false;
    chapters += book.chapters.size();
  }
  return chapters <= ReadingHistory::MaxChapters;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FolderForTheRun folder;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  std::vector<HistoryBook> books;
  if (const auto problem = quillmere::ParseHistory(content, books)) {
    if (problem->empty() || !books.empty()) std::abort();
    return 0;
  }
  if (!WithinTheBounds(books)) std::abort();
  const std::string written = quillmere::FormatHistory(books);
  if (written.size() > content.size()) std::abort();
  std::vector<HistoryBook> again;
  if (quillmere::ParseHistory(written, again) || again != books) std::abort();

  std::ofstream(folder.Path() / quillmere::HistoryFileName, std::ios::binary | std::ios::trunc) << content;
  const ReadingHistory history(folder.Path());
  for (const HistoryBook& book : books) {
    if (history.LastChapter(book.address) != book.chapters.back()) std::abort();
    for (const std::string& chapter : book.chapters)
      if (!history.WasOpened(book.address, chapter)) std::abort();
  }
  return 0;
}
