#include "export/BookFile.h"

#include "export/ExportedBook.h"
#include "userfiles/UserFolders.h"
#include "userfiles/UsersFile.h"

namespace quillmere {

void WriteBookFile(const std::filesystem::path& file, std::string_view bytes) {
  try {
    // A book is replaced whole or not at all: a folder that takes no new
    // file is said, not written into in place.
    WriteUsersFile(file, bytes, ModeAsUmaskAllows(), InFolderWithoutNewFiles::Refuse);
  } catch (const UserFolderError& error) {
    throw ExportError(error.what());
  }
}

}  // namespace quillmere
