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
#include <sys/types.h>

#include <filesystem>
#include <optional>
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
// Where the catalogue window leaves the chosen book for the reading window.
// Each running program has its own, named by its process id, in the private
// hand-off root, so that two programs never read each other's book.
// $QUILLMERE_HANDOFF_DIR, when set and not empty, pins the folder the files
// go in: a user's or a test's choice, taken as given (no folder of the
// program's inside it) and never changed.
std::filesystem::path HandOffFolder();
// $XDG_RUNTIME_DIR/quillmere, else $XDG_CACHE_HOME/quillmere, else
// $HOME/.cache/quillmere: the private folder that holds the programs' own
// hand-off folders.
std::filesystem::path HandOffRoot();
// HandOffRoot()/pace, made private when missing: where the programs running
// at once keep each site's politeness budget together (see
// site/HostPaceFile.h). Throws UserFolderError when it cannot be had.
std::filesystem::path PreparePaceFolder();
// $QUILLMERE_HANDOFF_DIR when it pins the hand-off folder.
std::optional<std::filesystem::path> PinnedHandOffFolder();

// Makes HandOffFolder() ready for writing: the root and the program's own
// folder are made private (PreparePrivateFolder); a pinned folder is only
// checked (CheckPinnedFolder).
void PrepareHandOffFolder();

// Accepts a folder the user chose for the program's files: a folder, not a
// symbolic link, owned by the user and not writable by the group or others.
// Throws UserFolderError otherwise; never creates or changes anything.
void CheckPinnedFolder(const std::filesystem::path& folder);

// Creates each missing folder on the way with mode 0700, as the XDG rules
// ask of folders the program creates; existing ones are left as they are.
void CreateMissingFolders(const std::filesystem::path& folder);

// Creates the folder and any missing parent with mode 0700, and leaves an
// existing folder with mode 0700. Refuses a folder that is a symbolic link,
// not a directory, or owned by another user, without following or changing
// it.
void PreparePrivateFolder(const std::filesystem::path& folder);

// The mode a new file of any program gets under the user's umask (0666 less
// the umask): for the files the user asks for by name, where the program's
// own files are the user's alone (0600).
mode_t ModeAsUmaskAllows();

// Writes the bytes to a new file of the mode next to the target, flushes it
// to disk and renames it over the target, so a reader sees the old content or
// the new, never a part; a failed write leaves the target as it was and no
// new file. A symbolic link at the target's name is replaced, not followed.
// The new file's hidden name carries the program's mark and its process id
// and stays within the folder's longest name, however long the target's is;
// such files that a killed writer left in the folder are removed first.
// The reason of a failure the user can mend (a full disk, a folder without
// write permission) is said in Chinese.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, mode_t mode = 0600);

// Why a file could not be written, in words for the causes a user meets and
// can mend (a full disk, a quota, no permission, a file-size limit, ...).
std::string WriteFailureReason(int error);

// Renames from to "to", or when that name is taken to "to-2", "to-3" and
// so on, never replacing what is there; the name it took. Throws
// UserFolderError naming the file when it cannot be renamed.
std::filesystem::path RenameWithoutOverwriting(const std::filesystem::path& from, const std::filesystem::path& to);

// The whole content of a regular file, however long. Follows no symbolic
// link, neither at the file's name nor at its folder's.
std::string ReadFileWithoutLinks(const std::filesystem::path& file);

}  // namespace quillmere
