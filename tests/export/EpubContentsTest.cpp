#include "export/EpubContents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>

#include "ExportFixtures.h"
#include "export/ReadableText.h"
#include "export/XmlText.h"
#include "text/GbkText.h"

namespace quillmere {
namespace {

std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8); }

std::map<std::string, std::string> ByName(const std::vector<EpubEntry>& entries) {
  std::map<std::string, std::string> files;
  for (const EpubEntry& entry : entries) files[entry.name] = entry.content;
  return files;
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The text of every <p> element of a document, one after the other.
std::string ParagraphTexts(const std::string& document) {
  std::string texts;
  for (std::size_t at = document.find("<p>"); at != std::string::npos; at = document.find("<p>", at)) {
    const std::size_t end = document.find("</p>", at);
    texts += document.substr(at + 3, end - at - 3);
    at = end;
  }
  return texts;
}

class AwkwardEntries : public ::testing::Test {
 protected:
  const ExportedBook book_ = testing::AwkwardBook();
  const std::vector<EpubEntry> entries_ = EpubEntries(book_);
  std::map<std::string, std::string> files_ = ByName(entries_);
};

TEST_F(AwkwardEntries, ContainerOrderWithTheLongChapterInParts) {
  std::vector<std::string> names;
  for (const EpubEntry& entry : entries_) names.push_back(entry.name);
  ASSERT_GE(names.size(), 12u);
  const std::vector<std::string> first(names.begin(), names.begin() + 10);
  EXPECT_EQ(first, (std::vector<std::string>{"mimetype", "META-INF/container.xml", "OEBPS/package.opf",
                                              "OEBPS/nav.xhtml", "OEBPS/toc.ncx", "OEBPS/text/c0001.xhtml",
                                              "OEBPS/text/c0002.xhtml", "OEBPS/text/c0003.xhtml",
                                              "OEBPS/text/c0004.xhtml", "OEBPS/text/c0005.xhtml"}));
  for (std::size_t i = 10; i < names.size(); ++i) EXPECT_EQ(names[i], "OEBPS/text/c0005-" + std::to_string(i - 8) + ".xhtml");
  EXPECT_EQ(files_["mimetype"], "application/epub+zip");
  EXPECT_TRUE(Holds(files_["META-INF/container.xml"], "full-path=\"OEBPS/package.opf\""));
}

TEST_F(AwkwardEntries, EveryReferenceIsDecodedAndOnlyXmlsOwnAreWritten) {
  const std::regex reference("&(?!amp;|lt;|gt;|quot;)");
  for (const EpubEntry& entry : entries_) EXPECT_FALSE(std::regex_search(entry.content, reference)) << entry.name;
}

TEST_F(AwkwardEntries, CharactersXmlDoesNotAllowAreRemoved) {
  EXPECT_TRUE(Holds(files_["OEBPS/text/c0004.xhtml"], "<p>响铃、换页与都不是 XML 的字符</p>"));
  for (const EpubEntry& entry : entries_) EXPECT_FALSE(Holds(entry.content, "\uFFFD")) << entry.name;
}

TEST_F(AwkwardEntries, MetadataOfTheBook) {
  const std::string& package = files_["OEBPS/package.opf"];
  for (const char* expected :
       {"<dc:identifier id=\"book-address\">http://127.0.0.1:8360/book/100004.html?a=1&amp;b=2</dc:identifier>",
        "<dc:title>鎔&amp;堃 &lt;传&gt; \u00A0R&amp;D</dc:title>", "<dc:creator>喆&lt;珺&gt;</dc:creator>",
        "<dc:language>zh</dc:language>", "<meta property=\"dcterms:modified\">2025-03-09T13:05:07Z</meta>",
        "unique-identifier=\"book-address\""})
    EXPECT_TRUE(Holds(package, expected)) << expected;
  EXPECT_TRUE(Holds(files_["OEBPS/toc.ncx"],
                    "<meta name=\"dtb:uid\" content=\"http://127.0.0.1:8360/book/100004.html?a=1&amp;b=2\"/>"));
}

TEST_F(AwkwardEntries, ChapterTextsAsParagraphsUnderTheirTitles) {
  const std::string& first = files_["OEBPS/text/c0001.xhtml"];
  for (const char* expected : {"<title>第一章 A&amp;B &lt;b&gt;粗&lt;/b&gt;</title>",
                               "<h1>第一章 A&amp;B &lt;b&gt;粗&lt;/b&gt;</h1>",
                               "<p>他说：“&lt;你好&gt;” &amp; 她答……</p>",
                               "<p>\u00A0\u00A0空格、©、—、…、—、¬anentity; 和 &amp;amp;</p>",
                               "<p>GBK 才有的字：镕堃喆珺昇鋆嘢龍﹏︰℡㈱</p>",
                               "<p>a &lt; b &gt; c &quot;引号&quot; 'single'</p>"})
    EXPECT_TRUE(Holds(first, expected)) << expected;
  // The blank lines between the site's paragraphs make no paragraphs.
  EXPECT_FALSE(Holds(first, "<p></p>"));
  EXPECT_TRUE(Holds(files_["OEBPS/text/c0002.xhtml"], "<h1>第二章\u00A0无正文</h1>\n<p>（本章缺失）</p>"));
  EXPECT_TRUE(Holds(files_["OEBPS/text/c0003.xhtml"], "<h1>第3章</h1>\n<p>标题是空白的一章。</p>"));
}

TEST_F(AwkwardEntries, LongChapterIsPartedWithinTheLimitLosingNothing) {
  std::string expected;
  for (const std::string& line : ReadableLines(*book_.chapters[4].text))
    if (!IsBlank(line)) expected += XmlEscaped(line);
  std::string parted;
  int parts = 0;
  for (const EpubEntry& entry : entries_) {
    if (!entry.name.starts_with("OEBPS/text/c0005")) continue;
    ++parts;
    EXPECT_LE(entry.content.size(), ChapterFileLimit) << entry.name;
    EXPECT_TRUE(Holds(entry.content, "<title>第五章 很长的一章</title>")) << entry.name;
    EXPECT_EQ(Holds(entry.content, "<h1>"), parts == 1) << entry.name;
    parted += ParagraphTexts(entry.content);
  }
  EXPECT_GE(parts, 3);
  EXPECT_EQ(parted, expected);
}

TEST_F(AwkwardEntries, NavigationAndNcxListEveryChapterAndTheSpineEveryFile) {
  const std::string& nav = files_["OEBPS/nav.xhtml"];
  const std::string& ncx = files_["OEBPS/toc.ncx"];
  const std::string& package = files_["OEBPS/package.opf"];
  const char* headings[] = {"第一章 A&amp;B &lt;b&gt;粗&lt;/b&gt;", "第二章\u00A0无正文", "第3章", "第四章 控制字符",
                            "第五章 很长的一章"};
  std::size_t navAt = 0, ncxAt = 0;
  for (int i = 0; i < 5; ++i) {
    const std::string file = "text/c000" + std::to_string(i + 1) + ".xhtml";
    const std::string order = std::to_string(i + 1);
    navAt = nav.find("<li><a href=\"" + file + "\">" + headings[i] + "</a></li>", navAt);
    ncxAt = ncx.find("<navPoint id=\"n" + order + "\" playOrder=\"" + order + "\"><navLabel><text>" + headings[i] +
                         "</text></navLabel><content src=\"" + file + "\"/></navPoint>",
                     ncxAt);
    EXPECT_NE(navAt, std::string::npos) << file;
    EXPECT_NE(ncxAt, std::string::npos) << file;
  }
  EXPECT_TRUE(Holds(nav, "<nav epub:type=\"toc\" id=\"toc\">"));
  std::string spine;
  for (const EpubEntry& entry : entries_)
    if (entry.name.starts_with("OEBPS/text/")) {
      const std::string id = entry.name.substr(11, entry.name.size() - 17);
      spine += "<itemref idref=\"" + id + "\"/>\n";
      EXPECT_TRUE(Holds(package, "<item id=\"" + id + "\" href=\"text/" + id + ".xhtml\"")) << id;
    }
  EXPECT_TRUE(Holds(package, "<spine toc=\"ncx\">\n" + spine + "</spine>"));
}

TEST(EpubEntriesTest, ChapterNumbersAreWideEnoughToSortInOrder) {
  ExportedBook book;
  book.title = Gbk("书");
  book.address = "http://127.0.0.1:8360/book/1.html";
  for (int i = 0; i < 12345; ++i) book.chapters.push_back({Gbk("章"), Gbk("字")});
  const std::vector<EpubEntry> entries = EpubEntries(book);
  EXPECT_EQ(entries[5].name, "OEBPS/text/c00001.xhtml");
  EXPECT_EQ(entries.back().name, "OEBPS/text/c12345.xhtml");
}

}  // namespace
}  // namespace quillmere
