#pragma once
// Writing a file the user named and owns (the settings file, an exported
// book) so that it stays theirs: its links, its mode and its other names.
#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace quillmere {

// What is done with a file in a folder that takes no new file (where the
// file cannot be replaced whole): rewritten in place, or left as it is.
enum class InFolderWithoutNewFiles { RewriteInPlace, Refuse };

// Puts bytes as the whole content of the file named file:
// - a symbolic link at the name (or a chain of them) stays and the file it
//   leads to is written, made if it is missing;
// - a missing file is made with newFileMode; an existing one keeps its mode;
// - a file with one name is replaced whole (WriteFileAtomically): a reader
//   sees the old content or the new, and a failed write leaves it as it was;
// - a file with more names (a hard link) is rewritten in place, so that
//   every name keeps naming it. The room is taken first where the file
//   system allows, so that a full disk or a file-size limit leaves it as it
//   was; a crash in the middle can still cut it short;
// - a folder, a named pipe, a device or a socket is refused, and so is a
//   file the user made read-only (by its mode, which the superuser, who may
//   write anything, heeds too) or may not write.
// Throws UserFolderError naming the file and saying why in Chinese.
void WriteUsersFile(const std::filesystem::path& file, std::string_view bytes, mode_t newFileMode,
                    InFolderWithoutNewFiles unwritableFolder);

}  // namespace quillmere
