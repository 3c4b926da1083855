#pragma once
#include <filesystem>
#include <string_view>

namespace quillmere {

// Puts an exported book's bytes at file, whole or not at all, readable as
// the user's umask lets any new file be. Throws ExportError naming the file
// and, for a full disk or a folder that cannot be written, why in Chinese.
void WriteBookFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace quillmere
