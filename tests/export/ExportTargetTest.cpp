// What an export may write over: whatever stands at the file's name, the
// longest name a folder takes, and the temporary files of exports that were
// killed before they finished.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "FileChecks.h"
#include "TempDirectory.h"
#include "export/EpubExport.h"
#include "export/TxtExport.h"
#include "text/GbkText.h"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using testing::FileContent;
using testing::Mode;
using testing::Names;
using testing::PutFile;

constexpr const char* OldContent = "the file as it was";

const ExportedBook& Book() {
  static const ExportedBook book = [] {
    ExportedBook made;
    made.title = Utf8ToGbk("书");
    made.address = "http://127.0.0.1:8360/book/1.html";
    made.chapters = {{Utf8ToGbk("第一章"), Utf8ToGbk("正文\r\n")}};
    return made;
  }();
  return book;
}

const std::string& Written() {
  static const std::string txt = BookAsTxt(Book());
  return txt;
}

// Where the export goes: shelf/书.txt. Links lead to files in elsewhere/.
fs::path Shelf(const fs::path& directory) { return directory / "shelf"; }
fs::path Elsewhere(const fs::path& directory) { return directory / "elsewhere"; }
fs::path Target(const fs::path& directory) { return Shelf(directory) / "书.txt"; }

bool IsTemporaryName(const std::string& name) { return name.find(".quillmere-") != std::string::npos; }

mode_t FileType(const fs::path& path) {
  struct stat seen {};
  EXPECT_EQ(lstat(path.c_str(), &seen), 0) << path;
  return seen.st_mode & S_IFMT;
}

struct TargetCase {
  const char* name;
  void (*plant)(const fs::path& directory);  // puts what stands at Target()
  const char* refusal;                       // in the message; nullptr: the book is written
  void (*check)(const fs::path& directory);  // what must hold afterwards
};

void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.name; }

