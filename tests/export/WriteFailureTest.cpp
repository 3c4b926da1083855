// Exports that cannot be written: a folder without write permission, a full
// disk, a file-size limit (on a file replaced whole and on a hard link, which
// is rewritten in place). Each must say why in Chinese, name the file, keep
// the file that was there and leave nothing new behind.
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <gtest/gtest.h>

#include "DemoExportedBook.h"
#include "FileChecks.h"
#include "TempDirectory.h"
#include "export/EpubExport.h"
#include "export/TxtExport.h"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using testing::FileContent;
using testing::Names;

constexpr uid_t Nobody = 65534;
constexpr const char* OldContent = "the book as exported before";

// Two hundred chapters of the demo site's prose: over 64 KiB in either
// format, however well it compresses.
const ExportedBook& Book() {
  static const ExportedBook book = demo::ReadWholeBook(demo::SizedBook(200), "http://127.0.0.1:8360");
  return book;
}

struct Format {
  const char* name;
  void (*write)(const ExportedBook&, const fs::path&);
  const char* extension;
};

enum class Fault { UnwritableFolder, FullDisk, FileSizeLimit, FileSizeLimitOnHardLink };

struct FailureCase {
  Fault fault;
  Format format;
  const char* reason;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.format.name; }

class ExportWriteFailure : public testing::InTempDirectory, public ::testing::WithParamInterface<FailureCase> {
 protected:
  void TearDown() override {
    if (restoreUser_) {
      EXPECT_EQ(seteuid(0), 0);
    }
    if (mounted_) umount2(Folder().c_str(), MNT_DETACH);
    chmod(Folder().c_str(), 0755);
    InTempDirectory::TearDown();
  }

  fs::path Folder() const { return Directory() / "shelf"; }

  // The superuser writes into any folder, so it gives its rights up (as far
  // as the files see) for the export, as a plain user it runs as it is.
  void MakeFolderUnwritable(const fs::path& file) {
    ASSERT_EQ(chmod(Folder().c_str(), 0555), 0);
    if (geteuid() != 0) return;
    // The user's own file in a folder they may not write: a file they may
    // not write is refused before the folder is tried.
    ASSERT_EQ(chown(file.c_str(), Nobody, Nobody), 0) << std::strerror(errno);
    ASSERT_EQ(chmod(Directory().c_str(), 0711), 0);
    ASSERT_EQ(seteuid(Nobody), 0) << std::strerror(errno);
    restoreUser_ = true;
  }

  // A file system of 64 KiB over the folder, mounted in a mount namespace
  // of this process alone: nothing else sees it, and it goes with the
  // process if the test never gets to take it down.
  void MountSmallDisk() {
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      GTEST_SKIP() << "no mount namespace of our own (needs CAP_SYS_ADMIN): " << std::strerror(errno);
    ASSERT_EQ(mount("tmpfs", Folder().c_str(), "tmpfs", 0, "size=64k,mode=0700"), 0) << std::strerror(errno);
    mounted_ = true;
  }

  // What the export said, with the file-size limit in a child process
  // that ignores SIGXFSZ as the program does; "" when it wrote the file.
  static std::string ExportUnderFileSizeLimit(const Format& format, const ExportedBook& book, const fs::path& file) {
    int pipe[2];
    if (::pipe(pipe) != 0) return "no pipe";
    const pid_t child = fork();
    if (child < 0) return std::string("no process: ") + std::strerror(errno);
    if (child == 0) {
      close(pipe[0]);
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = 64 * 1024;
      std::string said = setrlimit(RLIMIT_FSIZE, &limit) == 0 ? "" : "no limit";
      try {
        format.write(book, file);
      } catch (const ExportError& error) {
        said = error.what();
      }
      const bool told = write(pipe[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
      _exit(told ? 0 : 1);
    }
    close(pipe[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t got; (got = read(pipe[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(got));
    close(pipe[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the export process ended with status " << status;
    return said;
  }

 private:
  bool restoreUser_ = false, mounted_ = false;
};

TEST_P(ExportWriteFailure, SaysWhyKeepsTheOldFileAndLeavesNothingNew) {
  const FailureCase& c = GetParam();
  const ExportedBook& book = Book();
  ASSERT_TRUE(fs::create_directory(Folder()));
  if (c.fault == Fault::FullDisk) MountSmallDisk();
  if (IsSkipped()) return;
  const fs::path file = Folder() / (std::string("书") + c.format.extension);
  testing::PutFile(file, OldContent);
  if (c.fault == Fault::UnwritableFolder) MakeFolderUnwritable(file);
  const fs::path otherName = Directory() / "other name";
  if (c.fault == Fault::FileSizeLimitOnHardLink) fs::create_hard_link(file, otherName);

  std::string said;
  if (c.fault == Fault::FileSizeLimit || c.fault == Fault::FileSizeLimitOnHardLink) {
    said = ExportUnderFileSizeLimit(c.format, book, file);
  } else {
    try {
      c.format.write(book, file);
    } catch (const ExportError& error) {
      said = error.what();
    }
  }
  ASSERT_FALSE(said.empty()) << "no error";
  EXPECT_NE(said.find(file.string()), std::string::npos) << said;
  EXPECT_NE(said.find(c.reason), std::string::npos) << said;
  EXPECT_EQ(FileContent(file), OldContent);
  EXPECT_EQ(Names(Folder()), std::vector<std::string>{file.filename().string()});
  if (c.fault == Fault::FileSizeLimitOnHardLink) {
    EXPECT_TRUE(fs::equivalent(file, otherName));
  }
}

std::string CaseName(const FailureCase& c) {
  constexpr const char* faults[] = {"UnwritableFolder", "FullDisk", "FileSizeLimit", "FileSizeLimitOnHardLink"};
  return std::string(faults[static_cast<int>(c.fault)]) + c.format.name;
}

constexpr Format Epub{"Epub", ExportEpub, ".epub"}, Txt{"Txt", ExportTxt, ".txt"};

INSTANTIATE_TEST_SUITE_P(Cases, ExportWriteFailure,
                         ::testing::Values(FailureCase{Fault::UnwritableFolder, Epub, "没有在这个文件夹里写文件的权限"},
                                           FailureCase{Fault::UnwritableFolder, Txt, "没有在这个文件夹里写文件的权限"},
                                           FailureCase{Fault::FullDisk, Epub, "磁盘已满"},
                                           FailureCase{Fault::FullDisk, Txt, "磁盘已满"},
                                           FailureCase{Fault::FileSizeLimit, Epub, "文件超出了允许的大小"},
                                           FailureCase{Fault::FileSizeLimit, Txt, "文件超出了允许的大小"},
                                           FailureCase{Fault::FileSizeLimitOnHardLink, Epub, "文件超出了允许的大小"},
                                           FailureCase{Fault::FileSizeLimitOnHardLink, Txt, "文件超出了允许的大小"}),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace quillmere
