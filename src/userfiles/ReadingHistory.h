#pragma once
// What the reader remembers between runs, so that the user can pick up where
// they left off: for each book, by its address, the chapter last opened and
// every chapter opened before, by their addresses. Addresses are byte strings
// as the site gives them (GBK) and are kept byte for byte, whatever bytes
// they hold.
//
// The history is one file, "history", in the folder it is given (the program
// gives StateFolder()), rewritten whole after every opening. The history
// never stops the reader and never throws: a file that cannot be used is
// renamed "history.damaged" (replacing an older one) and the history starts
// empty; a save that fails keeps the history in memory for the rest of the
// run. Each of these says so in one line on standard error.
//
// Used from one thread. Two programs that each keep a history of the same
// folder do not see each other's openings, and the later save wins.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillmere {

inline constexpr const char* HistoryFileName = "history";
inline constexpr const char* DamagedHistoryFileName = "history.damaged";

class ReadingHistory {
 public:
  // The bounds, so that neither years of reading nor a hostile file can
  // make the history, its file or the memory it takes grow without end.
  // Past the first three the least recently used books are forgotten first;
  // past the chapters of one book, its least recently opened chapter.
  static constexpr std::size_t MaxBooks = 1000;
  static constexpr std::size_t MaxChapters = 200000;  // in all books together
  static constexpr std::size_t MaxFileBytes = std::size_t{64} << 20;
  static constexpr std::size_t MaxChaptersPerBook = 20000;
  // A longer book or chapter address is not remembered; the site's are far
  // shorter.
  static constexpr std::size_t MaxAddressBytes = 1024;

  // Loads folder/history; a missing folder or file is an empty history.
  explicit ReadingHistory(std::filesystem::path folder);

  // The chapter address last opened in this book, if any.
  std::optional<std::string> LastChapter(const std::string& bookAddress) const;
  bool WasOpened(const std::string& bookAddress, const std::string& chapterAddress) const;

  // Records that the chapter of the book was opened now, which also makes
  // the book the most recently used one, and saves the history, creating the
  // folder (private to the user) if needed.
  void RecordOpened(const std::string& bookAddress, const std::string& chapterAddress);

 private:
  struct Book {
    // Each chapter with the tick of its latest opening.
    std::unordered_map<std::string, std::uint64_t> opened;
    std::string lastChapter;
    std::uint64_t lastUse = 0;
    std::size_t fileBytes = 0;  // of the book's lines in the file
  };

  void Load();
  void Remember(const std::string& bookAddress, const std::string& chapterAddress);
  void ForgetLeastRecentBook();
  void Save();
  void ReportSaveFailure(const std::string& why);

  std::filesystem::path folder_;
  std::unordered_map<std::string, Book> books_;
  std::uint64_t clock_ = 0;
  std::size_t chapterCount_ = 0;
  std::size_t fileBytes_;
  // Only the first of a run of failed saves is reported.
  bool saveFailing_ = false;
};

// The history file apart from the file, so that it can be tested and fuzzed
// on bytes alone. After a version line come the books, least recently used
// first, each a "book" line followed by its chapters' "chapter" lines, least
// recently opened first, and an "end" line. In an address, the bytes below
// 0x21, '%' and 0x7F are written as '%' and two hexadecimal digits, so every
// line is one address of any bytes.
struct HistoryBook {
  std::string address;
  // Never empty: the last is the chapter last opened.
  std::vector<std::string> chapters;
  bool operator==(const HistoryBook&) const = default;
};

std::string FormatHistory(const std::vector<HistoryBook>& books);

// Accepts what FormatHistory writes of a history within the bounds, with no
// book twice and no chapter twice in a book, and nothing else: the first
// problem, in Chinese with its line, or nullopt and the books.
std::optional<std::string> ParseHistory(std::string_view content, std::vector<HistoryBook>& books);

}  // namespace quillmere
