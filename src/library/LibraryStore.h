#pragma once
// The library file itself: the books on the shelf, each book's chapter index
// as the user last saw it, and the chapters opened. Every call is one
// transaction, and throws LibraryError when the file cannot be read or
// written. It blocks while it works, so it is never used on the
// user-interface thread. Each store is a connection of its own, and the
// file takes several at once (Database.h): the windows' reads and writes
// go through Library's thread, a download keeps its chapters through one of
// its own (LibraryChapterSink), the shelf window's export reads its book
// through another on its own thread, and the command line's export opens
// the file directly.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "library/Database.h"
#include "pages/BookPage.h"
#include "pages/CataloguePage.h"
#include "site/ConditionalRequest.h"
#include "userfiles/HistoryFile.h"

namespace quillmere {

inline constexpr const char* LibraryFileName = "library.sqlite3";

// One book of the shelf; texts are the site's GBK bytes.
struct ShelfBook {
  std::string address, title, latestChapter, author, updateTime, indexAddress;
  // The chapter last opened; empty when none was.
  std::string lastChapterAddress, lastChapterTitle;
  std::int64_t openedChapters = 0;
  // After the chapter index last seen, as the last check found them.
  std::int64_t newChapters = 0;
  std::int64_t lastOpened = 0;
  // Chapters downloaded with their text, and, when there are any, those of
  // the book's index as last known (the index seen and the new chapters
  // after it): what the shelf says is still to download.
  std::int64_t downloadedChapters = 0, knownChapters = 0;
  // Of the downloaded chapters, those kept with a suspect text, and those
  // the site changed since the book was last opened.
  std::int64_t suspectChapters = 0, changedChapters = 0;
  // What the last check learnt of the index page at indexAddress, to ask
  // for it next time only if it changed; checks in a row that found it as
  // it was, and when the last check had the site's answer (LibraryNow's
  // time, 0 for never).
  PageValidators indexValidators;
  std::int64_t unchangedChecks = 0, lastChecked = 0;
  // The site the book is read from: empty for the built-in one, else the
  // name of its rules file.
  std::string site;
  bool operator==(const ShelfBook&) const = default;
};

// One answer of the shelf's check: the index the site has now, or its word
// that the index page is as it was (304), which keeps the index and the
// counts recorded.
struct CheckAnswer {
  bool unchanged = false;
  std::string indexAddress;
  std::vector<ChapterRow> chapters;
  PageValidators validators;  // of the index page read; kept only with an index that lists chapters
  std::int64_t at = 0;        // when, LibraryNow's time
};

// What the reading window needs of one book.
struct BookHistory {
  std::unordered_set<std::string> opened;
  std::string lastChapter;  // empty when none was opened
  // The place in it: the first character shown (see RecordPlace).
  std::int64_t lastPlace = 0;
  // The chapters kept with their text: read without the site.
  std::unordered_set<std::string> downloaded;
  // Of them, those kept with a suspect text.
  std::unordered_set<std::string> suspect;
  // The median length of the chapters kept with a trusted text (0 for
  // none): what a chapter fetched from the site is measured against.
  std::int64_t medianLength = 0;
};

// The chapter index of a book as the user last saw it; empty when never seen.
struct StoredIndex {
  std::string indexAddress;
  std::vector<ChapterRow> chapters;
  bool operator==(const StoredIndex&) const = default;
};

// Milliseconds since 1970, the library's time.
std::int64_t LibraryNow();

class LibraryStore {
 public:
  // Opens the file, creating it, and brings it to the newest schema.
  explicit LibraryStore(const std::filesystem::path& file);

  // The book as the catalogue list showed it, opened now; back on the
  // shelf when it was taken off.
  void AddBook(const CatalogueRow& book, std::int64_t now, const std::string& site = {});
  // The site is at base now: where it was somewhere else when last seen,
  // its books' addresses are moved there, so that the shelf, the places
  // read and the chapters kept outlast a site's move to a new host.
  void MoveSite(const std::string& site, const std::string& base);
  // The chapter index the user was shown; it becomes the one new chapters
  // are counted after, and the order of the chapters kept: those it no
  // longer lists (downloaded with their text) stay, after it, in the order
  // they had. An empty index is not recorded for a book with chapters
  // kept or an index recorded: false then, and nothing changed.
  bool RecordIndex(const std::string& book, const std::string& indexAddress, const std::vector<ChapterRow>& chapters);
  // The chapter opened now, which becomes the book's last; a chapter other
  // than the last one starts at its top.
  void RecordOpened(const std::string& book, const ChapterRow& chapter, std::int64_t now);
  // The place shown in the book's last chapter: the offset, in characters of
  // its decoded text, of the first character at the top of the pane. Kept
  // only while chapterAddress is the book's last chapter.
  void RecordPlace(const std::string& book, const std::string& chapterAddress, std::int64_t place);
  BookHistory History(const std::string& book);
  // The index the user was last shown, followed by the chapters downloaded
  // with their text that it does not list (from further down the site's
  // index, which a download reads anew without making it the one seen, or
  // dropped from an index since), each once: all a reader without the site
  // can open, in index order.
  StoredIndex Index(const std::string& book);
  // The books on the shelf, most recently opened first.
  std::vector<ShelfBook> Shelf();
  // The book, on the shelf or taken off it; nullopt when it is not there.
  std::optional<ShelfBook> Book(const std::string& book);
  // The index the site has now: the count of its chapters after the last
  // chapter of the index last seen, which is kept for the book. A book
  // whose index was never seen takes this one as seen, with none new. An
  // empty index changes nothing of a book with an index seen: the count of
  // the last check. -1 when the book is no longer on the shelf (or was
  // taken off it).
  std::int64_t RecordCheck(const std::string& book, const std::string& indexAddress,
                           const std::vector<ChapterRow>& chapters);
  // The check's answer recorded as RecordCheck records an index, and its
  // schedule with it: a check that found the index as it was (a 304, or the
  // same new chapters after the same latest one) adds to the unchanged
  // checks in a row, any other sets them to 0; both are the last check. An
  // index listing no chapters is no answer: nothing of the schedule or the
  // validators changes. The count of new chapters, or -1 as RecordCheck.
  std::int64_t RecordCheckAnswer(const std::string& book, const CheckAnswer& answer);
  // The book gone, with everything kept of it: its downloaded chapters too.
  void RemoveBook(const std::string& book);
  // The book off the shelf with its reading record; the chapters downloaded
  // with their text stay, readable and searchable, with the index that
  // orders them. A book with none goes altogether.
  void TakeOffShelf(const std::string& book);
  // The books of an earlier version's history file, least recently used
  // first, opened before now; chapters already recorded stay as they are.
  void Import(const std::vector<HistoryBook>& books, std::int64_t now);

  Database& Db() { return db_; }

 private:
  // The book's id, adding the book with nothing known of it when missing.
  std::int64_t BookId(const std::string& book, std::int64_t now);
  // The books that where (SQL) picks, most recently opened first; address,
  // when given, binds ?1.
  std::vector<ShelfBook> Books(const std::string& where, const std::string* address = nullptr);
  // The chapters of Index for the book's id.
  std::vector<ChapterRow> IndexOf(std::int64_t book);

  Database db_;
};

}  // namespace quillmere
