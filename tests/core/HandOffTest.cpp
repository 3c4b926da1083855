#include "userfiles/HandOff.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "userfiles/UserFolders.h"

#include "FileChecks.h"
#include "GbkLiterals.h"
#include "ProcessesAtOnce.h"
#include "TempDirectory.h"

namespace quillmere {
namespace {

using namespace testing;

namespace fs = std::filesystem;

struct SplitCase {
  const char* name;
  std::string content;
  BookFacts expected;
};

class SplitBookFactsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitBookFactsTest, SplitsAtTerminators) { EXPECT_EQ(SplitBookFacts(GetParam().content), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitBookFactsTest,
    ::testing::Values(SplitCase{"FourFields", "T1*.*L22*.*A3*.*U44*.*", {"T1", "L22", "A3", "U44"}},
                      SplitCase{"AllEmpty", "*.**.**.**.*", {"", "", "", ""}},
                      SplitCase{"NoTerminator", "title only", {"", "", "", ""}},
                      SplitCase{"EmptyFile", "", {"", "", "", ""}},
                      SplitCase{"FourthTerminatorMissing", "T*.*L*.*A*.*U", {"T", "L", "A", ""}},
                      SplitCase{"BytesAfterFourthIgnored", "T*.*L*.*A*.*U*.*extra*.*", {"T", "L", "A", "U"}},
                      SplitCase{"TerminatorInsideAField", "a*.*b*.*L*.*A*.*U*.*", {"a", "b", "L", "A"}},
                      SplitCase{"FieldStartingWithDotStar", ".*x*.*L*.*A*.*U*.*", {".*x", "L", "A", "U"}},
                      SplitCase{"TitleEndingInStarDot", "t*.*.*L*.*A*.*U*.*", {"t", ".*L", "A", "U"}},
                      SplitCase{"Gbk", Gbk("书名*.*第一章*.*作者*.*2026*.*"), {Gbk("书名"), Gbk("第一章"), Gbk("作者"), "2026"}}),
    [](const auto& info) { return info.param.name; });

// The current directory and the hand-off folder apart, the folder not made
// yet, as on a first start: the program's own folder in the private root.
class HandOffFilesTest : public InTempDirectory {
 protected:
  void SetUp() override {
    InTempDirectory::SetUp();
    Environment().Set("QUILLMERE_HANDOFF_DIR", std::nullopt);
    Environment().Set("XDG_RUNTIME_DIR", (Directory() / "run").string());
  }
  fs::path Root() const { return Directory() / "run" / "quillmere"; }
  fs::path Folder() const { return Root() / std::to_string(getpid()); }
};

TEST_F(HandOffFilesTest, WritesBothFilesExactlyIntoThePrivateFolderOnly) {
  WriteHandOffFiles({"T1", "L22", "A3", "U44", "X"});
  EXPECT_EQ(FileContent(Folder() / "in.txt"), "T1*.*L22*.*A3*.*U44*.*");
  EXPECT_EQ(FileContent(Folder() / "Address.txt"), "X");
  EXPECT_EQ(ReadBookFacts(), (BookFacts{"T1", "L22", "A3", "U44"}));
  EXPECT_EQ(ReadBookAddress(), "X");
  EXPECT_EQ(Mode(Folder()), 0700u);
  EXPECT_EQ(Names(Folder()), (std::vector<std::string>{"Address.txt", "in.txt"})) << "a temporary file was left";
  EXPECT_EQ(Names(Directory()), std::vector<std::string>{"run"}) << "something was written to the current directory";
}

TEST_F(HandOffFilesTest, EmptyRowGivesBareTerminatorsAndEmptyAddress) {
  WriteHandOffFiles({});
  EXPECT_EQ(FileContent(Folder() / "in.txt"), "*.**.**.**.*");
  EXPECT_TRUE(fs::exists(Folder() / "Address.txt"));
  EXPECT_EQ(fs::file_size(Folder() / "Address.txt"), 0u);
  EXPECT_EQ(ReadBookAddress(), "");
}

TEST_F(HandOffFilesTest, ShorterRewriteLeavesNothingOfTheLongerOne) {
  WriteHandOffFiles({"a long title", "l", "a", "u", "http://site/a/very/long/address.html"});
  WriteHandOffFiles({"t", "l", "a", "u", "http://s/b"});
  EXPECT_EQ(FileContent(Folder() / "in.txt"), "t*.*l*.*a*.*u*.*");
  EXPECT_EQ(ReadBookAddress(), "http://s/b");
}

TEST_F(HandOffFilesTest, LongFilesReadWhole) {
  const std::string title(300, 'T'), address = "http://site/" + std::string(500, 'a') + ".html";
  WriteHandOffFiles({title, Gbk("最新"), "A", "U", address});
  EXPECT_EQ(ReadBookFacts().title, title);
  EXPECT_EQ(ReadBookAddress(), address);
}

TEST_F(HandOffFilesTest, GbkBytesPassUnchanged) {
  const std::string title = "\x81\x40\xFE\xFE" + Gbk("书");
  WriteHandOffFiles({title, "l", "a", "u", "\xB5\xD8"});
  EXPECT_EQ(ReadBookFacts().title, title);
  EXPECT_EQ(ReadBookAddress(), "\xB5\xD8");
}

// The files were once written into the current directory, over whatever of
// the user's stood there, and through a link standing there.
TEST_F(HandOffFilesTest, UsersOwnFilesInTheCurrentDirectoryStayUntouched) {
  PutFile(Directory() / "in.txt", "the user's own notes");
  PutFile(Directory() / "elsewhere.txt", "another file of the user's");
  fs::create_symlink(Directory() / "elsewhere.txt", Directory() / "Address.txt");
  WriteHandOffFiles({"T", "L", "A", "U", "http://s/book"});
  EXPECT_EQ(FileContent(Directory() / "in.txt"), "the user's own notes");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Directory() / "Address.txt")));
  EXPECT_EQ(FileContent(Directory() / "elsewhere.txt"), "another file of the user's");
  EXPECT_EQ(ReadBookFacts(), (BookFacts{"T", "L", "A", "U"}));
  EXPECT_EQ(ReadBookAddress(), "http://s/book");
}

