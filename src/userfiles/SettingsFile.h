#pragma once
// The settings file: plain "key=value" lines with the keys SiteBase, AdBase,
// ContactNumber, ContactMail, TextSize (8 to 40 points), SearchAddress (a
// search address template, empty for no search), DownloadConnections (1 to 8)
// and DownloadPauseMs (0 to 60000); blank lines and lines starting with '#' or
// ';' are comments. Blanks around keys and values are ignored.
//
// A mistake is never passed over: a reader pointed at the wrong site by a
// typo would fail later with a message about the network instead of the
// file. Each error is a UTF-8 message in Chinese naming the file and line.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "userfiles/Settings.h"

namespace quillmere {

// Applies one key and its value; what is wrong with them, or nullopt.
std::optional<std::string> ApplySetting(std::string_view key, std::string_view value, Settings& settings);

// Applies content, read from fileName, on top of settings; the first bad
// line's message, or nullopt. A UTF-8 byte order mark at the start is
// passed over; a line that is not UTF-8 is a bad line.
std::optional<std::string> ApplySettingsText(std::string_view content, const std::string& fileName,
                                             Settings& settings);

// The same for a file on disk, through a symbolic link if it is one. A
// missing file is no error and changes nothing; one that exists but cannot
// be read is.
std::optional<std::string> ApplySettingsFile(const std::filesystem::path& file, Settings& settings);

// Sets key to value in the file, changing nothing else of it: the line that
// takes effect (the last of that key) is replaced, keeping its line end, or,
// with none, a line is added that ends as the file's lines do; comments, a
// byte order mark and every other line stay byte for byte. The file stays
// the user's: a symbolic link stays and its target is written, a hard link
// is not split, the mode stays, and a file the user made read-only is left
// alone. Two programs storing at once lose no line. A missing file (and its
// folder) is created. The reason in Chinese when it cannot be done.
std::optional<std::string> StoreSetting(const std::filesystem::path& file, std::string_view key, std::string_view value);
// The same for several keys in one rewrite, each as StoreSetting sets it.
std::optional<std::string> StoreSettings(const std::filesystem::path& file,
                                         const std::vector<std::pair<std::string, std::string>>& keys);

}  // namespace quillmere
