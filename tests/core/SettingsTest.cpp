// The settings: which bases are bases, and the settings file line by line.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/TempDirectory.h"
#include "userfiles/Settings.h"
#include "userfiles/SettingsFile.h"
#include "userfiles/TextSize.h"

namespace quillmere {
namespace {

using ::testing::HasSubstr;

TEST(NormaliseBase, TakesSchemeAndHostAndDropsOneTrailingSlash) {
  const struct {
    const char* text;
    std::optional<std::string> base;
  } table[] = {
      {"http://novels.example.org", "http://novels.example.org"},
      {"https://novels.example.org/", "https://novels.example.org"},
      {"http://127.0.0.1:8360", "http://127.0.0.1:8360"},
      {"HTTP://Example.ORG", "HTTP://Example.ORG"},
      {"http://[::1]:80/", "http://[::1]:80"},
      {"http://a.example//", std::nullopt},
      {"http://a.example/path", std::nullopt},
      {"http://a.example?x=1", std::nullopt},
      {"http://a b.example", std::nullopt},
      {"http://", std::nullopt},
      {"http:///", std::nullopt},
      {"http://:80", std::nullopt},
      {"ftp://a.example", std::nullopt},
      {"file:///etc", std::nullopt},
      {"a.example", std::nullopt},
      {"", std::nullopt},
      {"http://\xD6\xF8.example", std::nullopt},
  };
  for (const auto& row : table) EXPECT_EQ(NormaliseBase(row.text), row.base) << '"' << row.text << '"';
}

TEST(IsContactNumber, OnlyDecimalDigits) {
  for (const char* yes : {"0", "10000", "123456789012"}) EXPECT_TRUE(IsContactNumber(yes)) << yes;
  for (const char* no : {"", " 1", "1 ", "+1", "12a", "１２", "1.0"}) EXPECT_FALSE(IsContactNumber(no)) << no;
}

TEST(IsSearchAddressTemplate, AWebAddressWithTheWordsPlaceholder) {
  for (const char* yes : {"http://s.example/search.php?key={key}", "https://S.example:81/find/{key}",
                          "http://127.0.0.1:8360/modules/article/search.php?searchtype=author&searchkey={key}",
                          "http://s.example?q={key}", "http://s.example#{key}"})
    EXPECT_TRUE(IsSearchAddressTemplate(yes)) << yes;
  for (const char* no : {"http://s.example/search.php?key=", "http://s.example/search.php?key={KEY}",
                         "s.example/search.php?key={key}", "ftp://s.example/{key}", "http:///{key}",
                         "http://{key}.example/", "http://a b.example/?q={key}", "{key}", ""})
    EXPECT_FALSE(IsSearchAddressTemplate(no)) << no;
}

const Settings Defaults{"http://default.example", "http://ads.default.example", "10000", "a@default.example"};

TEST(SettingsText, EachKeyOverridesItsDefaultAndCommentsAndBlanksAreSkipped) {
  Settings settings = Defaults;
  const auto problem = ApplySettingsText(
      "# where the novels are\n"
      "SiteBase = http://novels.example.org/\r\n"
      "\n"
      "; the ads\n"
      "  AdBase=https://ads.example.org\n"
      "ContactNumber=31415\n"
      "ContactMail= me@example.org \n",
      "settings.ini", settings);
  EXPECT_EQ(problem, std::nullopt);
  EXPECT_EQ(settings,
            (Settings{"http://novels.example.org", "https://ads.example.org", "31415", "me@example.org"}));
}

TEST(SettingsText, AByteOrderMarkIsAccepted) {
  Settings settings = Defaults;
  EXPECT_EQ(ApplySettingsText("\xEF\xBB\xBFTextSize=12\r\nContactMail=作者@example.org\r\n", "s.ini", settings),
            std::nullopt);
  EXPECT_EQ(settings.textSize, 12);
  EXPECT_EQ(settings.contactMail, "作者@example.org");
}

TEST(SettingsText, AnEmptyFileChangesNothing) {
  Settings settings = Defaults;
  EXPECT_EQ(ApplySettingsText("", "s.ini", settings), std::nullopt);
  EXPECT_EQ(ApplySettingsText("\n\n# only a comment\n", "s.ini", settings), std::nullopt);
  EXPECT_EQ(settings, Defaults);
}

struct BadFileCase {
  const char* name;
  const char* content;
  std::vector<std::string> saying;  // parts of the message
};

class BadSettingsText : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadSettingsText, NamesFileAndLineAndChangesNothing) {
  Settings settings = Defaults;
  const auto problem = ApplySettingsText(GetParam().content, "/home/u/.config/quillmere/settings.ini", settings);
  ASSERT_TRUE(problem.has_value());
  EXPECT_THAT(*problem, HasSubstr("/home/u/.config/quillmere/settings.ini"));
  for (const std::string& part : GetParam().saying) EXPECT_THAT(*problem, HasSubstr(part));
  EXPECT_EQ(settings, Defaults) << "a bad file applies none of its lines";
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, BadSettingsText,
    ::testing::Values(
        BadFileCase{"UnknownKey", "SiteBase=http://a.example\nSiteBsae=http://b.example\n", {"第 2 行", "SiteBsae"}},
        BadFileCase{"KeysAreCaseSensitive", "sitebase=http://a.example\n", {"第 1 行", "sitebase"}},
        BadFileCase{"LineWithoutEquals", "# c\n\nSiteBase http://a.example\n", {"第 3 行", "="}},
        BadFileCase{"BaseWithPath", "AdBase=http://a.example/ads\n", {"第 1 行", "AdBase", "http://a.example/ads"}},
        BadFileCase{"BaseWithoutScheme", "SiteBase=novels.example.org\n", {"SiteBase", "http://"}},
        BadFileCase{"EmptyBase", "SiteBase=\n", {"第 1 行", "SiteBase"}},
        BadFileCase{"NumberWithLetters", "ContactNumber=12a4\n", {"第 1 行", "ContactNumber", "12a4"}},
        BadFileCase{"EmptyKey", "=http://a.example\n", {"第 1 行"}},
        BadFileCase{"TextSizeTooSmall", "TextSize=7\n", {"第 1 行", "TextSize", "7"}},
        BadFileCase{"TextSizeNotANumber", "TextSize=big\n", {"TextSize", "big"}},
        BadFileCase{"MailNotUtf8", "# ok\nContactMail=\xD3\xCA\xCF\xE4@example.org\n", {"第 2 行", "UTF-8"}},
        BadFileCase{"KeyNotUtf8", "SiteBase\xFF=http://a.example\n", {"第 1 行", "UTF-8"}},
        BadFileCase{"ByteOrderMarkOnlyAtTheStart", "SiteBase=http://a.example\n\xEF\xBB\xBF" "AdBase=http://b.example\n",
                    {"第 2 行"}},
        BadFileCase{"SearchWithoutKey", "SearchAddress=http://s.example/find?q=\n",
                    {"第 1 行", "SearchAddress", "{key}", "http://s.example/find?q="}},
        BadFileCase{"SearchWithoutWebBase", "\nSearchAddress=s.example/find?q={key}\n",
                    {"第 2 行", "SearchAddress", "s.example/find?q={key}"}},
        BadFileCase{"NoConnections", "DownloadConnections=0\n", {"第 1 行", "DownloadConnections", "1 到 8"}},
        BadFileCase{"NineConnections", "DownloadConnections=9\n", {"DownloadConnections", "9"}},
        BadFileCase{"NegativePause", "DownloadPauseMs=-1\n", {"DownloadPauseMs", "-1"}},
        BadFileCase{"PauseWithUnit", "DownloadPauseMs=100ms\n", {"DownloadPauseMs", "100ms"}},
        BadFileCase{"NoCheckConnections", "CheckConnections=0\n", {"第 1 行", "CheckConnections", "1 到 8"}},
        BadFileCase{"CheckPauseBackwards", "CheckPauseMs=3000-1000\n", {"CheckPauseMs", "3000-1000", "前小后大"}},
        BadFileCase{"CheckPauseOpenRange", "CheckPauseMs=1000-\n", {"CheckPauseMs", "1000-"}},
        BadFileCase{"CheckPauseNegative", "CheckPauseMs=-1000\n", {"CheckPauseMs", "-1000"}},
        BadFileCase{"CheckPauseTooLong", "CheckPauseMs=0-60001\n", {"CheckPauseMs", "60001"}},
        BadFileCase{"CheckPauseThreeParts", "CheckPauseMs=1-2-3\n", {"CheckPauseMs", "1-2-3"}}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST(SettingsText, SearchAddressIsATemplateOrEmptyForNoSearch) {
  Settings settings = Defaults;
  EXPECT_EQ(settings.searchAddress, std::nullopt);
  EXPECT_EQ(ApplySettingsText("SearchAddress = http://s.example/find?q={key}\n", "s.ini", settings), std::nullopt);
  EXPECT_EQ(settings.searchAddress, "http://s.example/find?q={key}");
  EXPECT_EQ(ApplySettingsText("SearchAddress=\n", "s.ini", settings), std::nullopt);
  EXPECT_EQ(settings.searchAddress, "");
}

TEST(SettingsText, TextSizeIsTakenFromEightToForty) {
  Settings settings = Defaults;
  EXPECT_EQ(ApplySettingsText("TextSize=8\n", "s.ini", settings), std::nullopt);
  EXPECT_EQ(settings.textSize, 8);
  EXPECT_EQ(ApplySettingsText("TextSize = 40\n", "s.ini", settings), std::nullopt);
  EXPECT_EQ(settings.textSize, 40);
  EXPECT_TRUE(ApplySettingsText("TextSize=41\n", "s.ini", settings).has_value());
}

TEST(SettingsText, DownloadLimitsAreTakenWithinTheirRanges) {
  Settings settings = Defaults;
  EXPECT_EQ(settings.politeness, (Politeness{2, std::chrono::milliseconds(100)}));
  EXPECT_EQ(ApplySettingsText("DownloadConnections=1\nDownloadPauseMs=0\n", "s.ini", settings), std::nullopt);
  EXPECT_EQ(settings.politeness, (Politeness{1, std::chrono::milliseconds(0)}));
  EXPECT_EQ(ApplySettingsText("DownloadConnections = 8\nDownloadPauseMs=60000\n", "s.ini", settings), std::nullopt);
  EXPECT_EQ(settings.politeness, (Politeness{8, std::chrono::milliseconds(60000)}));
}

// The check's own pace: one connection and a pause drawn from 1 to 3 s by
// default; one number is a fixed pause, FROM-TO a range.
TEST(SettingsText, CheckLimitsAreTakenApartFromTheDownloadsOnes) {
  using std::chrono::milliseconds;
  Settings settings = Defaults;
  EXPECT_EQ(settings.checkPoliteness, (Politeness{1, {milliseconds(1000), milliseconds(3000)}}));
  EXPECT_EQ(ApplySettingsText("CheckConnections=3\nCheckPauseMs=0\n", "s.ini", settings), std::nullopt);
  EXPECT_EQ(settings.checkPoliteness, (Politeness{3, milliseconds(0)}));
  EXPECT_EQ(ApplySettingsText("CheckPauseMs = 500-2500\n", "s.ini", settings), std::nullopt);
  EXPECT_EQ(settings.checkPoliteness.pause, (PauseRange{milliseconds(500), milliseconds(2500)}));
  EXPECT_EQ(ApplySettingsText("CheckPauseMs=60000-60000\n", "s.ini", settings), std::nullopt);
  EXPECT_EQ(settings.checkPoliteness.pause, PauseRange(milliseconds(60000)));
  EXPECT_EQ(settings.politeness, Defaults.politeness) << "the downloads keep their own";
}

class SettingsFile : public testing::InTempDirectory {};

// A stored setting replaces its own line and keeps every other line, the
// user's comments included; the file still reads back.
TEST_F(SettingsFile, StoringASettingKeepsTheUsersLines) {
  const auto file = Directory() / "settings.ini";
  std::ofstream(file) << "# mine\nSiteBase=http://a.example\nTextSize=12\n; end\nTextSize=13";
  EXPECT_EQ(StoreSetting(file, "TextSize", "20"), std::nullopt);
  std::ifstream in(file);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The line in effect is the last of its key: that one changes.
  EXPECT_EQ(content, "# mine\nSiteBase=http://a.example\nTextSize=12\n; end\nTextSize=20");
  Settings settings = Defaults;
  EXPECT_EQ(ApplySettingsFile(file, settings), std::nullopt);
  EXPECT_EQ(settings.textSize, 20);
  EXPECT_EQ(settings.siteBase, "http://a.example");
}

TEST_F(SettingsFile, StoringIntoAMissingFileCreatesIt) {
  const auto file = Directory() / "config" / "quillmere" / "settings.ini";
  EXPECT_EQ(StoreSetting(file, "TextSize", "14"), std::nullopt);
  Settings settings = Defaults;
  EXPECT_EQ(ApplySettingsFile(file, settings), std::nullopt);
  EXPECT_EQ(settings.textSize, 14);
}

TEST_F(SettingsFile, TextSizeIsClampedAndKept) {
  const auto file = Directory() / "settings.ini";
  TextSize size(file, 10);
  size.Set(99);
  EXPECT_EQ(size.Points(), 40);
  Settings settings = Defaults;
  EXPECT_EQ(ApplySettingsFile(file, settings), std::nullopt);
  EXPECT_EQ(settings.textSize, 40);
  size.Set(1);
  EXPECT_EQ(size.Points(), 8);
}

TEST_F(SettingsFile, AMissingFileIsNoErrorAndChangesNothing) {
  Settings settings = Defaults;
  EXPECT_EQ(ApplySettingsFile(Directory() / "absent" / "settings.ini", settings), std::nullopt);
  EXPECT_EQ(settings, Defaults);
}

TEST_F(SettingsFile, AFileOnDiskIsApplied) {
  const auto file = Directory() / "settings.ini";
  std::ofstream(file) << "SiteBase=http://127.0.0.1:9999\n";
  Settings settings = Defaults;
  EXPECT_EQ(ApplySettingsFile(file, settings), std::nullopt);
  EXPECT_EQ(settings.siteBase, "http://127.0.0.1:9999");
  EXPECT_EQ(settings.adBase, Defaults.adBase);
}

TEST_F(SettingsFile, AnUnreadableFileIsAnErrorNamingIt) {
  const auto file = Directory() / "settings.ini";
  std::filesystem::create_directory(file);  // exists, but cannot be read as a file
  Settings settings = Defaults;
  const auto problem = ApplySettingsFile(file, settings);
  ASSERT_TRUE(problem.has_value());
  EXPECT_THAT(*problem, HasSubstr(file.string()));
  EXPECT_EQ(settings, Defaults);
}

}  // namespace
}  // namespace quillmere
