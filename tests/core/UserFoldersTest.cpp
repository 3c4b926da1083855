#include "userfiles/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FileChecks.h"
#include "ScopedEnvironment.h"
#include "TempDirectory.h"

namespace quillmere {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Every variable the folders depend on; each case gives all of them, so the
// machine's own values never decide a result.
const std::vector<std::string> FolderVariables = {
    "HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "QUILLMERE_HANDOFF_DIR"};

// --- where the folders are --------------------------------------------------------------

struct WhereCase {
  const char* name;
  fs::path (*folder)();
  std::vector<std::pair<std::string, std::string>> set;  // the other variables are removed
  fs::path expected;
};

void PrintTo(const WhereCase& c, std::ostream* out) { *out << c.name; }

class FolderResolution : public ::testing::TestWithParam<WhereCase> {};

TEST_P(FolderResolution, FollowsTheVariables) {
  std::vector<std::optional<std::string>> before;
  for (const std::string& name : FolderVariables) before.push_back(ScopedEnvironment::Get(name));
  {
    ScopedEnvironment environment;
    for (const std::string& name : FolderVariables) environment.Set(name, std::nullopt);
    for (const auto& [name, value] : GetParam().set) environment.Set(name, value);
    EXPECT_EQ(GetParam().folder(), GetParam().expected);
  }
  for (std::size_t i = 0; i < FolderVariables.size(); ++i)
    EXPECT_EQ(ScopedEnvironment::Get(FolderVariables[i]), before[i]) << FolderVariables[i] << " not restored";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderResolution,
    ::testing::Values(
        WhereCase{
            "ConfigFromXdg", ConfigFolder, {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/x/conf"}}, "/x/conf/quillmere"},
        WhereCase{"ConfigUnset", ConfigFolder, {{"HOME", "/home/u"}}, "/home/u/.config/quillmere"},
        WhereCase{
            "ConfigEmpty", ConfigFolder, {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}}, "/home/u/.config/quillmere"},
        WhereCase{"ConfigRelative",
                  ConfigFolder,
                  {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "conf"}},
                  "/home/u/.config/quillmere"},
        WhereCase{"SettingsFromXdg",
                  SettingsFilePath,
                  {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/x"}},
                  "/x/quillmere/settings.ini"},
        WhereCase{"SettingsUnset", SettingsFilePath, {{"HOME", "/home/u"}}, "/home/u/.config/quillmere/settings.ini"},
        WhereCase{
            "StateFromXdg", StateFolder, {{"HOME", "/home/u"}, {"XDG_STATE_HOME", "/x/state"}}, "/x/state/quillmere"},
        WhereCase{"StateUnset", StateFolder, {{"HOME", "/home/u"}}, "/home/u/.local/state/quillmere"},
        WhereCase{"StateRelative",
                  StateFolder,
                  {{"HOME", "/home/u"}, {"XDG_STATE_HOME", "./state"}},
                  "/home/u/.local/state/quillmere"},
        WhereCase{"DataFromXdg", DataFolder, {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/x/data"}}, "/x/data/quillmere"},
        WhereCase{"DataUnset", DataFolder, {{"HOME", "/home/u"}}, "/home/u/.local/share/quillmere"},
        WhereCase{"HandOffChosenBeatsRuntime",
                  HandOffFolder,
                  {{"HOME", "/home/u"}, {"QUILLMERE_HANDOFF_DIR", "/h/here"}, {"XDG_RUNTIME_DIR", "/run/user/7"}},
                  "/h/here"},
        WhereCase{"HandOffChosenTakenAsGiven",
                  HandOffFolder,
                  {{"HOME", "/home/u"}, {"QUILLMERE_HANDOFF_DIR", "hand"}},
                  "hand"},
        WhereCase{"HandOffChosenEmptyGivesRuntime",
                  HandOffFolder,
                  {{"HOME", "/home/u"}, {"QUILLMERE_HANDOFF_DIR", ""}, {"XDG_RUNTIME_DIR", "/run/user/7"}},
                  "/run/user/7/quillmere"},
        WhereCase{"HandOffRuntimeBeatsCache",
                  HandOffFolder,
                  {{"HOME", "/home/u"}, {"XDG_RUNTIME_DIR", "/run/user/7"}, {"XDG_CACHE_HOME", "/c"}},
                  "/run/user/7/quillmere"},
        WhereCase{"HandOffCacheWithoutRuntime",
                  HandOffFolder,
                  {{"HOME", "/home/u"}, {"XDG_CACHE_HOME", "/c"}},
                  "/c/quillmere"},
        WhereCase{"HandOffRelativeRuntimeIgnored",
                  HandOffFolder,
                  {{"HOME", "/home/u"}, {"XDG_RUNTIME_DIR", "run"}, {"XDG_CACHE_HOME", "/c"}},
                  "/c/quillmere"},
        WhereCase{"HandOffAllEmpty",
                  HandOffFolder,
                  {{"HOME", "/home/u"}, {"XDG_RUNTIME_DIR", ""}, {"XDG_CACHE_HOME", ""}},
                  "/home/u/.cache/quillmere"},
        WhereCase{"HandOffRelativeCacheIgnored",
                  HandOffFolder,
                  {{"HOME", "/home/u"}, {"XDG_CACHE_HOME", "c"}},
                  "/home/u/.cache/quillmere"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HomeFolder, ComesFromTheUserDatabaseWhenHomeIsUnsetOrEmpty) {
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  const fs::path home = entry->pw_dir;
  for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>("")}) {
    ScopedEnvironment environment;
    for (const std::string& name : FolderVariables) environment.Set(name, std::nullopt);
    environment.Set("HOME", value);
    EXPECT_EQ(ConfigFolder(), home / ".config" / "quillmere");
    EXPECT_EQ(HandOffFolder(), home / ".cache" / "quillmere");
  }
}

// --- making a folder private ------------------------------------------------------------

class PrivateFolder : public InTempDirectory {};

TEST_F(PrivateFolder, MissingFolderAndParentsAreCreatedForTheUserAlone) {
  const fs::path folder = Directory() / "a" / "b" / "quillmere";
  PreparePrivateFolder(folder);
  ASSERT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(Mode(Directory() / "a"), 0700u);
  EXPECT_EQ(Mode(Directory() / "a" / "b"), 0700u);
}

TEST_F(PrivateFolder, ExistingOpenFolderIsClosedToOthersAndKeepsItsFiles) {
  const fs::path folder = Directory() / "open";
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms(0777));
  PutFile(folder / "kept.txt", "kept");
  PreparePrivateFolder(folder);
  EXPECT_EQ(Mode(folder), 0700u);
  EXPECT_EQ(FileContent(folder / "kept.txt"), "kept");
  PreparePrivateFolder(folder);  // a second time changes nothing
  EXPECT_EQ(Mode(folder), 0700u);
}

struct RefusedCase {
  const char* name;
  // Puts something at Directory()/"folder"; what it points to, if anything,
  // is Directory()/"real".
  void (*plant)(const fs::path& directory);
  const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedFolder : public InTempDirectory, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFolder, IsNamedAndLeftAsItWas) {
  const fs::path folder = Directory() / "folder", real = Directory() / "real";
  GetParam().plant(Directory());
  const std::optional<unsigned> realMode = fs::exists(real) ? std::optional(Mode(real)) : std::nullopt;
  try {
    PreparePrivateFolder(folder);
    FAIL() << "no error";
  } catch (const UserFolderError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(folder.string()), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
  }
  if (realMode) {
    EXPECT_EQ(Mode(real), *realMode);
  } else {
    EXPECT_FALSE(fs::exists(fs::symlink_status(real))) << "a dangling link's target was created";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFolder,
    ::testing::Values(RefusedCase{"SymlinkToOwnFolder",
                                  [](const fs::path& d) {
                                    fs::create_directory(d / "real");
                                    fs::permissions(d / "real", fs::perms(0755));
                                    fs::create_directory_symlink(d / "real", d / "folder");
                                  },
                                  "符号链接"},
                      RefusedCase{"DanglingSymlink",
                                  [](const fs::path& d) { fs::create_directory_symlink(d / "real", d / "folder"); },
                                  "符号链接"},
                      RefusedCase{"SymlinkToFile",
                                  [](const fs::path& d) {
                                    PutFile(d / "real", "x");
                                    fs::create_symlink(d / "real", d / "folder");
                                  },
                                  "符号链接"},
                      RefusedCase{"RegularFile", [](const fs::path& d) { PutFile(d / "folder", "x"); }, "不是文件夹"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only root can give a folder to another user; anyone else finds one owned by
// root at /.
TEST_F(PrivateFolder, FolderOfAnotherUserIsRefusedAndLeftAsItWas) {
  fs::path folder = "/";
  if (geteuid() == 0) {
    folder = Directory() / "theirs";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms(0755));
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  }
  const unsigned before = Mode(folder);
  try {
    PreparePrivateFolder(folder);
    FAIL() << "no error";
  } catch (const UserFolderError& error) {
    EXPECT_NE(std::string(error.what()).find(folder.string()), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("另一个用户"), std::string::npos) << error.what();
  }
  EXPECT_EQ(Mode(folder), before);
}

// --- writing and reading files ----------------------------------------------------------

class FileWriting : public InTempDirectory {};

TEST_F(FileWriting, WritesTheBytesForTheUserAloneAndLeavesNoTemporaryFile) {
  std::string bytes = "\xB5\xDA\xD2\xBB";
  for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  WriteFileAtomically(Directory() / "out.txt", bytes);
  EXPECT_EQ(FileContent(Directory() / "out.txt"), bytes);
  EXPECT_EQ(Mode(Directory() / "out.txt"), 0600u);
  EXPECT_EQ(Names(Directory()), std::vector<std::string>{"out.txt"});

  WriteFileAtomically(Directory() / "out.txt", "short");
  EXPECT_EQ(FileContent(Directory() / "out.txt"), "short");
  WriteFileAtomically(Directory() / "out.txt", "");
  EXPECT_EQ(fs::file_size(Directory() / "out.txt"), 0u);
  EXPECT_EQ(Names(Directory()), std::vector<std::string>{"out.txt"});
}

TEST_F(FileWriting, SymlinkAtTheNameIsReplacedAndItsTargetUntouched) {
  PutFile(Directory() / "victim.txt", "victim");
  fs::create_symlink(Directory() / "victim.txt", Directory() / "out.txt");
  WriteFileAtomically(Directory() / "out.txt", "new");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Directory() / "out.txt")));
  EXPECT_EQ(FileContent(Directory() / "out.txt"), "new");
  EXPECT_EQ(FileContent(Directory() / "victim.txt"), "victim");
}

struct WriteFailureCase {
  const char* name;
  const char* file;                          // under Directory()
  void (*plant)(const fs::path& directory);  // makes the write fail
  const char* reason;
};

void PrintTo(const WriteFailureCase& c, std::ostream* out) { *out << c.name; }

class WriteFailure : public InTempDirectory, public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(WriteFailure, NamesTheFileAndTheReasonAndLeavesNoTemporaryFile) {
  GetParam().plant(Directory());
  const std::vector<std::string> before = Names(Directory());
  const fs::path file = Directory() / GetParam().file;
  try {
    WriteFileAtomically(file, "bytes");
    FAIL() << "no error";
  } catch (const UserFolderError& error) {
    EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos) << error.what();
  }
  EXPECT_EQ(Names(Directory()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteFailure,
                         ::testing::Values(WriteFailureCase{"MissingFolder", "missing/out.txt", [](const fs::path&) {},
                                                            "No such file"},
                                           WriteFailureCase{"DirectoryAtTheName", "out.txt",
                                                            [](const fs::path& d) {
                                                              fs::create_directory(d / "out.txt");
                                                              PutFile(d / "out.txt" / "inside", "x");
                                                            },
                                                            "Is a directory"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader that opens the file while it is being rewritten finds one whole
// content or the other, never a mixture or a cut.
TEST_F(FileWriting, ReaderNeverSeesHalfAFile) {
  const fs::path file = Directory() / "out.txt";
  const std::string first(256 * 1024, 'a'), second(128 * 1024, 'b');
  WriteFileAtomically(file, first);
  std::atomic<bool> done{false};
  std::vector<std::string> wrong;
  std::thread reader([&] {
    do {
      try {
        std::string seen = ReadFileWithoutLinks(file);
        if (seen != first && seen != second) wrong.push_back(std::move(seen));
      } catch (const UserFolderError& error) {
        wrong.push_back(error.what());
      }
    } while (!done);
  });
  for (int i = 0; i < 40; ++i) WriteFileAtomically(file, i % 2 == 0 ? second : first);
  done = true;
  reader.join();
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " reads saw no whole file; the first saw " << wrong[0].substr(0, 200);
}

struct ReadCase {
  const char* name;
  const char* file;  // under Directory()
  void (*plant)(const fs::path& directory);
  std::optional<std::string> content;  // nullopt: refused
  const char* reason;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class FileReading : public InTempDirectory, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(FileReading, ReadsRegularFilesWholeAndFollowsNoLink) {
  GetParam().plant(Directory());
  const fs::path file = Directory() / GetParam().file;
  if (GetParam().content) {
    EXPECT_EQ(ReadFileWithoutLinks(file), *GetParam().content);
    return;
  }
  try {
    ReadFileWithoutLinks(file);
    FAIL() << "no error";
  } catch (const UserFolderError& error) {
    EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileReading,
    ::testing::Values(
        ReadCase{"Regular", "in.txt", [](const fs::path& d) { PutFile(d / "in.txt", std::string("a\0b", 3)); },
                 std::string("a\0b", 3), ""},
        ReadCase{"Empty", "in.txt", [](const fs::path& d) { PutFile(d / "in.txt", ""); }, "", ""},
        ReadCase{"Long", "in.txt", [](const fs::path& d) { PutFile(d / "in.txt", std::string(300000, 'x')); },
                 std::string(300000, 'x'), ""},
        ReadCase{"Missing", "in.txt", [](const fs::path&) {}, std::nullopt, "No such file"},
        ReadCase{"MissingFolder", "gone/in.txt", [](const fs::path&) {}, std::nullopt, "No such file"},
        ReadCase{"Symlink", "in.txt",
                 [](const fs::path& d) {
                   PutFile(d / "other.txt", "other");
                   fs::create_symlink(d / "other.txt", d / "in.txt");
                 },
                 std::nullopt, "符号链接"},
        ReadCase{"FolderIsSymlink", "link/in.txt",
                 [](const fs::path& d) {
                   fs::create_directory(d / "real");
                   PutFile(d / "real" / "in.txt", "other");
                   fs::create_directory_symlink(d / "real", d / "link");
                 },
                 std::nullopt, "符号链接"},
        ReadCase{"Directory", "in.txt", [](const fs::path& d) { fs::create_directory(d / "in.txt"); }, std::nullopt,
                 "不是普通文件"},
        // Opening a FIFO for reading would wait for a writer for ever.
        ReadCase{"Fifo", "in.txt", [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "in.txt").c_str(), 0600), 0); },
                 std::nullopt, "不是普通文件"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmere
