#pragma once
// A book as it is written out to a file: what the library holds of it, in
// the site's own bytes.
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillmere {

struct ExportedChapter {
  std::string title;  // GBK, as the chapter index gives it, character references and all
  // GBK, as ExtractChapterText gives it: lines parted by CR LF, character
  // references still in. nullopt: the chapter is missing (never fetched, or
  // the site gave a page without its text).
  std::optional<std::string> text;
  // The text kept looked like no chapter (a block page, a few lines) after
  // every try: written all the same, and said.
  bool suspect = false;
};

struct ExportedBook {
  std::string title, author;  // GBK, as the catalogue gives them
  std::string address;        // the book page's address: the book's identity
  std::chrono::system_clock::time_point modified;
  std::vector<ExportedChapter> chapters;
};

// Says in Chinese what could not be written, and why: the windows and the
// command line show it as it is.
class ExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quillmere
