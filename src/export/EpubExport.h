#pragma once
// A book as an EPUB 3 file.
#include <filesystem>

#include "export/ExportedBook.h"

namespace quillmere {

// Writes the book as EpubEntries describe it, in the container EpubContainer
// makes, replacing a file of that name only whole: a reader sees the old file
// or the new, and a failed write leaves the old one as it was and no part of
// the new. Throws ExportError, also for a book without chapters (an EPUB
// needs at least one page).
void ExportEpub(const ExportedBook& book, const std::filesystem::path& file);

}  // namespace quillmere
