#pragma once
// The chapters downloaded into the library: each chapter's text as the site
// sent it (GBK, CR LF line breaks, character references and all), a mark for
// each chapter whose page came without a text, and a full-text index of the
// texts decoded to UTF-8 (SQLite's FTS5 with its trigram tokenizer), so that
// words are found in any book without reading it whole.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "library/Database.h"
#include "pages/BookPage.h"

namespace quillmere {

// A hash of a chapter's text as kept (its bytes): a text read again that
// hashes otherwise has been changed by the site.
std::int64_t ChapterTextHash(std::string_view text);

// What became of a chapter handed to the library.
enum class ChapterKept {
  Added,      // kept where no text was, or only a suspect one
  Changed,    // a trusted text replaced by another: the old one's length kept, the time noted
  Unchanged,  // the trusted text kept is the same
  Refused,    // a suspect text, or none, where a text is kept: a trusted text is never replaced
              // by a suspect one, nor any text by none
};

// One transaction: the chapter (at position in the book's index) with its
// text, or marked as served without one when text is nullopt; suspect keeps
// the text marked as such (JudgeChapterText). What was kept of it before is
// replaced as ChapterKept says; the chapter's title and position are the
// new ones whatever is kept. Throws LibraryError, also when the book is not
// on the shelf.
ChapterKept StoreChapterText(Database& db, const std::string& book, const ChapterRow& chapter, std::int64_t position,
                             std::optional<std::string_view> text, std::int64_t now, bool suspect = false);

// The chapter's text, a suspect one too; nullopt when it was never
// downloaded or came without one.
std::optional<std::string> LoadChapterText(Database& db, const std::string& book, const std::string& chapterAddress);

// The addresses of the book's chapters that are kept with their text (a
// suspect one too).
std::unordered_set<std::string> DownloadedChapters(Database& db, const std::string& book);
// Of them, those whose text is suspect.
std::unordered_set<std::string> SuspectChapters(Database& db, const std::string& book);

// The lengths (ChapterTextLength) of the book's chapters kept with a
// trusted text, shortest first.
std::vector<std::int64_t> TrustedLengths(Database& db, const std::string& book);
// The middle one of lengths sorted shortest first (the longer of two); 0
// for none.
inline std::int64_t MedianLength(const std::vector<std::int64_t>& sorted) {
  return sorted.empty() ? 0 : sorted[sorted.size() / 2];
}

// Whether any chapter of any book is kept with its text: a search that
// finds nothing can then tell why.
bool AnyChapterDownloaded(Database& db);

// The chapters of index that are not kept with a trusted text, in index
// order: what a download of the book still has to fetch (a suspect chapter
// is tried again).
std::vector<ChapterRow> ChaptersToDownload(Database& db, const std::string& book, const std::vector<ChapterRow>& index);

// What a check's index of the book (the site's, as read now) asks to be
// read again: when the index ends with another chapter than at the last
// look, the last count chapters kept with a text, in the index's order. At
// the first look at a book, one whose index lists chapters after the last
// one kept counts as changed. The index's last chapter is noted for the
// next look. None for a book not on the shelf or an empty index.
std::vector<ChapterRow> ChaptersToReread(Database& db, const std::string& book, const std::vector<ChapterRow>& index,
                                         int count);

struct SearchHit {
  std::string bookAddress, bookTitle;        // GBK
  std::string chapterAddress, chapterTitle;  // GBK
  std::int64_t position = 0;                 // in the book's index, from 0
  std::string snippet;                       // UTF-8: the text around the first word found
  bool operator==(const SearchHit&) const = default;
};

// The words of a search, parted by ASCII blanks and the ideographic space.
std::vector<std::string> SplitWords(std::string_view words);

// The downloaded chapters that hold every word of words (UTF-8, parted by
// blanks), the books read most recently first, each book's in index order;
// at most limit of them. Case is ignored for Latin letters. Words of two
// characters or more are looked up in the index (those of two as the
// start of a trigram or the end of a text); single characters, and two
// with a cased letter other than ASCII's, are searched for in the texts.
std::vector<SearchHit> SearchChapters(Database& db, std::string_view words, int limit);

}  // namespace quillmere
