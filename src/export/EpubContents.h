#pragma once
// The files of an EPUB 3 book, before they go into the container.
#include <cstddef>
#include <string>
#include <vector>

#include "export/ExportedBook.h"

namespace quillmere {

struct EpubEntry {
  std::string name;     // the path inside the container
  std::string content;  // UTF-8
};

// No chapter file is larger: some reading devices refuse bigger ones, so a
// longer chapter is parted between paragraphs into files of its own.
inline constexpr std::size_t ChapterFileLimit = 256 * 1024;

// In container order: "mimetype", "META-INF/container.xml", then under
// "OEBPS/" the package document, the navigation document, the NCX and the
// chapters' XHTML files "text/cNNNN.xhtml" (a chapter's later parts
// "text/cNNNN-2.xhtml" and on). Each chapter file carries the chapter's
// title; its first part shows it as a heading, and each non-blank line of the
// text is a paragraph. The navigation document and the NCX list every
// chapter; the package document names the book's title, author, language
// (zh), address (as its identifier) and modification date.
std::vector<EpubEntry> EpubEntries(const ExportedBook& book);

}  // namespace quillmere
