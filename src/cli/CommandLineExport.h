#pragma once
// A book of the shelf written to a file from the command line, with no
// window and no display. What the library lacks of the book is downloaded
// into it first, politely, as the shelf's download does; the file is then
// written from the library alone, so a second run after an interruption
// asks the site only for the chapters the first did not keep.
#include <cstdio>
#include <filesystem>
#include <string>

#include "export/ExportFormat.h"
#include "site/HostBudget.h"

namespace quillmere {

struct ExportRequest {
  using Format = ExportFormat;
  Format format = Format::Epub;
  std::filesystem::path file;
  std::string bookAddress;  // http:// or https://, as given
};

// Where the progress line goes: a terminal, rewritten in place.
struct ProgressLine {
  std::FILE* file = nullptr;  // nullptr: no progress
  int columns = 0;            // the terminal's width; 0 when not known
};

// Reads the book's chapter index from the site and records it in the
// library, downloads the chapters the library does not hold with the text
// (through budget, with as many connections as its limits allow), then
// writes the book from the library. When the site cannot give the index (a
// failed fetch, a page not in the site's layout) but the library holds one,
// when the index lists no chapters of a book the library keeps chapters of,
// or when the library cannot be written, that is said in one line and the
// book is written from the library as it is.
// errors gets what went wrong, in Chinese. 0 when every chapter is in the
// file; 1 when the file was written with chapters missing; 2 when no file
// was written (the book not on the shelf, no index to be had, the file not
// to be written).
int ExportFromCommandLine(const std::filesystem::path& libraryFile, const std::string& agent,
                          const ExportRequest& request, HostBudget& budget, ProgressLine progress,
                          std::FILE* errors);

}  // namespace quillmere
