#include "userfiles/UserFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "text/MessageText.h"
#include "userfiles/FileDescriptor.h"
namespace quillmere {
namespace {

namespace fs = std::filesystem;

constexpr const char* ProgramFolderName = "quillmere";


[[noreturn]] void Fail(const std::string& what, int error) {
  throw UserFolderError(what + "：" + std::strerror(error));
}

[[noreturn]] void Refuse(const fs::path& folder, const std::string& why) {
  throw UserFolderError("不能使用文件夹" + Quoted(folder) + "：" + why);
}

// Unset, empty and relative values count as unset.
std::optional<fs::path> AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  fs::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

fs::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384u);
  passwd entry{};
  passwd* found = nullptr;
  const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
  if (found != nullptr && found->pw_dir != nullptr && *found->pw_dir != '\0') return found->pw_dir;
  if (error != 0) Fail("找不到用户的主文件夹：HOME 没有设置，也查不到用户资料", error);
  throw UserFolderError("找不到用户的主文件夹：HOME 没有设置，用户资料里也没有主文件夹");
}

fs::path XdgFolder(const char* variable, const fs::path& underHome) {
  if (std::optional<fs::path> base = AbsoluteVariable(variable)) return *base / ProgramFolderName;
  return HomeFolder() / underHome / ProgramFolderName;
}

// Says what stands at the folder's name when it could not be opened as a
// folder without following a link.
[[noreturn]] void RefuseUnopened(const fs::path& folder, int openError) {
  struct stat seen {};
  if (lstat(folder.c_str(), &seen) == 0) {
    if (S_ISLNK(seen.st_mode)) Refuse(folder, "它是一个符号链接");
    if (!S_ISDIR(seen.st_mode)) Refuse(folder, "它不是文件夹");
  }
  Fail("无法打开文件夹" + Quoted(folder), openError);
}

// What the folder open at opened (opened without following a link) is, once
// it is known to be the user's own: a name that did not open as a folder,
// or another user's folder, is refused.
struct stat OwnFolder(const FileDescriptor& opened, const fs::path& folder) {
  if (opened.Get() < 0) RefuseUnopened(folder, errno);
  struct stat seen {};
  if (fstat(opened.Get(), &seen) != 0) Fail("无法查看文件夹" + Quoted(folder), errno);
  if (seen.st_uid != geteuid()) Refuse(folder, "它属于另一个用户（用户号 " + std::to_string(seen.st_uid) + "）");
  return seen;
}

// The reason a file or its folder could not be opened, in words that name the
// refused link instead of the kernel's "too many levels of symbolic links".
std::string OpenFailure(int error, bool folder) {
  if (folder && (error == ENOTDIR || error == ELOOP)) return "它的文件夹是一个符号链接或不是文件夹";
  if (error == ELOOP) return "它是一个符号链接";
  return std::strerror(error);
}

// There is no call that reads the umask without setting it (which would race
// with other threads creating files), so it is taken from the kernel's
// status of the process; 022, the usual one, where that is not to be had.
mode_t CurrentUmask() {
  std::FILE* status = std::fopen("/proc/self/status", "re");
  if (status == nullptr) return 022;
  unsigned mask = 022;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
  std::fclose(status);
  return static_cast<mode_t>(mask & 0777);
}

// A file being written is first put, whole, under a hidden name next to the
// file it replaces: "." and the file's name, the program's mark, the
// writer's process id and six letters of mkostemp's, as in
// ".书.epub.quillmere-4242-a1B2c3". The pid tells a file whose writer was
// killed (and so never renamed or removed it) from one being written now.
constexpr std::string_view TemporaryMark = ".quillmere-";
constexpr std::size_t TemporaryLetters = 6;

// The template for mkostemp. The file's name is cut short (never inside a
// UTF-8 character) where the whole would pass what the folder allows, so
// that any name the folder takes can be written.
std::string TemporaryName(const fs::path& folder, const std::string& name) {
  const long allowed = pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::size_t nameMax = allowed > 0 ? static_cast<std::size_t>(allowed) : NAME_MAX;
  const std::string tail =
      std::string(TemporaryMark) + std::to_string(getpid()) + "-" + std::string(TemporaryLetters, 'X');
  std::size_t kept = std::min(name.size(), nameMax > tail.size() + 1 ? nameMax - tail.size() - 1 : 0);
  while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) --kept;
  return "." + name.substr(0, kept) + tail;
}

// The writer's pid when name is one of TemporaryName's, else 0.
pid_t TemporaryFileWriter(std::string_view name) {
  const std::size_t mark = name.rfind(TemporaryMark);
  if (!name.starts_with('.') || mark == std::string_view::npos || mark == 0) return 0;
  std::string_view rest = name.substr(mark + TemporaryMark.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || rest.size() - dash - 1 != TemporaryLetters) return 0;
  for (const char c : rest.substr(dash + 1))
    if (!std::isalnum(static_cast<unsigned char>(c))) return 0;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
  return error == std::errc() && end == rest.data() + dash && pid > 0 ? pid : 0;
}

// Removes the temporary files of writers that are gone: regular files of
// this user under a name of TemporaryName's whose pid is no running process.
// Anything else, a file of the user's above all, is left as it is.
void RemoveStaleTemporaryFiles(const fs::path& folder) {
  const int opened = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened < 0) return;  // the write that follows says why
  DIR* listing = fdopendir(opened);
  if (listing == nullptr) {
    close(opened);
    return;
  }
  while (const dirent* entry = readdir(listing)) {
    const pid_t writer = TemporaryFileWriter(entry->d_name);
    if (writer == 0 || writer == getpid() || kill(writer, 0) == 0 || errno != ESRCH) continue;
    struct stat seen {};
    if (fstatat(opened, entry->d_name, &seen, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(seen.st_mode) &&
        seen.st_uid == geteuid())
      unlinkat(opened, entry->d_name, 0);
  }
  closedir(listing);
}

