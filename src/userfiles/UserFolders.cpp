#include "userfiles/UserFolders.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "userfiles/FileDescriptor.h"
namespace quillmere {
namespace {

namespace fs = std::filesystem;

constexpr const char* ProgramFolderName = "quillmere";

std::string Quoted(const fs::path& path) { return "“" + path.string() + "”"; }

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

// Each missing folder on the way is made private too, as the XDG rules ask
// of base folders the program creates.
void CreateMissingFolders(const fs::path& folder) {
  fs::path prefix;
  for (const fs::path& part : folder) {
    prefix /= part;
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) Fail("无法创建文件夹" + Quoted(prefix), errno);
  }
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

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The reason a file or its folder could not be opened, in words that name the
// refused link instead of the kernel's "too many levels of symbolic links".
std::string OpenFailure(int error, bool folder) {
  if (folder && (error == ENOTDIR || error == ELOOP)) return "它的文件夹是一个符号链接或不是文件夹";
  if (error == ELOOP) return "它是一个符号链接";
  return std::strerror(error);
}

[[noreturn]] void CannotRead(const fs::path& file, const std::string& why) {
  throw UserFolderError("无法读取文件" + Quoted(file) + "：" + why);
}

}  // namespace

fs::path ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

fs::path SettingsFilePath() { return ConfigFolder() / "settings.ini"; }

fs::path StateFolder() { return XdgFolder("XDG_STATE_HOME", fs::path(".local") / "state"); }

fs::path DataFolder() { return XdgFolder("XDG_DATA_HOME", fs::path(".local") / "share"); }

fs::path HandOffFolder() {
  if (const char* chosen = std::getenv("QUILLMERE_HANDOFF_DIR"); chosen != nullptr && *chosen != '\0') return chosen;
  if (std::optional<fs::path> runtime = AbsoluteVariable("XDG_RUNTIME_DIR")) return *runtime / ProgramFolderName;
  return XdgFolder("XDG_CACHE_HOME", ".cache");
}

// The checks and the mode change go through one descriptor opened without
// following a link, so they apply to the folder itself even if its name is
// swapped in between.
void PreparePrivateFolder(const fs::path& folder) {
  CreateMissingFolders(folder);
  const FileDescriptor opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (opened.Get() < 0) RefuseUnopened(folder, errno);
  struct stat seen {};
  if (fstat(opened.Get(), &seen) != 0) Fail("无法查看文件夹" + Quoted(folder), errno);
  if (seen.st_uid != geteuid()) Refuse(folder, "它属于另一个用户（用户号 " + std::to_string(seen.st_uid) + "）");
  if ((seen.st_mode & 07777) != 0700 && fchmod(opened.Get(), 0700) != 0)
    Fail("无法把文件夹" + Quoted(folder) + "设为只有本人可以使用", errno);
}

void WriteFileAtomically(const fs::path& file, std::string_view bytes) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) Fail("无法写入文件" + Quoted(file) + "：无法在它的文件夹里创建临时文件", errno);
  int error = 0;
  if (!WriteAll(fd, bytes) || fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    Fail("无法写入文件" + Quoted(file), error);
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
  struct stat seen {};
  if (fstat(opened.Get(), &seen) != 0) CannotRead(file, std::strerror(errno));
  if (!S_ISREG(seen.st_mode)) CannotRead(file, "它不是普通文件");
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(opened.Get(), buffer, sizeof buffer);
    if (count == 0) return content;
    if (count < 0) {
      if (errno == EINTR) continue;
      CannotRead(file, std::strerror(errno));
    }
    content.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace quillmere
