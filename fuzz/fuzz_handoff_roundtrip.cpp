// A catalogue row made of any bytes goes through in.txt and Address.txt, as
// real files in a private temporary hand-off folder, and back: the address
// always whole, the facts as written whenever the layout can hold them.
//
// The input is split at its first four line feeds into title, latest
// chapter, author, update time and address (the address keeps any further
// line feeds). A field can be held when the terminator written after it is
// the first one found: no "*.*" inside it, and no "*." at its end, which
// would join the terminator into an earlier one.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "userfiles/HandOff.h"

namespace {

constexpr std::string_view Terminator = "*.*";

// Made once for the run and removed at its end.
class HandOffFolderForTheRun {
 public:
  HandOffFolderForTheRun() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmere-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    directory_ = pattern;
    // A pinned folder must exist already: the private one just made.
    setenv("QUILLMERE_HANDOFF_DIR", directory_.c_str(), 1);
  }
  ~HandOffFolderForTheRun() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  HandOffFolderForTheRun(const HandOffFolderForTheRun&) = delete;
  HandOffFolderForTheRun& operator=(const HandOffFolderForTheRun&) = delete;

 private:
  std::filesystem::path directory_;
};

std::string TakeField(std::string_view& input) {
  const std::size_t end = input.find('\n');
  const std::string field(input.substr(0, end));
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return field;
}

bool Holdable(const std::string& field) { return (field + std::string(Terminator)).find(Terminator) == field.size(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static HandOffFolderForTheRun folder;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  quillmere::CatalogueRow row;
  row.title = TakeField(input);
  row.latestChapter = TakeField(input);
  row.author = TakeField(input);
  row.updateTime = TakeField(input);
  row.bookAddress = std::string(input);

  const std::string content = quillmere::FormatBookFacts(row);
  const quillmere::BookFacts split = quillmere::SplitBookFacts(content);
  const quillmere::BookFacts written{row.title, row.latestChapter, row.author, row.updateTime};
  if (Holdable(row.title) && Holdable(row.latestChapter) && Holdable(row.author) && Holdable(row.updateTime) &&
      !(split == written))
    std::abort();

  quillmere::WriteHandOffFiles(row);
  if (!(quillmere::ReadBookFacts() == split)) std::abort();
  if (quillmere::ReadBookAddress() != row.bookAddress) std::abort();
  return 0;
}
