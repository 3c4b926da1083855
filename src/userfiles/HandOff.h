#pragma once
// in.txt and Address.txt in the user's private hand-off folder
// (HandOffFolder(), see userfiles/UserFolders.h) are the only link between the
// catalogue window and the reading window. They never go into the current
// directory, where they would overwrite a file of the user's own.
#include <stdexcept>
#include <string>

#include "pages/CataloguePage.h"

namespace quillmere {

inline constexpr const char* BookFactsFileName = "in.txt";
inline constexpr const char* BookAddressFileName = "Address.txt";

// Says which file or folder could not be created, written or read, and why.
class HandOffError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The program's hand-off folder for as long as the program runs. Taking it
// removes the folders of programs that ended without removing theirs (a
// crash); giving it back removes the program's own. A pinned folder
// ($QUILLMERE_HANDOFF_DIR) is checked when taken (UserFolderError when it
// cannot be used) and never removed. Taken once, by the program's start-up.
class HandOffFolderLease {
 public:
  HandOffFolderLease();
  ~HandOffFolderLease();
  HandOffFolderLease(const HandOffFolderLease&) = delete;
  HandOffFolderLease& operator=(const HandOffFolderLease&) = delete;
};

// Prepares the folder (PrepareHandOffFolder) and replaces each file whole:
// the reading window never sees half a file, and a symbolic link standing at
// a file's name is replaced, never written through.
void WriteHandOffFiles(const CatalogueRow& row);

struct BookFacts {
  std::string title, latestChapter, author, updateTime;
  bool operator==(const BookFacts&) const = default;
};

// Neither follows a symbolic link, at the folder's name or the file's.
BookFacts ReadBookFacts();
std::string ReadBookAddress();

// The in.txt layout, apart from the files, so that it can be tested and
// fuzzed on bytes alone.
std::string FormatBookFacts(const CatalogueRow& row);
BookFacts SplitBookFacts(std::string_view content);

}  // namespace quillmere
