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

TEST_F(StartUpSettingsTest, HelpAndVersionAnswerAndRunNothing) {
  StartUpSettings choice = ChooseStartUpSettings({"--help"}, NoFile());
  EXPECT_EQ(choice.outcome, Outcome::ShowHelp);
  EXPECT_THAT(choice.text, HasSubstr("--site-base"));
  EXPECT_THAT(choice.text, HasSubstr("--ad-base"));
  choice = ChooseStartUpSettings({"--version"}, NoFile());
  EXPECT_EQ(choice.outcome, Outcome::ShowVersion);
  EXPECT_THAT(choice.text, HasSubstr("Quillmere 1.0"));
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
                      RefusalCase{"UnknownOption", {"--site=http://a"}, nullptr, {"--site=http://a"}},
                      RefusalCase{"StrayArgument", {"http://a"}, nullptr, {"http://a"}},
                      RefusalCase{"RefreshWithoutShelf", {"--refresh"}, nullptr, {"--refresh", "--shelf"}},
                      RefusalCase{"BadFileEvenWithGoodOptions", {"--site-base=http://a"}, "Colour=red\n",
                                  {"settings.ini", "第 1 行", "Colour"}}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmere
