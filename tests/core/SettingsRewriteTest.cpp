// Keeping the text size in the user's own settings file: only the one line
// changes, and the file stays the user's (its links, mode, line ends, byte
// order mark, a read-only wish), also with two programs writing at once.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/FileChecks.h"
#include "core/ProcessesAtOnce.h"
#include "core/TempDirectory.h"
#include "userfiles/SettingsFile.h"
#include "userfiles/TextSize.h"

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::FileContent;
using testing::Mode;
using testing::PutFile;

class SettingsRewrite : public testing::InTempDirectory {
 protected:
  fs::path File() const { return Directory() / "settings.ini"; }
};

TEST_F(SettingsRewrite, OnlyTheTextSizeLineChanges) {
  const struct {
    const char* name;
    std::string before, after;
  } table[] = {
      {"ReplacesItsLine", "# mine\nSiteBase=http://a.example\nTextSize=12\n", "# mine\nSiteBase=http://a.example\nTextSize=20\n"},
      {"BlanksAroundTheKey", "  TextSize = 12 \n; end\n", "TextSize=20\n; end\n"},
      {"CommentedLineStays", "# TextSize=9\n", "# TextSize=9\nTextSize=20\n"},
      {"CrLfStaysCrLf", "SiteBase=http://a.example\r\nTextSize=12\r\n# end\r\n",
       "SiteBase=http://a.example\r\nTextSize=20\r\n# end\r\n"},
      {"AddedLineEndsAsTheFilesLines", "SiteBase=http://a.example\r\n", "SiteBase=http://a.example\r\nTextSize=20\r\n"},
      {"LastLineWithoutEnd", "SiteBase=http://a.example", "SiteBase=http://a.example\nTextSize=20\n"},
      {"KeyLineWithoutEndKeepsNone", "# x\r\nTextSize=12", "# x\r\nTextSize=20"},
      {"ByteOrderMarkKept", "\xEF\xBB\xBFTextSize=12\r\n# end\r\n", "\xEF\xBB\xBFTextSize=20\r\n# end\r\n"},
      {"ByteOrderMarkAlone", "\xEF\xBB\xBF", "\xEF\xBB\xBFTextSize=20\n"},
      {"TheLineInEffectIsTheLast", "TextSize=12\n# later\nTextSize=13\n", "TextSize=12\n# later\nTextSize=20\n"},
      {"EmptyFile", "", "TextSize=20\n"},
  };
  for (const auto& row : table) {
    PutFile(File(), row.before);
    EXPECT_EQ(StoreSetting(File(), "TextSize", "20"), std::nullopt) << row.name;
    EXPECT_EQ(FileContent(File()), row.after) << row.name;
    Settings settings;
    EXPECT_EQ(ApplySettingsFile(File(), settings), std::nullopt) << row.name;
    EXPECT_EQ(settings.textSize, 20) << row.name;
  }
}

TEST_F(SettingsRewrite, ASymbolicLinkStaysAndItsTargetGainsTheLine) {
  fs::create_directory(Directory() / "dotfiles");
  PutFile(Directory() / "dotfiles" / "settings.ini", "# kept in git\r\n");
  fs::create_symlink(fs::path("dotfiles") / "settings.ini", File());
  TextSize(File(), 10).Set(14);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(File())));
  EXPECT_EQ(fs::read_symlink(File()), fs::path("dotfiles") / "settings.ini");
  EXPECT_EQ(FileContent(Directory() / "dotfiles" / "settings.ini"), "# kept in git\r\nTextSize=14\r\n");
  EXPECT_EQ(testing::Names(Directory() / "dotfiles"), std::vector<std::string>{"settings.ini"});
}

TEST_F(SettingsRewrite, ALinkToAMissingFileCreatesItsTarget) {
  fs::create_directory(Directory() / "dotfiles");
  fs::create_symlink(Directory() / "dotfiles" / "settings.ini", File());
  EXPECT_EQ(StoreSetting(File(), "TextSize", "16"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(File())));
  EXPECT_EQ(FileContent(Directory() / "dotfiles" / "settings.ini"), "TextSize=16\n");
}

TEST_F(SettingsRewrite, TheModeStays) {
  PutFile(File(), "TextSize=12\n");
  fs::permissions(File(), fs::perms(0640));
  EXPECT_EQ(StoreSetting(File(), "TextSize", "20"), std::nullopt);
  EXPECT_EQ(Mode(File()), 0640u);
}

TEST_F(SettingsRewrite, AHardLinkIsNotSplit) {
  PutFile(File(), "TextSize=12\n");
  fs::create_hard_link(File(), Directory() / "other-name.ini");
  struct stat before {};
  ASSERT_EQ(stat(File().c_str(), &before), 0);
  EXPECT_EQ(StoreSetting(File(), "TextSize", "20"), std::nullopt);
  struct stat after {};
  ASSERT_EQ(stat(File().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(FileContent(Directory() / "other-name.ini"), "TextSize=20\n");
}

TEST_F(SettingsRewrite, AReadOnlyFileIsLeftAloneWithOneMessage) {
  PutFile(File(), "TextSize=12\n");
  fs::permissions(File(), fs::perms(0444));
  struct stat before {};
  ASSERT_EQ(stat(File().c_str(), &before), 0);
  const auto problem = StoreSetting(File(), "TextSize", "20");
  ASSERT_TRUE(problem.has_value());
  EXPECT_THAT(*problem, HasSubstr("只读"));
  EXPECT_THAT(*problem, HasSubstr(File().string()));

  ::testing::internal::CaptureStderr();
  TextSize size(File(), 12);
  size.Set(13);
  size.Set(14);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(size.Points(), 14) << "the size holds for the run";
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_THAT(said, ::testing::StartsWith("Quillmere: "));

  struct stat after {};
  ASSERT_EQ(stat(File().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0444u);
  EXPECT_EQ(FileContent(File()), "TextSize=12\n");
}

// Two real processes store a setting each, over and over, at the same time:
// each re-reads the file under the lock, so neither's line is ever lost, and
// the user's own line survives every rewrite. Both ways of writing: a new
// file renamed into place, and in place for a hard-linked file.
class SettingsRewriteAtOnce : public SettingsRewrite, public ::testing::WithParamInterface<bool> {};

TEST_P(SettingsRewriteAtOnce, TwoProgramsLoseNoLine) {
  const bool hardLinked = GetParam();
  PutFile(File(), "# the user's own line\n");
  if (hardLinked) fs::create_hard_link(File(), Directory() / "other-name.ini");
  constexpr int Rounds = 150;
  const std::vector<int> statuses = testing::RunInProcessesAtOnce(2, [this](int which, const testing::MeetTheOthers& meet) {
    meet();
    const std::string key = which == 0 ? "KeyOfA" : "KeyOfB";
    for (int round = 1; round <= Rounds; ++round)
      if (StoreSetting(File(), key, std::to_string(round))) return 1;
    return 0;
  });
  EXPECT_EQ(statuses, (std::vector<int>{0, 0}));
  const std::string content = FileContent(File());
  EXPECT_THAT(content, HasSubstr("# the user's own line\n"));
  EXPECT_THAT(content, HasSubstr("KeyOfA=" + std::to_string(Rounds) + "\n"));
  EXPECT_THAT(content, HasSubstr("KeyOfB=" + std::to_string(Rounds) + "\n"));
  EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 3) << content;
  if (hardLinked) {
    EXPECT_EQ(FileContent(Directory() / "other-name.ini"), content);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, SettingsRewriteAtOnce, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "InPlace" : "Renamed");
                         });

}  // namespace
}  // namespace quillmere
