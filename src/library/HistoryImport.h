#pragma once
// The reading history file of earlier versions, taken into the library once:
// after the import the file is renamed "history.imported", so that it is
// never imported again and nobody loses their reading. A file that cannot be
// read as a history is renamed "history.damaged" instead. Neither rename
// replaces an earlier file of that name (see RenameWithoutOverwriting).
#include <filesystem>
#include <optional>
#include <string>

#include "library/LibraryStore.h"

namespace quillmere {

// Nothing when there is no file. Otherwise one line for standard error,
// in Chinese, saying what became of it. Throws LibraryError when the
// library cannot take the books (the file then stays for the next start).
std::optional<std::string> ImportHistoryFile(LibraryStore& store, const std::filesystem::path& historyFile);

}  // namespace quillmere
