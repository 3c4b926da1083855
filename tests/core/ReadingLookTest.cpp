// The reading look: its keys as the settings file gives them (ranges
// refused as any bad setting is), the theme key's cycle, the dialog's try,
// keep and drop, and the keeping in the user's own file.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "commands/ReadingLookCommands.h"
#include "core/FileChecks.h"
#include "core/TempDirectory.h"
#include "userfiles/SettingsFile.h"

namespace quillmere {
namespace {

using ::testing::HasSubstr;
using testing::FileContent;
using testing::PutFile;

ReadingLook Read(const std::string& text, std::optional<std::string>* problem = nullptr) {
  Settings settings;
  const auto result = ApplySettingsText(text, "settings.ini", settings);
  if (problem) *problem = result;
  else EXPECT_EQ(result, std::nullopt) << text;
  return settings.look;
}

TEST(ReadingLookSettings, WithoutKeysTheLookIsThePanesWrittenOne) {
  const ReadingLook look = Read("TextSize=12\n");
  EXPECT_EQ(look.theme, ReadingTheme::Day);
  EXPECT_EQ(ColoursOf(look), std::nullopt) << "day is the system's colours";
  EXPECT_EQ(look.font, "");
  EXPECT_EQ(look.lineSpacing, 100);
  EXPECT_EQ(look.paragraphSpacing, 0);
  EXPECT_EQ(look.indent, 0);
  EXPECT_EQ(look.pageWidth, 0);
}

TEST(ReadingLookSettings, TakesEveryKeyWithinItsRange) {
  const ReadingLook look = Read(
      "ReadingTheme=custom\nReadingForeground=#a0B1c2\nReadingBackground=#000000\nReadingFont=Noto Serif CJK SC\n"
      "LineSpacing=1.75\nParagraphSpacing=2\nIndent=2\nPageWidth=40\n");
  EXPECT_EQ(look.theme, ReadingTheme::Custom);
  EXPECT_EQ(look.foreground, (Rgb{0xA0, 0xB1, 0xC2}));
  EXPECT_EQ(look.font, "Noto Serif CJK SC");
  EXPECT_EQ(look.lineSpacing, 175);
  EXPECT_EQ(look.paragraphSpacing, 200);
  EXPECT_EQ(look.indent, 2);
  EXPECT_EQ(look.pageWidth, 40);
  ASSERT_TRUE(ColoursOf(look));
  EXPECT_EQ(ColoursOf(look)->page, (Rgb{0, 0, 0}));
  EXPECT_EQ(Read("LineSpacing=3.0\nParagraphSpacing=0.05\nPageWidth=200\n").paragraphSpacing, 5);
  EXPECT_EQ(Read("LineSpacing=1\n").lineSpacing, 100);
  EXPECT_EQ(Read("ReadingTheme=black\n").theme, ReadingTheme::Black);
}

TEST(ReadingLookSettings, RefusesValuesOutOfRangeOrMalformed) {
  const struct {
    const char* line;
    const char* says;
  } table[] = {
      {"ReadingTheme=Night", "day、night、sepia、black 或 custom"},
      {"ReadingTheme=", "day、night、sepia、black 或 custom"},
      {"ReadingForeground=#12345", "#RRGGBB"},
      {"ReadingBackground=123456", "#RRGGBB"},
      {"ReadingBackground=#12345G", "#RRGGBB"},
      {"LineSpacing=0.99", "1.0 到 3.0"},
      {"LineSpacing=3.01", "1.0 到 3.0"},
      {"LineSpacing=1.", "1.0 到 3.0"},
      {"LineSpacing=1.234", "1.0 到 3.0"},
      {"LineSpacing=-1", "1.0 到 3.0"},
      {"LineSpacing=1,5", "1.0 到 3.0"},
      {"ParagraphSpacing=2.1", "0.0 到 2.0"},
      {"ParagraphSpacing=99999999999", "0.0 到 2.0"},
      {"Indent=1", "0 或 2"},
      {"Indent=2em", "0 或 2"},
      {"PageWidth=9", "10 到 200"},
      {"PageWidth=201", "10 到 200"},
  };
  for (const auto& row : table) {
    std::optional<std::string> problem;
    Read(std::string("# mine\n") + row.line + "\n", &problem);
    ASSERT_TRUE(problem) << row.line;
    EXPECT_THAT(*problem, HasSubstr("第 2 行")) << row.line;
    EXPECT_THAT(*problem, HasSubstr(row.says)) << row.line;
  }
}

TEST(ReadingLookSettings, WrittenBackAsRead) {
  ReadingLook look;
  look.theme = ReadingTheme::Sepia;
  look.foreground = {1, 2, 254};
  look.lineSpacing = 125;
  look.paragraphSpacing = 50;
  look.indent = 2;
  look.pageWidth = 36;
  look.font = "WenQuanYi Micro Hei";
  std::string file;
  for (const auto& [key, value] : ReadingLookSettings(look)) file += key + "=" + value + "\n";
  EXPECT_THAT(file, HasSubstr("LineSpacing=1.25\n"));
  EXPECT_THAT(file, HasSubstr("ParagraphSpacing=0.5\n"));
  EXPECT_THAT(file, HasSubstr("ReadingForeground=#0102FE\n"));
  EXPECT_EQ(Read(file), look);
}

TEST(ReadingLookSettings, TheThemeKeyCyclesDayNightSepia) {
  EXPECT_EQ(NextTheme(ReadingTheme::Day), ReadingTheme::Night);
  EXPECT_EQ(NextTheme(ReadingTheme::Night), ReadingTheme::Sepia);
  EXPECT_EQ(NextTheme(ReadingTheme::Sepia), ReadingTheme::Day);
  EXPECT_EQ(NextTheme(ReadingTheme::Black), ReadingTheme::Day);
  EXPECT_EQ(NextTheme(ReadingTheme::Custom), ReadingTheme::Day);
}

// Night and black are light on dark, sepia and custom as given.
TEST(ReadingLookSettings, DarkThemesAreLightTextOnADarkPage) {
  for (const ReadingTheme theme : {ReadingTheme::Night, ReadingTheme::Black}) {
    ReadingLook look;
    look.theme = theme;
    const auto colours = ColoursOf(look);
    ASSERT_TRUE(colours);
    EXPECT_LT(colours->page.red + colours->page.green + colours->page.blue, 3 * 60);
    EXPECT_GT(colours->text.red + colours->text.green + colours->text.blue, 3 * 160);
  }
}

class ReadingLookKeeping : public testing::InTempDirectory {
 protected:
  std::filesystem::path File() const { return Directory() / "settings.ini"; }
  Settings FromFile() const {
    Settings settings;
    EXPECT_EQ(ApplySettingsFile(File(), settings), std::nullopt);
    return settings;
  }
};

// Only the lines of the keys that changed are written; comments, CR LF and
// every other line stay.
TEST_F(ReadingLookKeeping, OnlyTheChangedKeysLinesAreWritten) {
  PutFile(File(), "# my reader\r\nTextSize=12\r\nLineSpacing=1.5\r\n; end\r\n");
  ReadingLook look = FromFile().look;
  KeptReadingLook kept(File(), look);
  look.lineSpacing = 200;
  look.theme = ReadingTheme::Night;
  kept.Keep(look);
  EXPECT_EQ(FileContent(File()), "# my reader\r\nTextSize=12\r\nLineSpacing=2.0\r\n; end\r\nReadingTheme=night\r\n");
  EXPECT_EQ(kept.Look(), look);
  kept.Keep(look);
  EXPECT_EQ(FileContent(File()), "# my reader\r\nTextSize=12\r\nLineSpacing=2.0\r\n; end\r\nReadingTheme=night\r\n")
      << "nothing changed, nothing written";
}

TEST_F(ReadingLookKeeping, SeveralKeysInOneRewrite) {
  PutFile(File(), "Indent=0\n# x\n");
  EXPECT_EQ(StoreSettings(File(), {{"Indent", "2"}, {"PageWidth", "30"}}), std::nullopt);
  EXPECT_EQ(FileContent(File()), "Indent=2\n# x\nPageWidth=30\n");
}

// The commands: Ctrl+T shows and keeps at once; the dialog shows each change
// at once, OK keeps it (text size too), Cancel shows the kept look again.
TEST_F(ReadingLookKeeping, TheDialogTriesKeepsAndDrops) {
  KeptReadingLook kept(File(), ReadingLook{});
  TextSize size(File(), 10);
  std::vector<std::pair<ReadingLook, int>> drawn;
  ReadingLookCommands commands(kept, size, [&](const ReadingLook& look, int points) { drawn.emplace_back(look, points); });
  commands.ShowKept();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn.back().first, ReadingLook{});

  commands.CycleTheme();
  EXPECT_EQ(drawn.back().first.theme, ReadingTheme::Night);
  EXPECT_EQ(FromFile().look.theme, ReadingTheme::Night) << "kept at once";

  commands.BeginTrying();
  ReadingLook tried = commands.Shown();
  tried.lineSpacing = 250;
  commands.Try(tried, 14);
  EXPECT_EQ(drawn.back(), std::make_pair(tried, 14)) << "shown at once";
  EXPECT_EQ(FromFile().look.lineSpacing, 100) << "not kept yet";
  commands.DropTried();
  EXPECT_EQ(drawn.back().first.lineSpacing, 100);
  EXPECT_EQ(drawn.back().second, 10);
  EXPECT_FALSE(commands.Trying());

  commands.BeginTrying();
  commands.Try(tried, 14);
  commands.KeepTried();
  EXPECT_EQ(FromFile().look, tried);
  EXPECT_EQ(FromFile().textSize, 14);
  EXPECT_EQ(kept.Look(), tried);

  commands.CycleTheme();
  commands.CycleTheme();
  EXPECT_EQ(FromFile().look.theme, ReadingTheme::Day) << "night, sepia, day";
}

}  // namespace
}  // namespace quillmere
