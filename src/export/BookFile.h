#pragma once
#include <filesystem>
#include <string_view>

namespace quillmere {

// Puts an exported book's bytes at file as the user's file (WriteUsersFile):
// a new file readable as the user's umask lets any new file be, an existing
// one keeping its mode, a symbolic link written through to the file it leads
// to, a hard link rewritten in place; a folder, a named pipe, a device and a
// read-only file are refused. A file with one name is replaced whole or not
// at all, also in a folder that takes no new file. Throws ExportError naming
// the file and saying why in Chinese.
void WriteBookFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace quillmere
