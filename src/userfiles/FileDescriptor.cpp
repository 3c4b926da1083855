#include "userfiles/FileDescriptor.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace quillmere {

std::optional<std::string> ReadWholeFile(int fd, std::size_t maxBytes, std::string& content) {
  content.clear();
  const std::string tooLarge = "文件超过 " + std::to_string(maxBytes >> 20) + " MiB";
  struct stat seen {};
  if (fstat(fd, &seen) != 0) return std::strerror(errno);
  if (!S_ISREG(seen.st_mode)) return "它不是普通文件";
  if (static_cast<std::uintmax_t>(seen.st_size) > maxBytes) return tooLarge;
  char buffer[65536];
  // One byte past the bound tells a file that grew since fstat.
  while (content.size() <= maxBytes) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count == 0) return std::nullopt;
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::strerror(errno);
    }
    content.append(buffer, static_cast<std::size_t>(count));
  }
  return tooLarge;
}

bool WriteWholeBuffer(int fd, std::string_view bytes) {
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

}  // namespace quillmere
