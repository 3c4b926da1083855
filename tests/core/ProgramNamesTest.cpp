// The application name and the help file path, from the program file's path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "userfiles/ProgramNames.h"

namespace quillmere {
namespace {

struct NamesCase {
  const char* path;
  const char* applicationName;
  const char* helpFilePath;
};

class ProgramNamesFromPath : public ::testing::TestWithParam<NamesCase> {};

TEST_P(ProgramNamesFromPath, CutDirectoryAndExtension) {
  const ProgramNames names = DeriveProgramNames(GetParam().path);
  EXPECT_EQ(names.applicationName, GetParam().applicationName);
  EXPECT_EQ(names.helpFilePath, GetParam().helpFilePath);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ProgramNamesFromPath,
    ::testing::Values(NamesCase{"/usr/lib/quillmere/Quillmere", "Quillmere", "/usr/lib/quillmere/Quillmere.HLP"},
                      NamesCase{"/opt/Quillmere.EXE", "Quillmere", "/opt/Quillmere.HLP"},
                      // A dot in a directory is no extension.
                      NamesCase{"/home/a.b/bin/Quillmere", "Quillmere", "/home/a.b/bin/Quillmere.HLP"},
                      // Only the last dot of the file name starts the extension.
                      NamesCase{"/x/my.reader.bin", "my.reader", "/x/my.reader.HLP"},
                      NamesCase{"C:\\Program Files\\Quillmere.exe", "Quillmere", "C:\\Program Files\\Quillmere.HLP"},
                      NamesCase{"C:Quillmere.exe", "Quillmere", "C:Quillmere.HLP"},
                      NamesCase{"Quillmere", "Quillmere", "Quillmere.HLP"},
                      NamesCase{"/srv/阅读器/小说.app", "小说", "/srv/阅读器/小说.HLP"},
                      NamesCase{"/x/.hidden", "", "/x/.HLP"}, NamesCase{"", "", ".HLP"}));

}  // namespace
}  // namespace quillmere
