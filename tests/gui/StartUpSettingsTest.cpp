// Which settings the program starts with: built-in defaults, then the
// settings file, then the command line; and what it refuses.
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/StartUpSettings.h"
#include "core/TempDirectory.h"

namespace quillmere {
namespace {

using ::testing::HasSubstr;
using Outcome = StartUpSettings::Outcome;

class StartUpSettingsTest : public testing::InTempDirectory {
 protected:
  std::filesystem::path File(const std::string& content) {
    const auto file = Directory() / "settings.ini";
    std::ofstream(file) << content;
    return file;
  }
  std::filesystem::path NoFile() const { return Directory() / "none.ini"; }
};

TEST_F(StartUpSettingsTest, WithNothingGivenTheBuiltInSettingsRun) {
  const StartUpSettings choice = ChooseStartUpSettings({}, NoFile());
  EXPECT_EQ(choice.outcome, Outcome::Run);
  EXPECT_EQ(choice.settings, BuiltInSettings());
}

TEST_F(StartUpSettingsTest, OptionsOverrideTheFileWhichOverridesTheDefaults) {
  const auto file = File("SiteBase=http://file.example\nAdBase=http://ads.file.example\nContactNumber=42\n");
  StartUpSettings choice = ChooseStartUpSettings({}, file);
  EXPECT_EQ(choice.settings.siteBase, "http://file.example");
  EXPECT_EQ(choice.settings.contactNumber, "42");
  EXPECT_EQ(choice.settings.contactMail, BuiltInSettings().contactMail);

  choice = ChooseStartUpSettings({"--site-base=http://127.0.0.1:9/", "--ad-base", "https://ads.example"}, file);
  ASSERT_EQ(choice.outcome, Outcome::Run) << choice.text;
  EXPECT_EQ(choice.settings.siteBase, "http://127.0.0.1:9");
  EXPECT_EQ(choice.settings.adBase, "https://ads.example");
  EXPECT_EQ(choice.settings.contactNumber, "42");
}

// Unset, the search follows the effective site base; the option overrides
// the file, and an empty value turns search off.
TEST_F(StartUpSettingsTest, SearchAddressComesFromTheFileOrTheOptionAndEmptyTurnsItOff) {
  const auto file = File("SearchAddress=http://file.example/s?q={key}\n");
  EXPECT_EQ(ChooseStartUpSettings({}, NoFile()).settings.searchAddress, std::nullopt);
  EXPECT_EQ(ChooseStartUpSettings({}, file).settings.searchAddress, "http://file.example/s?q={key}");

  StartUpSettings choice = ChooseStartUpSettings({"--search-address=https://s.example/find/{key}"}, file);
  ASSERT_EQ(choice.outcome, Outcome::Run) << choice.text;
  EXPECT_EQ(choice.settings.searchAddress, "https://s.example/find/{key}");

  choice = ChooseStartUpSettings({"--search-address="}, file);
  ASSERT_EQ(choice.outcome, Outcome::Run) << choice.text;
  EXPECT_EQ(choice.settings.searchAddress, "");
}

TEST_F(StartUpSettingsTest, DownloadLimitsComeFromTheFileAndTheOptions) {
  const auto file = File("DownloadConnections=4\nDownloadPauseMs=250\n");
  StartUpSettings choice = ChooseStartUpSettings({}, file);
  EXPECT_EQ(choice.settings.politeness, (Politeness{4, std::chrono::milliseconds(250)}));
  choice = ChooseStartUpSettings({"--download-connections=8", "--download-pause-ms=0"}, file);
  ASSERT_EQ(choice.outcome, Outcome::Run) << choice.text;
  EXPECT_EQ(choice.settings.politeness, (Politeness{8, std::chrono::milliseconds(0)}));
  EXPECT_EQ(ChooseStartUpSettings({}, NoFile()).settings.politeness, (Politeness{2, std::chrono::milliseconds(100)}));
}

TEST_F(StartUpSettingsTest, HelpAndVersionAnswerAndRunNothing) {
  StartUpSettings choice = ChooseStartUpSettings({"--help"}, NoFile());
  EXPECT_EQ(choice.outcome, Outcome::ShowHelp);
  EXPECT_THAT(choice.text, HasSubstr("--site-base"));
  EXPECT_THAT(choice.text, HasSubstr("--ad-base"));
  EXPECT_THAT(choice.text, HasSubstr("--search-address"));
  choice = ChooseStartUpSettings({"--version"}, NoFile());
  EXPECT_EQ(choice.outcome, Outcome::ShowVersion);
  EXPECT_THAT(choice.text, HasSubstr("Quillmere 1.0"));
}

TEST_F(StartUpSettingsTest, CheckSiteTakesTheSiteChosenLikeARun) {
  const auto file = File("SiteBase=http://file.example\n");
  StartUpSettings choice = ChooseStartUpSettings({"--check-site"}, file);
  EXPECT_EQ(choice.outcome, Outcome::CheckSite);
  EXPECT_EQ(choice.settings.siteBase, "http://file.example");
  choice = ChooseStartUpSettings({"--site-base=http://127.0.0.1:9", "--check-site"}, file);
  EXPECT_EQ(choice.outcome, Outcome::CheckSite);
  EXPECT_EQ(choice.settings.siteBase, "http://127.0.0.1:9");
  // A mistake is still refused first.
  EXPECT_EQ(ChooseStartUpSettings({"--check-site", "--site-base=nowhere"}, file).outcome, Outcome::Refuse);
}

TEST_F(StartUpSettingsTest, ExportOptionWithABookAddressExportsWithTheSettings) {
  const auto file = File("SiteBase=http://file.example\n");
  const struct {
    std::vector<std::string> arguments;
    ExportRequest::Format format;
    const char* file;
  } table[] = {
      {{"--export-epub=书.epub", "http://file.example/book/1.html"}, ExportRequest::Format::Epub, "书.epub"},
      {{"http://file.example/book/1.html", "--export-txt", "/tmp/书 名.txt"}, ExportRequest::Format::Txt,
       "/tmp/书 名.txt"},
  };
  for (const auto& row : table) {
    const StartUpSettings choice = ChooseStartUpSettings(row.arguments, file);
    ASSERT_EQ(choice.outcome, Outcome::Export) << choice.text;
    EXPECT_EQ(choice.exportRequest.format, row.format);
    EXPECT_EQ(choice.exportRequest.file, std::filesystem::path(row.file));
    EXPECT_EQ(choice.exportRequest.bookAddress, "http://file.example/book/1.html");
    EXPECT_EQ(choice.settings.siteBase, "http://file.example");
  }
  EXPECT_EQ(ChooseStartUpSettings({"--site-base=http://127.0.0.1:9", "--export-epub=a.epub", "http://127.0.0.1:9/b"},
                                  NoFile())
                .settings.siteBase,
            "http://127.0.0.1:9");
}

TEST_F(StartUpSettingsTest, ShelfListsWithoutAWindowAndRefreshesOnlyWhenAsked) {
  StartUpSettings choice = ChooseStartUpSettings({"--shelf"}, NoFile());
  EXPECT_EQ(choice.outcome, Outcome::ListShelf);
  EXPECT_FALSE(choice.refresh);
  choice = ChooseStartUpSettings({"--refresh", "--shelf"}, NoFile());
  EXPECT_EQ(choice.outcome, Outcome::ListShelf);
  EXPECT_TRUE(choice.refresh);
  EXPECT_THAT(ChooseStartUpSettings({"--help"}, NoFile()).text, HasSubstr("--shelf"));
  // A bad setting is refused for the shelf too.
  EXPECT_EQ(ChooseStartUpSettings({"--shelf"}, File("Colour=red\n")).outcome, Outcome::Refuse);
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* file;  // nullptr: no file
  std::vector<std::string> saying;
};

class Refusal : public StartUpSettingsTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, SaysWhatAndWhereInsteadOfFallingBack) {
  const RefusalCase& c = GetParam();
  const StartUpSettings choice = ChooseStartUpSettings(c.arguments, c.file ? File(c.file) : NoFile());
  EXPECT_EQ(choice.outcome, Outcome::Refuse);
  for (const std::string& part : c.saying) EXPECT_THAT(choice.text, HasSubstr(part));
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, Refusal,
    ::testing::Values(RefusalCase{"SiteBaseOption", {"--site-base=novels.example"}, nullptr, {"--site-base", "novels.example"}},
                      RefusalCase{"AdBaseOption", {"--ad-base=http://a/b"}, nullptr, {"--ad-base", "http://a/b"}},
                      RefusalCase{"SearchOptionWithoutKey", {"--search-address=http://s.example/?q="}, nullptr,
                                  {"--search-address", "{key}", "http://s.example/?q="}},
                      RefusalCase{"SearchOptionWithoutBase", {"--search-address=/search?q={key}"}, nullptr,
                                  {"--search-address", "/search?q={key}"}},
                      RefusalCase{"TooManyConnections", {"--download-connections=9"}, nullptr,
                                  {"--download-connections", "1 到 8", "9"}},
                      RefusalCase{"PauseNotANumber", {"--download-pause-ms=soon"}, nullptr,
                                  {"--download-pause-ms", "soon"}},
                      RefusalCase{"UnknownOption", {"--sites=http://a"}, nullptr, {"--sites=http://a"}},
                      RefusalCase{"StrayArgument", {"http://a"}, nullptr, {"http://a"}},
                      RefusalCase{"ExportWithoutAddress", {"--export-epub=书.epub"}, nullptr,
                                  {"--export-epub", "缺少书页地址"}},
                      RefusalCase{"ExportToNoFile", {"--export-txt=", "http://a/b"}, nullptr,
                                  {"--export-txt", "文件名是空的"}},
                      RefusalCase{"BothExports", {"--export-txt=a", "--export-epub=b", "http://a/b"}, nullptr,
                                  {"一次只能用一个"}},
                      RefusalCase{"ExportOfNoAddress", {"--export-epub=a", "a/b"}, nullptr, {"“a/b”"}},
                      RefusalCase{"TwoAddresses", {"--export-epub=a", "http://a/b", "http://a/c"}, nullptr,
                                  {"http://a/c"}},
                      RefusalCase{"RefreshWithoutShelf", {"--refresh"}, nullptr, {"--refresh", "--shelf"}},
                      RefusalCase{"BadFileEvenWithGoodOptions", {"--site-base=http://a"}, "Colour=red\n",
                                  {"settings.ini", "第 1 行", "Colour"}}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmere
