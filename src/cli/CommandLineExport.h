#pragma once
// A book of the shelf written to a file from the command line, with no
// window and no display. What the library lacks of the book is downloaded
// into it first, politely, as the shelf's download does; the file is then
// written from the library alone, so a second run after an interruption
// asks the site only for the chapters the first did not keep.
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/CommandLineSession.h"
#include "export/ExportFormat.h"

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

// Runs the bookshelf window's download of the book on session (its chapter
// index read from the site and recorded in the library as a check, the
// chapters the library does not hold with the text fetched into it through
// the session's budget), then writes the book from the library. When the
// site cannot give the index (a failed fetch, a book page not in the site's
// layout) but the library holds one, when the index lists no chapters of a
// book the library keeps chapters of, or when the library cannot be written,
// that is said in one line and the book is written from the library as it
// is.
// errors gets what went wrong, in Chinese (what the library cannot do, it
// says on standard error itself). 0 when every chapter is in the file; 1
// when the file was written with chapters missing; 3 when it was written
// with chapters whose text is suspect (listed on errors, one title a line;
// missing chapters are said too); 2 when no file was written (the book not
// on the shelf, no index to be had, the file not to be written).
int ExportFromCommandLine(CommandLineSession& session, const ExportRequest& request, ProgressLine progress,
                          std::FILE* errors);

}  // namespace quillmere
