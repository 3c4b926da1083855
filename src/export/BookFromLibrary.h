#pragma once
// A book of the shelf as it is written out: its facts and its chapter index
// as the library last recorded them, with each chapter's text as it was
// downloaded. The command line and the shelf window export through it.
#include <optional>
#include <string>
#include <vector>

#include "export/ExportedBook.h"
#include "library/LibraryStore.h"

namespace quillmere {

// nullopt when the book is not on the shelf. A chapter not downloaded (or
// served without a text) is in it without its text. Blocks on the file: off
// the user-interface thread. Throws LibraryError.
std::optional<ExportedBook> BookFromLibrary(LibraryStore& store, const std::string& bookAddress);

// Chapters of the book without their text.
int MissingChapters(const ExportedBook& book);

// The titles of the chapters written with a suspect text, in the book's
// order, as the file heads them (ChapterHeading: UTF-8, character
// references decoded).
std::vector<std::string> SuspectChapterTitles(const ExportedBook& book);

}  // namespace quillmere