TEST_F(HandOffFilesTest, LinkPlantedAtAHandOffFileIsReplacedAndItsTargetUntouched) {
  PutFile(Directory() / "victim.txt", "not to be overwritten");
  fs::create_directories(Folder());
  fs::create_symlink(Directory() / "victim.txt", Folder() / "Address.txt");
  EXPECT_THROW(ReadBookAddress(), HandOffError) << "the link was followed on reading";

  WriteHandOffFiles({"T", "L", "A", "U", "http://s/book"});
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Folder() / "Address.txt")));
  EXPECT_EQ(ReadBookAddress(), "http://s/book");
  EXPECT_EQ(FileContent(Directory() / "victim.txt"), "not to be overwritten");
}

TEST_F(HandOffFilesTest, FolderThatIsALinkIsRefusedForWritingAndReading) {
  const fs::path real = Directory() / "real";
  fs::create_directories(real);
  PutFile(real / "Address.txt", "http://planted/book");
  PutFile(real / "in.txt", "planted*.*L*.*A*.*U*.*");
  fs::create_directories(Folder().parent_path());
  fs::create_directory_symlink(real, Folder());

  for (const auto& [what, action] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"writing", [] { WriteHandOffFiles({"T", "L", "A", "U", "http://s/book"}); }},
           {"reading in.txt", [] { ReadBookFacts(); }},
           {"reading Address.txt", [] { ReadBookAddress(); }}}) {
    try {
      action();
      ADD_FAILURE() << what << ": no error";
    } catch (const HandOffError& error) {
      EXPECT_NE(std::string(error.what()).find(Folder().string()), std::string::npos) << what << ": " << error.what();
      EXPECT_NE(std::string(error.what()).find("符号链接"), std::string::npos) << what << ": " << error.what();
    }
  }
  EXPECT_EQ(FileContent(real / "Address.txt"), "http://planted/book");
  EXPECT_EQ(FileContent(real / "in.txt"), "planted*.*L*.*A*.*U*.*");
}

TEST_F(HandOffFilesTest, ReadersWithoutFilesNameTheFile) {
  try {
    ReadBookFacts();
    FAIL() << "no error for a missing in.txt";
  } catch (const HandOffError& error) {
    EXPECT_NE(std::string(error.what()).find((Folder() / "in.txt").string()), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("No such file"), std::string::npos) << error.what();
  }
  try {
    ReadBookAddress();
    FAIL() << "no error for a missing Address.txt";
  } catch (const HandOffError& error) {
    EXPECT_NE(std::string(error.what()).find((Folder() / "Address.txt").string()), std::string::npos)
        << error.what();
  }
}

TEST_F(HandOffFilesTest, UnwritableFileNamesTheFileAndReason) {
  // A directory where the file should be cannot be replaced by a file, even
  // by root.
  fs::create_directories(Folder() / "Address.txt" / "inside");
  try {
    WriteHandOffFiles({"t", "l", "a", "u", "x"});
    FAIL() << "no error for an unwritable Address.txt";
  } catch (const HandOffError& error) {
    EXPECT_NE(std::string(error.what()).find((Folder() / "Address.txt").string()), std::string::npos)
        << error.what();
    EXPECT_NE(std::string(error.what()).find("那里有一个同名的文件夹"), std::string::npos) << error.what();
  }
}

