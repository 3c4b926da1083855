#pragma once
// A book as one plain text file.
#include <filesystem>
#include <string>

#include "export/ExportedBook.h"

namespace quillmere {

// UTF-8 with LF line ends: each chapter's title on a line of its own, then
// its text line by line (the blank lines before and after it left out, or
// MissingChapterNote for a missing chapter), and one blank line between
// chapters.
std::string BookAsTxt(const ExportedBook& book);

// Writes BookAsTxt to file, replacing a file of that name only whole: a
// reader sees the old file or the new, and a failed write leaves the old one
// as it was and no part of the new. Throws ExportError, also for a book
// without chapters, which would make an empty file.
void ExportTxt(const ExportedBook& book, const std::filesystem::path& file);

}  // namespace quillmere
