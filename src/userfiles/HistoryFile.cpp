#include "userfiles/HistoryFile.h"

#include <unordered_set>
#include <utility>

namespace quillmere {
namespace {

constexpr std::string_view VersionLine = "quillmere reading history 1";
constexpr std::string_view BookTag = "book ";
constexpr std::string_view ChapterTag = "chapter ";
constexpr std::string_view EndLine = "end";
constexpr char HexDigits[] = "0123456789ABCDEF";

bool NeedsEscape(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x21 || byte == '%' || byte == 0x7F;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string ByteName(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return std::string("0x") + HexDigits[byte >> 4] + HexDigits[byte & 0x0F];
}

// The address written after a line's tag, or why it is not one.
std::optional<std::string> Unescape(std::string_view text, std::string& address) {
  address.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      const int high = text.size() - i >= 3 ? HexValue(text[i + 1]) : -1;
      const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
      if (low < 0) return "“%”后面不是两位十六进制数字";
      address += static_cast<char>(high * 16 + low);
      i += 2;
    } else if (NeedsEscape(text[i])) {
      return "字节 " + ByteName(text[i]) + " 没有写成“%”加十六进制数字";
    } else {
      address += text[i];
    }
    if (address.size() > HistoryBounds::MaxAddressBytes)
      return "地址超过 " + std::to_string(HistoryBounds::MaxAddressBytes) + " 字节";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ParseHistory(std::string_view content, std::vector<HistoryBook>& books) {
  if (content.size() > HistoryBounds::MaxFileBytes)
    return "文件超过 " + std::to_string(HistoryBounds::MaxFileBytes >> 20) + " MiB";
  if (content.empty()) return "文件是空的";
  std::vector<HistoryBook> parsed;
  std::unordered_set<std::string> bookAddresses, chapterAddresses;  // the latter of the book being read
  std::size_t chapterCount = 0, lineNumber = 0;
  bool ended = false;
  for (std::string address; !content.empty();) {
    const std::string where = "第 " + std::to_string(++lineNumber) + " 行";
    if (ended) return where + "：在结束行“end”之后还有内容";
    const std::size_t end = content.find('\n');
    if (end == std::string_view::npos) return where + "：没有换行，文件被截断了";
    const std::string_view line = content.substr(0, end);
    content.remove_prefix(end + 1);
    if (lineNumber == 1) {
      if (line != VersionLine) return where + "：不是“" + std::string(VersionLine) + "”";
      continue;
    }
    if ((line == EndLine || line.starts_with(BookTag)) && !parsed.empty() && parsed.back().chapters.empty())
      return where + "：前一本书没有章节";
    if (line == EndLine) {
      ended = true;
    } else if (line.starts_with(BookTag)) {
      if (auto problem = Unescape(line.substr(BookTag.size()), address)) return where + "：" + *problem;
      if (parsed.size() == HistoryBounds::MaxBooks)
        return where + "：书超过 " + std::to_string(HistoryBounds::MaxBooks) + " 本";
      if (!bookAddresses.insert(address).second) return where + "：这本书前面已经有了";
      parsed.push_back({std::move(address), {}});
      chapterAddresses.clear();
    } else if (line.starts_with(ChapterTag)) {
      if (parsed.empty()) return where + "：章节前面没有书";
      if (auto problem = Unescape(line.substr(ChapterTag.size()), address)) return where + "：" + *problem;
      if (parsed.back().chapters.size() == HistoryBounds::MaxChaptersPerBook)
        return where + "：一本书的章节超过 " + std::to_string(HistoryBounds::MaxChaptersPerBook) + " 个";
      if (chapterCount == HistoryBounds::MaxChapters)
        return where + "：章节总数超过 " + std::to_string(HistoryBounds::MaxChapters) + " 个";
      if (!chapterAddresses.insert(address).second) return where + "：这一章在这本书里前面已经有了";
      parsed.back().chapters.push_back(std::move(address));
      ++chapterCount;
    } else {
      return where + "：无法识别";
    }
  }
  if (!ended) return "没有结束行“end”，文件被截断了";
  books = std::move(parsed);
  return std::nullopt;
}

}  // namespace quillmere
