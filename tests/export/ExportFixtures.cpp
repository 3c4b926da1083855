#include "ExportFixtures.h"

#include <sys/wait.h>
#include <zip.h>

#include <cstdio>
#include <stdexcept>

#include "text/GbkText.h"

namespace quillmere::testing {
namespace {

std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8); }

// What a line of the site's chapter text looks like once extracted: CR LF
// between lines, a blank line between paragraphs.
std::string SiteText(const std::vector<std::string>& utf8Lines) {
  std::string text;
  for (const std::string& line : utf8Lines) text.append(text.empty() ? "" : "\r\n\r\n").append(Gbk(line));
  return text;
}

}  // namespace

std::chrono::system_clock::time_point TestDate() {
  return std::chrono::sys_days{std::chrono::year{2025} / std::chrono::March / 9} + std::chrono::hours{13} +
         std::chrono::minutes{5} + std::chrono::seconds{7};
}

ExportedBook AwkwardBook() {
  ExportedBook book;
  book.title = Gbk("鎔&amp;堃 <传> &nbsp;R&D");
  book.author = Gbk("喆&lt;珺&gt;");
  book.address = "http://127.0.0.1:8360/book/100004.html?a=1&b=2";
  book.modified = TestDate();
  book.chapters.push_back({Gbk("第一章 A&B <b>粗</b>"),
                           SiteText({"他说：“&lt;你好&gt;” & 她答&hellip;&hellip;",
                                     "&nbsp;&nbsp;空格、&copy;、&mdash;、&#8230;、&#x2014;、&notanentity; 和 &amp;amp;",
                                     "GBK 才有的字：镕堃喆珺昇鋆嘢龍﹏︰℡㈱", "a < b > c \"引号\" 'single'"})});
  book.chapters.push_back({Gbk("第二章&nbsp;无正文"), std::nullopt});
  book.chapters.push_back({Gbk("&nbsp;&nbsp;"), SiteText({"标题是空白的一章。"})});
  book.chapters.push_back({Gbk("第四章 控制字符"), SiteText({"响铃\x07、换页\x0C与&#1;都不是 XML 的字符"})});
  std::vector<std::string> longLines;
  std::string line;
  while (line.size() < 400 * 1024) line += "一行没有换行的长文字&amp;";
  longLines.push_back(line);
  for (int i = 0; i < 2000; ++i) longLines.push_back("第" + std::to_string(i + 1) + "段：" + std::string(60, 'x') + "&lt;段落&gt;");
  book.chapters.push_back({Gbk("第五章 很长的一章"), SiteText(longLines)});
  return book;
}

std::vector<ZipEntry> ReadZip(const std::filesystem::path& file) {
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (archive == nullptr) throw std::runtime_error("cannot open " + file.string() + " as a ZIP file");
  std::vector<ZipEntry> entries;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_file_t* opened = zip_fopen_index(archive, i, 0);
    if (zip_stat_index(archive, i, 0, &stat) != 0 || opened == nullptr)
      throw std::runtime_error("cannot read entry " + std::to_string(i));
    std::string content(stat.size, '\0');
    const zip_int64_t read = zip_fread(opened, content.data(), content.size());
    zip_fclose(opened);
    if (read != static_cast<zip_int64_t>(content.size())) throw std::runtime_error("short entry " + std::string(stat.name));
    entries.push_back({stat.name, std::move(content), stat.comp_method == ZIP_CM_STORE});
  }
  zip_close(archive);
  return entries;
}

EpubCheckVerdict RunEpubCheck(const std::filesystem::path& file) {
  const std::string command = std::string("'") + QUILLMERE_JAVA + "' -jar '" + QUILLMERE_EPUBCHECK_JAR +
                              "' --failonwarnings '" + file.string() + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  EpubCheckVerdict verdict{-1, {}};
  char buffer[4096];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) verdict.output.append(buffer, count);
  const int status = pclose(pipe);
  verdict.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return verdict;
}

}  // namespace quillmere::testing
