#pragma once
// An open file descriptor, closed when it goes, and whole reads and writes
// through one: the per-user files are read and written through descriptors
// so that what is checked is what is used and no symbolic link is followed
// unless the caller meant to.
#include <unistd.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// The whole content of the regular file open at fd, from where the
// descriptor stands, into content; or why not, in Chinese: not a regular
// file, more than maxBytes (said in MiB), or a failed read.
std::optional<std::string> ReadWholeFile(int fd, std::size_t maxBytes, std::string& content);

// Writes every byte, retrying after signals; false with errno set otherwise.
bool WriteWholeBuffer(int fd, std::string_view bytes);

}  // namespace quillmere
