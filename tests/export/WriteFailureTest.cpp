// Exports that cannot be written: a folder without write permission, a full
// disk, a file-size limit. Each must say why in Chinese, name the file, keep
// the file that was there and leave nothing new behind.
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

enum class Fault { UnwritableFolder, FullDisk, FileSizeLimit };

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
    if (limited_) {
      setrlimit(RLIMIT_FSIZE, &previousLimit_);
      std::signal(SIGXFSZ, previousHandler_);
    }
    if (mounted_) umount2(Folder().c_str(), MNT_DETACH);
    chmod(Folder().c_str(), 0755);
    InTempDirectory::TearDown();
  }

  fs::path Folder() const { return Directory() / "shelf"; }

  // The superuser writes into any folder, so it gives its rights up (as far
  // as the files see) for the export, as a plain user it runs as it is.
  void MakeFolderUnwritable() {
    ASSERT_EQ(chmod(Folder().c_str(), 0555), 0);
    if (geteuid() != 0) return;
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

  void LimitFileSize() {
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previousLimit_), 0);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previousLimit_;
    limit.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    limited_ = true;
  }

 private:
  bool restoreUser_ = false, mounted_ = false, limited_ = false;
  rlimit previousLimit_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

TEST_P(ExportWriteFailure, SaysWhyKeepsTheOldFileAndLeavesNothingNew) {
  const FailureCase& c = GetParam();
  const ExportedBook& book = Book();
  ASSERT_TRUE(fs::create_directory(Folder()));
  if (c.fault == Fault::FullDisk) MountSmallDisk();
  if (IsSkipped()) return;
  const fs::path file = Folder() / (std::string("书") + c.format.extension);
  testing::PutFile(file, OldContent);
  if (c.fault == Fault::UnwritableFolder) MakeFolderUnwritable();
  if (c.fault == Fault::FileSizeLimit) LimitFileSize();

  try {
    c.format.write(book, file);
    FAIL() << "no error";
  } catch (const ExportError& error) {
    EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
  }
  EXPECT_EQ(FileContent(file), OldContent);
  EXPECT_EQ(Names(Folder()), std::vector<std::string>{file.filename().string()});
}

std::string CaseName(const FailureCase& c) {
  constexpr const char* faults[] = {"UnwritableFolder", "FullDisk", "FileSizeLimit"};
  return std::string(faults[static_cast<int>(c.fault)]) + c.format.name;
}

constexpr Format Epub{"Epub", ExportEpub, ".epub"}, Txt{"Txt", ExportTxt, ".txt"};

INSTANTIATE_TEST_SUITE_P(Cases, ExportWriteFailure,
                         ::testing::Values(FailureCase{Fault::UnwritableFolder, Epub, "没有在这个文件夹里写文件的权限"},
                                           FailureCase{Fault::UnwritableFolder, Txt, "没有在这个文件夹里写文件的权限"},
                                           FailureCase{Fault::FullDisk, Epub, "磁盘已满"},
                                           FailureCase{Fault::FullDisk, Txt, "磁盘已满"},
                                           FailureCase{Fault::FileSizeLimit, Epub, "文件超出了允许的大小"},
                                           FailureCase{Fault::FileSizeLimit, Txt, "文件超出了允许的大小"}),
                         [](const auto& info) { return CaseName(info.param); });

}  // namespace
}  // namespace quillmere
