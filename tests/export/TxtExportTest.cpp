#include "export/TxtExport.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ExportFixtures.h"
#include "FileChecks.h"
#include "TempDirectory.h"
#include "text/GbkText.h"

namespace quillmere {
namespace {

using testing::FileContent;
using testing::Names;

std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8); }

ExportedBook SmallBook() {
  ExportedBook book;
  book.title = Gbk("书");
  book.address = "http://127.0.0.1:8360/book/1.html";
  book.modified = testing::TestDate();
  book.chapters = {
      {Gbk("第一章 A&amp;B"), Gbk("\r\n\r\n正文&nbsp;一\r\n\r\n&lt;二&gt;&#8230;\r\n\r\n")},
      {Gbk("第二章"), std::nullopt},
      {Gbk("&nbsp;"), Gbk("镕堃\r\n")},
      {Gbk("第四章 空"), ""},
  };
  return book;
}

TEST(BookAsTxtTest, TitleThenTextDecodedWithABlankLineBetweenChapters) {
  EXPECT_EQ(BookAsTxt(SmallBook()),
            "第一章 A&B\n正文\u00A0一\n\n<二>…\n"
            "\n第二章\n（本章缺失）\n"
            "\n第3章\n镕堃\n"
            "\n第四章 空\n");
}

TEST(BookAsTxtTest, AwkwardBookKeepsEveryCharacter) {
  const std::string txt = BookAsTxt(testing::AwkwardBook());
  for (const char* expected : {"第一章 A&B <b>粗</b>\n", "他说：“<你好>” & 她答……\n",
                               "\u00A0\u00A0空格、©、—、…、—、¬anentity; 和 &amp;\n", "GBK 才有的字：镕堃喆珺昇鋆嘢龍﹏︰℡㈱\n",
                               "\n第二章\u00A0无正文\n（本章缺失）\n", "\n第3章\n标题是空白的一章。\n"})
    EXPECT_NE(txt.find(expected), std::string::npos) << expected;
  EXPECT_EQ(txt.find('\r'), std::string::npos);
}

// The site's text is text: a control character (an escape sequence's ESC
// among them), NUL or a noncharacter never reaches the file, whether raw or
// written as a character reference; tab and line ends stay.
TEST(BookAsTxtTest, ControlCharactersAndNoncharactersAreRemoved) {
  using namespace std::string_literals;
  ExportedBook book;
  book.chapters.push_back({std::string("\xB5\xDA\x1B]2;t\x07") + "&#27;[2J" + "&#xFFFE;1",
                           "a\0b\x1B[2Jc\td\r\ne&#xFDD0;fg&#xFFFF;h"s});
  EXPECT_EQ(BookAsTxt(book), "\xE7\xAC\xAC]2;t[2J1\nab[2Jc\td\nefgh\n");
}

class TxtFile : public testing::InTempDirectory {};

TEST_F(TxtFile, ANewFileIsReadableAsTheUmaskAllowsAReplacedOneKeepsItsMode) {
  const std::filesystem::path file = Directory() / "书.txt";
  const mode_t previous = umask(027);
  ExportTxt(SmallBook(), file);
  umask(previous);
  EXPECT_EQ(FileContent(file), BookAsTxt(SmallBook()));
  EXPECT_EQ(testing::Mode(file), 0640u);

  testing::PutFile(file, "old content");
  ASSERT_EQ(chmod(file.c_str(), 0604), 0);
  ExportTxt(SmallBook(), file);
  EXPECT_EQ(FileContent(file), BookAsTxt(SmallBook()));
  EXPECT_EQ(testing::Mode(file), 0604u);
  EXPECT_EQ(Names(Directory()), std::vector<std::string>{"书.txt"});
}

TEST_F(TxtFile, BookWithoutChaptersIsRefusedAndNothingWritten) {
  ExportedBook book = SmallBook();
  book.chapters.clear();
  try {
    ExportTxt(book, Directory() / "empty.txt");
    FAIL() << "no error";
  } catch (const ExportError& error) {
    EXPECT_STREQ(error.what(), "《书》没有章节，无法导出为 TXT 文件");
  }
  EXPECT_TRUE(Names(Directory()).empty());
}

}  // namespace
}  // namespace quillmere
