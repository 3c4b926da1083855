#include "handoff/HandOff.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "GbkLiterals.h"
#include "TempDirectory.h"

namespace quillmere {
namespace {

using namespace testing;

std::string FileContent(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

class HandOffFilesTest : public InTempDirectory {};

TEST_F(HandOffFilesTest, WritesBothFilesExactly) {
  WriteHandOffFiles({"T1", "L22", "A3", "U44", "X"});
  EXPECT_EQ(FileContent("in.txt"), "T1*.*L22*.*A3*.*U44*.*");
  EXPECT_EQ(FileContent("Address.txt"), "X");
  EXPECT_EQ(ReadBookFacts(), (BookFacts{"T1", "L22", "A3", "U44"}));
  EXPECT_EQ(ReadBookAddress(), "X");
}

TEST_F(HandOffFilesTest, EmptyRowGivesBareTerminatorsAndEmptyAddress) {
  WriteHandOffFiles({});
  EXPECT_EQ(FileContent("in.txt"), "*.**.**.**.*");
  EXPECT_TRUE(std::filesystem::exists("Address.txt"));
  EXPECT_EQ(std::filesystem::file_size("Address.txt"), 0u);
  EXPECT_EQ(ReadBookAddress(), "");
}

TEST_F(HandOffFilesTest, ShorterRewriteLeavesNothingOfTheLongerOne) {
  WriteHandOffFiles({"a long title", "l", "a", "u", "http://site/a/very/long/address.html"});
  WriteHandOffFiles({"t", "l", "a", "u", "http://s/b"});
  EXPECT_EQ(FileContent("in.txt"), "t*.*l*.*a*.*u*.*");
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

TEST_F(HandOffFilesTest, ReadersWithoutFilesNameTheFile) {
  try {
    ReadBookFacts();
    FAIL() << "no error for a missing in.txt";
  } catch (const HandOffError& error) {
    EXPECT_NE(std::string(error.what()).find("in.txt"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("No such file"), std::string::npos) << error.what();
  }
  try {
    ReadBookAddress();
    FAIL() << "no error for a missing Address.txt";
  } catch (const HandOffError& error) {
    EXPECT_NE(std::string(error.what()).find("Address.txt"), std::string::npos) << error.what();
  }
}

TEST_F(HandOffFilesTest, UnwritableFileNamesTheFileAndReason) {
  // A directory where the file should be cannot be opened for writing, even
  // by root.
  std::filesystem::create_directory("Address.txt");
  try {
    WriteHandOffFiles({"t", "l", "a", "u", "x"});
    FAIL() << "no error for an unwritable Address.txt";
  } catch (const HandOffError& error) {
    EXPECT_NE(std::string(error.what()).find("Address.txt"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("Is a directory"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace quillmere