class ExportTarget : public testing::InTempDirectory, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(ExportTarget, WritesOnlyARegularFileOrANewOneAndLeavesNoTemporaryFile) {
  const TargetCase& c = GetParam();
  ASSERT_TRUE(fs::create_directory(Shelf(Directory())));
  ASSERT_TRUE(fs::create_directory(Elsewhere(Directory())));
  c.plant(Directory());
  if (IsSkipped()) return;
  const fs::path file = Target(Directory());
  try {
    ExportTxt(Book(), file);
    EXPECT_EQ(c.refusal, nullptr) << "written, though it should have been refused";
    EXPECT_EQ(FileContent(file), Written());
  } catch (const ExportError& error) {
    ASSERT_NE(c.refusal, nullptr) << error.what();
    EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
  }
  c.check(Directory());
  for (const fs::path& folder : {Shelf(Directory()), Elsewhere(Directory())})
    for (const std::string& name : Names(folder)) EXPECT_FALSE(IsTemporaryName(name)) << name;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ExportTarget,
    ::testing::Values(
        TargetCase{"Missing", [](const fs::path&) {}, nullptr,
                   [](const fs::path& d) {
                     EXPECT_EQ(Mode(Target(d)), NewFileMode());
                     EXPECT_EQ(Names(Shelf(d)), std::vector<std::string>{"书.txt"});
                   }},
        TargetCase{"Regular",
                   [](const fs::path& d) {
                     PutFile(Target(d), OldContent);
                     ASSERT_EQ(chmod(Target(d).c_str(), 0640), 0);
                   },
                   nullptr, [](const fs::path& d) { EXPECT_EQ(Mode(Target(d)), 0640u); }},
        TargetCase{"ReadOnly",
                   [](const fs::path& d) {
                     PutFile(Target(d), OldContent);
                     ASSERT_EQ(chmod(Target(d).c_str(), 0444), 0);
                   },
                   "它是只读的",
                   [](const fs::path& d) {
                     EXPECT_EQ(FileContent(Target(d)), OldContent);
                     EXPECT_EQ(Mode(Target(d)), 0444u);
                   }},
        TargetCase{"SymlinkToRegular",
                   [](const fs::path& d) {
                     PutFile(Elsewhere(d) / "real.txt", OldContent);
                     ASSERT_EQ(chmod((Elsewhere(d) / "real.txt").c_str(), 0600), 0);
                     fs::create_symlink("../elsewhere/real.txt", Target(d));
                   },
                   nullptr,
                   [](const fs::path& d) {
                     EXPECT_EQ(fs::read_symlink(Target(d)), "../elsewhere/real.txt");
                     EXPECT_EQ(FileContent(Elsewhere(d) / "real.txt"), Written());
                     EXPECT_EQ(Mode(Elsewhere(d) / "real.txt"), 0600u);
                   }},
        TargetCase{"SymlinkToNothingYet",
                   [](const fs::path& d) { fs::create_symlink(Elsewhere(d) / "made.txt", Target(d)); }, nullptr,
                   [](const fs::path& d) {
                     EXPECT_EQ(fs::read_symlink(Target(d)), Elsewhere(d) / "made.txt");
                     EXPECT_EQ(FileContent(Elsewhere(d) / "made.txt"), Written());
                   }},
        TargetCase{"HardLink",
                   [](const fs::path& d) {
                     PutFile(Elsewhere(d) / "other.txt", OldContent);
                     fs::create_hard_link(Elsewhere(d) / "other.txt", Target(d));
                   },
                   nullptr,
                   [](const fs::path& d) {
                     EXPECT_TRUE(fs::equivalent(Target(d), Elsewhere(d) / "other.txt"));
                     EXPECT_EQ(fs::hard_link_count(Target(d)), 2u);
                     EXPECT_EQ(FileContent(Elsewhere(d) / "other.txt"), Written());
                   }},
        TargetCase{"Fifo", [](const fs::path& d) { ASSERT_EQ(mkfifo(Target(d).c_str(), 0644), 0); }, "命名管道",
                   [](const fs::path& d) { EXPECT_EQ(FileType(Target(d)), static_cast<mode_t>(S_IFIFO)); }},
        TargetCase{"SymlinkToFifo",
                   [](const fs::path& d) {
                     ASSERT_EQ(mkfifo((Elsewhere(d) / "pipe").c_str(), 0644), 0);
                     fs::create_symlink(Elsewhere(d) / "pipe", Target(d));
                   },
                   "命名管道",
                   [](const fs::path& d) {
                     EXPECT_EQ(FileType(Target(d)), static_cast<mode_t>(S_IFLNK));
                     EXPECT_EQ(FileType(Elsewhere(d) / "pipe"), static_cast<mode_t>(S_IFIFO));
                   }},
        TargetCase{"Folder",
                   [](const fs::path& d) {
                     fs::create_directory(Target(d));
                     PutFile(Target(d) / "inside", OldContent);
                   },
                   "同名的文件夹",
                   [](const fs::path& d) { EXPECT_EQ(Names(Target(d)), std::vector<std::string>{"inside"}); }},
        // /dev/null's own numbers: a node that writes would go to unnoticed.
        TargetCase{"CharacterDevice",
                   [](const fs::path& d) {
                     if (mknod(Target(d).c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                       GTEST_SKIP() << "making a device node needs root: " << std::strerror(errno);
                   },
                   "设备文件",
                   [](const fs::path& d) { EXPECT_EQ(FileType(Target(d)), static_cast<mode_t>(S_IFCHR)); }}),
    [](const auto& info) { return std::string(info.param.name); });

class ExportFileName : public testing::InTempDirectory {};

// 255 bytes, the most the usual file systems take: "书" is three bytes, so
// a temporary name cut short at a byte count would split one.
TEST_F(ExportFileName, TheLongestNameTheFolderTakesIsWritten) {
  if (pathconf(Directory().c_str(), _PC_NAME_MAX) < 255) GTEST_SKIP() << "this file system takes no 255-byte names";
  std::string stem;
  for (int i = 0; i < 83; ++i) stem += "书";
  using Export = void (*)(const ExportedBook&, const fs::path&);
  for (const auto& [write, name] :
       {std::pair<Export, std::string>{ExportTxt, stem + "ab.txt"}, std::pair<Export, std::string>{ExportEpub, stem + "a.epub"}}) {
    ASSERT_EQ(name.size(), 255u);
    const fs::path file = Directory() / name;
    EXPECT_NO_THROW(write(Book(), file));
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(Names(Directory()), std::vector<std::string>{name});
    fs::remove(file);
  }
}

// A pid no process has: a child's, once it has ended and been waited for.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  EXPECT_GT(child, 0) << std::strerror(errno);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  return child;
}

// An export removes what killed exports left in its folder, by the mark and
// the pid in the names; a file of a writer still running, and every file
// that only looks like one, stays.
TEST_F(ExportFileName, TemporaryFilesOfEndedWritersAreRemovedAndNothingElse) {
  const std::string ended = std::to_string(EndedProcess());
  const std::vector<std::string> stale = {".书.txt.quillmere-" + ended + "-a1B2c3",
                                          ".其他.epub.quillmere-" + ended + "-Zz9Zz9"};
  // pid 1 always runs.
  const std::vector<std::string> kept = {".书.txt.quillmere-1-a1B2c3",         // a writer still running
                                         "书.txt.quillmere-" + ended + "-a1B2c3",  // not hidden: the user's
                                         ".书.txt.quillmere-" + ended + "-a1B2",   // not mkostemp's six letters
                                         ".书.txt.a1B2c3",                         // no mark
                                         ".书.txt.quillmere-x" + ended + "-a1B2c3"};
  for (const std::string& name : stale) PutFile(Directory() / name, OldContent);
  for (const std::string& name : kept) PutFile(Directory() / name, OldContent);
  const std::string folderName = ".夹.quillmere-" + ended + "-a1B2c3", linkName = ".链.quillmere-" + ended + "-a1B2c3";
  fs::create_directory(Directory() / folderName);
  fs::create_symlink("书.txt", Directory() / linkName);

  ExportTxt(Book(), Directory() / "书.txt");
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {folderName, linkName, "书.txt"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(Directory()), expected);
  for (const std::string& name : kept) EXPECT_EQ(FileContent(Directory() / name), OldContent) << name;
}

}  // namespace
}  // namespace quillmere
