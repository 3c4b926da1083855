#include "export/BookFile.h"

#include "export/ExportedBook.h"
#include "userfiles/UserFolders.h"

namespace quillmere {

void WriteBookFile(const std::filesystem::path& file, std::string_view bytes) {
  try {
    WriteFileAtomically(file, bytes, ModeAsUmaskAllows());
  } catch (const UserFolderError& error) {
    throw ExportError(error.what());
  }
}

}  // namespace quillmere
