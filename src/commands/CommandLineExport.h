#pragma once
// A book of the shelf written to a file from the command line, with no
// window and no display. The library keeps no chapter texts yet, so the
// book's chapter index and every chapter are read from the site, one page
// at a time over one kept-alive connection, with a pause between requests.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace quillmere {

struct ExportRequest {
  enum class Format { Epub, Txt };
  Format format = Format::Epub;
  std::filesystem::path file;
  std::string bookAddress;  // http:// or https://, as given
};

// Between two requests to the site.
inline constexpr std::chrono::milliseconds ExportPagePause{100};

// Writes the book, its missing chapters (a page without a chapter text, or
// one that could not be fetched) marked as such. progress, when not null,
// gets one line rewritten in place (chapters read of all); errors gets what
// went wrong, in Chinese. 0 when every chapter was read and the file
// written; 1 when the file was written with chapters missing; 2 when no file
// was written (the book not on the shelf, its index not to be read, the file
// not to be written).
int ExportFromCommandLine(const std::filesystem::path& libraryFile, const std::string& agent,
                          const ExportRequest& request, std::FILE* progress, std::FILE* errors);

}  // namespace quillmere
