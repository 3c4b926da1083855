#include "userfiles/UsersFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "text/MessageText.h"
#include "userfiles/FileDescriptor.h"
#include "userfiles/UserFolders.h"

namespace quillmere {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void CannotWrite(const fs::path& file, const std::string& why) {
  throw UserFolderError("无法写入文件" + Quoted(file) + "：" + why);
}

// As the kernel, which gives up after 40 links.
constexpr int MostLinksFollowed = 40;

// The name the file at file is written under: the end of the chain of
// symbolic links at its name, which need not exist. Links among its folders
// are left to the kernel, which renames through them all the same.
fs::path FollowedLinks(const fs::path& file) {
  fs::path at = file;
  for (int followed = 0; followed <= MostLinksFollowed; ++followed) {
    struct stat seen {};
    if (lstat(at.c_str(), &seen) != 0 || !S_ISLNK(seen.st_mode)) return at;
    std::vector<char> target(PATH_MAX);
    const ssize_t length = readlink(at.c_str(), target.data(), target.size());
    if (length < 0) CannotWrite(file, WriteFailureReason(errno));
    const fs::path next(std::string(target.data(), static_cast<std::size_t>(length)));
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  CannotWrite(file, "它是一串太长或者绕成了圈的符号链接");
}

// What stands at a name that is no regular file.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "那里有一个同名的文件夹";
  if (S_ISFIFO(mode)) return "它是一个命名管道（FIFO），不是普通文件";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "它是一个设备文件，不是普通文件";
  if (S_ISSOCK(mode)) return "它是一个套接字，不是普通文件";
  return "它不是普通文件";
}

// As the process's effective user, which a superuser's seteuid changes.
bool MayWrite(const fs::path& path) { return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

// Writes bytes over the content of the file seen at target, through the
// file itself, so that all of its names see the new content.
void RewriteInPlace(const fs::path& file, const fs::path& target, const struct stat& seen, std::string_view bytes) {
  const FileDescriptor opened(open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (opened.Get() < 0) CannotWrite(file, WriteFailureReason(errno));
  struct stat now {};
  if (fstat(opened.Get(), &now) != 0) CannotWrite(file, WriteFailureReason(errno));
  if (now.st_dev != seen.st_dev || now.st_ino != seen.st_ino) CannotWrite(file, "它在写入前被换成了别的文件");
  const off_t size = static_cast<off_t>(bytes.size());
  if (size > now.st_size) {
    const int reserved = fallocate(opened.Get(), 0, 0, size);
    if (reserved != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
      const int error = errno;
      // A failed fallocate can leave room taken past the old end.
      [[maybe_unused]] const int restored = ftruncate(opened.Get(), now.st_size);
      CannotWrite(file, WriteFailureReason(error));
    }
  }
  if (lseek(opened.Get(), 0, SEEK_SET) != 0 || !WriteWholeBuffer(opened.Get(), bytes) ||
      ftruncate(opened.Get(), size) != 0 || fsync(opened.Get()) != 0)
    CannotWrite(file, WriteFailureReason(errno));
}

}  // namespace

void WriteUsersFile(const fs::path& file, std::string_view bytes, mode_t newFileMode,
                    InFolderWithoutNewFiles unwritableFolder) {
  const fs::path target = FollowedLinks(file);
  struct stat seen {};
  if (lstat(target.c_str(), &seen) != 0) {
    if (errno != ENOENT) CannotWrite(file, WriteFailureReason(errno));
    WriteFileAtomically(target, bytes, newFileMode);
    return;
  }
  if (!S_ISREG(seen.st_mode)) CannotWrite(file, KindOf(seen.st_mode));
  if ((seen.st_mode & S_IWUSR) == 0) CannotWrite(file, "它是只读的，没有改动它");
  if (!MayWrite(target))
    CannotWrite(file, errno == EACCES || errno == EPERM ? "没有写它的权限，没有改动它" : WriteFailureReason(errno));
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const bool inPlace =
      seen.st_nlink > 1 || (unwritableFolder == InFolderWithoutNewFiles::RewriteInPlace && !MayWrite(folder));
  if (inPlace)
    RewriteInPlace(file, target, seen, bytes);
  else
    WriteFileAtomically(target, bytes, seen.st_mode & 07777);
}

}  // namespace quillmere