// Two programs at once, as two real processes: each hands off its own book
// and, after both have written, reads back its own and not the other's.
TEST_F(HandOffFilesTest, TwoProgramsAtOnceEachReadTheirOwnBook) {
  const std::vector<int> statuses = RunInProcessesAtOnce(2, [](int which, const MeetTheOthers& meet) {
    const HandOffFolderLease lease;
    const std::string book = "http://s/book-" + std::to_string(which);
    WriteHandOffFiles({"title " + std::to_string(which), "l", "a", "u", book});
    meet();  // both books are written
    return ReadBookAddress() == book && ReadBookFacts().title == "title " + std::to_string(which) ? 0 : 1;
  });
  EXPECT_EQ(statuses, (std::vector<int>{0, 0})) << "a program read the other's book";
  EXPECT_EQ(Names(Root()), std::vector<std::string>{}) << "each program removes its own folder at its end";
}

TEST_F(HandOffFilesTest, FoldersOfEndedProgramsGoAtStartAndOthersStay) {
  // A program that ended without removing its folder (a crash).
  const pid_t ended = fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) {
    WriteHandOffFiles({"t", "l", "a", "u", "http://s/crashed"});
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(ended, &status, 0), ended);
  ASSERT_TRUE(fs::is_directory(Root() / std::to_string(ended)));
  fs::create_directory(Root() / "1");  // a running process: init
  fs::create_directory(Root() / "notes");
  {
    const HandOffFolderLease lease;
    EXPECT_EQ(Names(Root()), (std::vector<std::string>{"1", "notes"}));
    WriteHandOffFiles({"t", "l", "a", "u", "http://s/mine"});
    EXPECT_EQ(ReadBookAddress(), "http://s/mine");
  }
  EXPECT_EQ(Names(Root()), (std::vector<std::string>{"1", "notes"})) << "the program's own folder stayed";
}

// --- a folder the user pins with QUILLMERE_HANDOFF_DIR -----------------------------------

class PinnedHandOffFolder : public InTempDirectory {
 protected:
  void SetUp() override {
    InTempDirectory::SetUp();
    fs::create_directory(Folder());
    chmod(Folder().c_str(), 0755);
    Environment().Set("QUILLMERE_HANDOFF_DIR", Folder().string());
  }
  fs::path Folder() const { return Directory() / "Documents"; }
};

TEST_F(PinnedHandOffFolder, HoldsTheFilesThemselvesAndIsNeverChanged) {
  PutFile(Folder() / "notes.txt", "mine");
  {
    const HandOffFolderLease lease;
    WriteHandOffFiles({"T", "L", "A", "U", "http://s/book"});
    EXPECT_EQ(ReadBookAddress(), "http://s/book");
  }
  EXPECT_EQ(FileContent(Folder() / "Address.txt"), "http://s/book");
  EXPECT_EQ(Names(Folder()), (std::vector<std::string>{"Address.txt", "in.txt", "notes.txt"}));
  EXPECT_EQ(Mode(Folder()), 0755u) << "the user's folder was made private";
}

TEST_F(PinnedHandOffFolder, IsRefusedWhenOthersCouldWriteItOrItIsNoFolderOfTheUsers) {
  const struct {
    const char* name;
    std::function<void()> make;
    const char* saying;
  } table[] = {
      {"GroupWritable", [this] { chmod(Folder().c_str(), 0775); }, "别的用户也可以写入"},
      {"WorldWritable", [this] { chmod(Folder().c_str(), 01777); }, "别的用户也可以写入"},
      {"Missing", [this] { fs::remove(Folder()); }, "No such file"},
      {"ALink",
       [this] {
         fs::rename(Folder(), Directory() / "real");
         fs::create_directory_symlink(Directory() / "real", Folder());
       },
       "符号链接"},
      {"AFile",
       [this] {
         fs::remove(Folder());
         PutFile(Folder(), "");
       },
       "不是文件夹"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    row.make();
    struct stat before {};
    lstat(Folder().c_str(), &before);
    EXPECT_THROW(HandOffFolderLease(), UserFolderError);
    try {
      WriteHandOffFiles({"T", "L", "A", "U", "http://s/book"});
      ADD_FAILURE() << "written";
    } catch (const HandOffError& error) {
      EXPECT_NE(std::string(error.what()).find(Folder().string()), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(row.saying), std::string::npos) << error.what();
    }
    struct stat after {};
    lstat(Folder().c_str(), &after);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_FALSE(fs::exists(fs::symlink_status(Folder() / "in.txt")));
    // Back to a good folder for the next row.
    std::error_code ignored;
    fs::remove(Folder(), ignored);
    fs::remove_all(Directory() / "real", ignored);
    fs::create_directory(Folder());
    chmod(Folder().c_str(), 0755);
  }
}

TEST_F(PinnedHandOffFolder, AnotherUsersFolderIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  ASSERT_EQ(chown(Folder().c_str(), 54321, 54321), 0);
  try {
    const HandOffFolderLease lease;
    FAIL() << "accepted";
  } catch (const UserFolderError& error) {
    EXPECT_NE(std::string(error.what()).find("另一个用户"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace quillmere
