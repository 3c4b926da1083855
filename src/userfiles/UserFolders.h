#pragma once
// The folders the program keeps its own files in, for the user running it,
// after the XDG base directory rules, and the safe ways to put a file there
// and read it back.
//
// An XDG variable that is unset, empty or not an absolute path is ignored and
// the default under the home folder is used, as the XDG rules say. The home
// folder is $HOME, or the user's entry in the password database when $HOME
// is unset or empty; a folder that needs it when there is none throws
// UserFolderError.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmere {

// Names the folder or file and says why, in Chinese: the windows show it.
class UserFolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// $XDG_CONFIG_HOME/quillmere, else $HOME/.config/quillmere.
std::filesystem::path ConfigFolder();
// ConfigFolder()/settings.ini.
std::filesystem::path SettingsFilePath();
// $XDG_STATE_HOME/quillmere, else $HOME/.local/state/quillmere.
std::filesystem::path StateFolder();
// $XDG_DATA_HOME/quillmere, else $HOME/.local/share/quillmere: the library.
std::filesystem::path DataFolder();
// Where the catalogue window leaves the chosen book for the reading window:
// $QUILLMERE_HANDOFF_DIR as given when it is set and not empty, else
// $XDG_RUNTIME_DIR/quillmere, else $XDG_CACHE_HOME/quillmere, else
// $HOME/.cache/quillmere.
std::filesystem::path HandOffFolder();

// Creates the folder and any missing parent with mode 0700, and leaves an
// existing folder with mode 0700. Refuses a folder that is a symbolic link,
// not a directory, or owned by another user, without following or changing
// it.
void PreparePrivateFolder(const std::filesystem::path& folder);

// Writes the bytes to a new file of mode 0600 next to the target, flushes it
// to disk and renames it over the target, so a reader sees the old content or
// the new, never a part. A symbolic link at the target's name is replaced,
// not followed.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// Renames from to "to", or when that name is taken to "to-2", "to-3" and
// so on, never replacing what is there; the name it took. Throws
// UserFolderError naming the file when it cannot be renamed.
std::filesystem::path RenameWithoutOverwriting(const std::filesystem::path& from, const std::filesystem::path& to);

// The whole content of a regular file, however long. Follows no symbolic
// link, neither at the file's name nor at its folder's.
std::string ReadFileWithoutLinks(const std::filesystem::path& file);

}  // namespace quillmere
