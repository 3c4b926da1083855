#pragma once
// An open file descriptor, closed when it goes: the per-user files are read
// and written through descriptors so that no symbolic link is followed.
#include <unistd.h>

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

}  // namespace quillmere
