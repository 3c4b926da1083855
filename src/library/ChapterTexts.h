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

// One transaction: the chapter (at position in the book's index) with its
// text, or marked as served without one when text is nullopt, replacing
// what was kept of it before. Throws LibraryError, also when the book is not
// on the shelf.
void StoreChapterText(Database& db, const std::string& book, const ChapterRow& chapter, std::int64_t position,
                      std::optional<std::string_view> text, std::int64_t now);

// The chapter's text; nullopt when it was never downloaded or came without one.
std::optional<std::string> LoadChapterText(Database& db, const std::string& book, const std::string& chapterAddress);

// The addresses of the book's chapters that are kept with their text.
std::unordered_set<std::string> DownloadedChapters(Database& db, const std::string& book);

// Whether any chapter of any book is kept with its text: a search that
// finds nothing can then tell why.
bool AnyChapterDownloaded(Database& db);

// The chapters of index that are not kept with their text, in index order:
// what a download of the book still has to fetch.
std::vector<ChapterRow> ChaptersToDownload(Database& db, const std::string& book, const std::vector<ChapterRow>& index);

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
