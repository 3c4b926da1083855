#pragma once
// Books to export and the ways to look at what was written: the archive read
// back with libzip, and the verdict of epubcheck.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "export/EpubContents.h"
#include "export/ExportedBook.h"

namespace quillmere::testing {

// A book whose titles and text hold what an export must get right: '&' and
// '<' bare and as references, "&nbsp;" and other named references, numeric
// ones, characters found in GBK but not in GB2312, a chapter without text, a
// chapter with a blank title, and a chapter of over a megabyte with one line
// longer than a chapter file may be.
ExportedBook AwkwardBook();

// The date every test book carries.
std::chrono::system_clock::time_point TestDate();

// The entries of a ZIP file in their order, read back with libzip.
struct ZipEntry {
  std::string name, content;
  bool stored;  // not compressed
};
std::vector<ZipEntry> ReadZip(const std::filesystem::path& file);

// epubcheck's exit status (0: no error, and with --failonwarnings no
// warning) and everything it printed.
struct EpubCheckVerdict {
  int status;
  std::string output;
};
EpubCheckVerdict RunEpubCheck(const std::filesystem::path& file);

}  // namespace quillmere::testing