[[noreturn]] void CannotRead(const fs::path& file, const std::string& why) {
  throw UserFolderError("无法读取文件" + Quoted(file) + "：" + why);
}

}  // namespace

// Each missing folder on the way is made private too, as the XDG rules ask
// of base folders the program creates.
void CreateMissingFolders(const fs::path& folder) {
  fs::path prefix;
  for (const fs::path& part : folder) {
    prefix /= part;
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) Fail("无法创建文件夹" + Quoted(prefix), errno);
  }
}

fs::path ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

fs::path SettingsFilePath() { return ConfigFolder() / "settings.ini"; }

fs::path StateFolder() { return XdgFolder("XDG_STATE_HOME", fs::path(".local") / "state"); }

fs::path DataFolder() { return XdgFolder("XDG_DATA_HOME", fs::path(".local") / "share"); }

std::optional<fs::path> PinnedHandOffFolder() {
  const char* chosen = std::getenv("QUILLMERE_HANDOFF_DIR");
  if (chosen == nullptr || *chosen == '\0') return std::nullopt;
  return fs::path(chosen);
}

fs::path HandOffRoot() {
  if (std::optional<fs::path> runtime = AbsoluteVariable("XDG_RUNTIME_DIR")) return *runtime / ProgramFolderName;
  return XdgFolder("XDG_CACHE_HOME", ".cache");
}

fs::path PreparePaceFolder() {
  const fs::path root = HandOffRoot();
  PreparePrivateFolder(root);
  // Not a process id: the hand-off lease never takes it for a folder of a
  // program that ended.
  PreparePrivateFolder(root / "pace");
  return root / "pace";
}

fs::path HandOffFolder() {
  if (std::optional<fs::path> pinned = PinnedHandOffFolder()) return *pinned;
  return HandOffRoot() / std::to_string(getpid());
}

void PrepareHandOffFolder() {
  if (std::optional<fs::path> pinned = PinnedHandOffFolder()) {
    CheckPinnedFolder(*pinned);
    return;
  }
  const fs::path root = HandOffRoot();
  PreparePrivateFolder(root);
  PreparePrivateFolder(root / std::to_string(getpid()));
}

// The checks and the mode change go through one descriptor opened without
// following a link, so they apply to the folder itself even if its name is
// swapped in between.
void PreparePrivateFolder(const fs::path& folder) {
  CreateMissingFolders(folder);
  const FileDescriptor opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  const struct stat seen = OwnFolder(opened, folder);
  if ((seen.st_mode & 07777) != 0700 && fchmod(opened.Get(), 0700) != 0)
    Fail("无法把文件夹" + Quoted(folder) + "设为只有本人可以使用", errno);
}

void CheckPinnedFolder(const fs::path& folder) {
  const FileDescriptor opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  const struct stat seen = OwnFolder(opened, folder);
  if ((seen.st_mode & (S_IWGRP | S_IWOTH)) != 0) Refuse(folder, "别的用户也可以写入它");
}

void WriteFileAtomically(const fs::path& file, std::string_view bytes, mode_t mode) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  RemoveStaleTemporaryFiles(folder);
  std::string temporary = (folder / TemporaryName(folder, file.filename().string())).string();
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0)
    throw UserFolderError("无法写入文件" + Quoted(file) + "：无法在它的文件夹里创建临时文件：" + WriteFailureReason(errno));
  int error = 0;
  if ((mode != 0600 && fchmod(fd, mode) != 0) || !WriteWholeBuffer(fd, bytes) || fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    throw UserFolderError("无法写入文件" + Quoted(file) + "：" + WriteFailureReason(error));
  }
}

std::string WriteFailureReason(int error) {
  switch (error) {
    case ENOSPC: return "磁盘已满";
    case EDQUOT: return "超出了磁盘配额";
    case EACCES:
    case EPERM: return "没有在这个文件夹里写文件的权限";
    case EROFS: return "这个文件夹所在的磁盘只能读不能写";
    case EFBIG: return "文件超出了允许的大小";
    case ENOENT: return "文件夹不存在";
    case EISDIR: return "那里有一个同名的文件夹";
    default: return std::strerror(error);
  }
}

fs::path RenameWithoutOverwriting(const fs::path& from, const fs::path& to) {
  for (int number = 1;; ++number) {
    const fs::path target = number == 1 ? to : fs::path(to.string() + "-" + std::to_string(number));
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
    if (errno != EEXIST) Fail("无法把" + Quoted(from) + "改名为" + Quoted(target), errno);
  }
}

std::string ReadFileWithoutLinks(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const FileDescriptor openedFolder(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (openedFolder.Get() < 0) CannotRead(file, OpenFailure(errno, true));
  // Non-blocking, so that a FIFO at the name cannot hold the reader before
  // the check below turns it away.
  const FileDescriptor opened(
      openat(openedFolder.Get(), file.filename().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (opened.Get() < 0) CannotRead(file, OpenFailure(errno, false));
  std::string content;
  if (auto problem = ReadWholeFile(opened.Get(), std::string().max_size(), content)) CannotRead(file, *problem);
  return content;
}

mode_t ModeAsUmaskAllows() { return 0666 & ~CurrentUmask(); }

}  // namespace quillmere
