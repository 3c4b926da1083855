#include "userfiles/ReadingHistory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <unordered_set>
#include <utility>

#include "text/AddressEncoding.h"
#include "text/MessageText.h"
#include "userfiles/FileDescriptor.h"
#include "userfiles/UserFolders.h"

namespace quillmere {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view VersionLine = "quillmere reading history 1";
constexpr std::string_view BookTag = "book ";
constexpr std::string_view ChapterTag = "chapter ";
constexpr std::string_view EndLine = "end";

// The longest history a single book can make still fits in the file, so
// that forgetting other books always brings a history within its bounds.
static_assert(ReadingHistory::MaxChaptersPerBook <= ReadingHistory::MaxChapters);
static_assert(VersionLine.size() + EndLine.size() + 2 + BookTag.size() + 3 * ReadingHistory::MaxAddressBytes + 1 +
                  ReadingHistory::MaxChaptersPerBook * (ChapterTag.size() + 3 * ReadingHistory::MaxAddressBytes + 1) <=
              ReadingHistory::MaxFileBytes);

bool NeedsEscape(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x21 || byte == '%' || byte == 0x7F;
}

// The bytes AppendLine writes.
std::size_t LineBytes(std::string_view tag, std::string_view address) {
  return tag.size() + address.size() + 2 * static_cast<std::size_t>(std::count_if(address.begin(), address.end(), NeedsEscape)) + 1;
}

void AppendLine(std::string& content, std::string_view tag, std::string_view address) {
  content += tag;
  for (const char c : address) {
    if (NeedsEscape(c)) {
      AppendPercentEncoded(content, c);
    } else {
      content += c;
    }
  }
  content += '\n';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string ByteName(char c) {
  char name[5];
  std::snprintf(name, sizeof name, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
  return name;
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
    if (address.size() > ReadingHistory::MaxAddressBytes)
      return "地址超过 " + std::to_string(ReadingHistory::MaxAddressBytes) + " 字节";
  }
  return std::nullopt;
}

struct FileRead {
  bool missing = false;
  std::string content;
  std::optional<std::string> problem;  // why what is at the name cannot be used
};

// Reads no more than the bound allows, and follows no symbolic link.
FileRead ReadHistoryFile(int folder) {
  FileRead read;
  const FileDescriptor file(openat(folder, HistoryFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.Get() < 0) {
    const int error = errno;
    read.missing = error == ENOENT;
    read.problem = error == ELOOP ? "它是一个符号链接" : std::strerror(error);
    return read;
  }
  read.problem = ReadWholeFile(file.Get(), ReadingHistory::MaxFileBytes, read.content);
  return read;
}

}  // namespace

std::string FormatHistory(const std::vector<HistoryBook>& books) {
  std::string content;
  content += VersionLine;
  content += '\n';
  for (const HistoryBook& book : books) {
    AppendLine(content, BookTag, book.address);
    for (const std::string& chapter : book.chapters) AppendLine(content, ChapterTag, chapter);
  }
  content += EndLine;
  content += '\n';
  return content;
}

std::optional<std::string> ParseHistory(std::string_view content, std::vector<HistoryBook>& books) {
  if (content.size() > ReadingHistory::MaxFileBytes)
    return "文件超过 " + std::to_string(ReadingHistory::MaxFileBytes >> 20) + " MiB";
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
      if (line != VersionLine) return where + "：不是" + Quoted(VersionLine);
      continue;
    }
    if ((line == EndLine || line.starts_with(BookTag)) && !parsed.empty() && parsed.back().chapters.empty())
      return where + "：前一本书没有章节";
    if (line == EndLine) {
      ended = true;
    } else if (line.starts_with(BookTag)) {
      if (auto problem = Unescape(line.substr(BookTag.size()), address)) return where + "：" + *problem;
      if (parsed.size() == ReadingHistory::MaxBooks)
        return where + "：书超过 " + std::to_string(ReadingHistory::MaxBooks) + " 本";
      if (!bookAddresses.insert(address).second) return where + "：这本书前面已经有了";
      parsed.push_back({std::move(address), {}});
      chapterAddresses.clear();
    } else if (line.starts_with(ChapterTag)) {
      if (parsed.empty()) return where + "：章节前面没有书";
      if (auto problem = Unescape(line.substr(ChapterTag.size()), address)) return where + "：" + *problem;
      if (parsed.back().chapters.size() == ReadingHistory::MaxChaptersPerBook)
        return where + "：一本书的章节超过 " + std::to_string(ReadingHistory::MaxChaptersPerBook) + " 个";
      if (chapterCount == ReadingHistory::MaxChapters)
        return where + "：章节总数超过 " + std::to_string(ReadingHistory::MaxChapters) + " 个";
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

ReadingHistory::ReadingHistory(fs::path folder) : folder_(std::move(folder)), fileBytes_(FormatHistory({}).size()) {
  try {
    Load();
  } catch (const std::exception& error) {
    books_.clear();
    chapterCount_ = 0;
    fileBytes_ = FormatHistory({}).size();
    TellOnStandardError("无法读取阅读记录" + Quoted(folder_ / HistoryFileName) + "：" + error.what() + "，阅读记录从空白开始");
  }
}

void ReadingHistory::Load() {
  const fs::path file = folder_ / HistoryFileName;
  const FileDescriptor folder(open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (folder.Get() < 0) {
    const int error = errno;
    if (error != ENOENT)
      TellOnStandardError("无法读取阅读记录" + Quoted(file) + "：它的文件夹" +
           (error == ENOTDIR || error == ELOOP ? std::string("是一个符号链接或不是文件夹") : std::strerror(error)) +
           "，阅读记录从空白开始");
    return;
  }
  FileRead read = ReadHistoryFile(folder.Get());
  if (read.missing) return;
  std::vector<HistoryBook> books;
  if (!read.problem) read.problem = ParseHistory(read.content, books);
  std::string().swap(read.content);  // the books hold it all now
  if (read.problem) {
    // Kept for a look by hand, out of the way of the next save.
    const fs::path damaged = folder_ / DamagedHistoryFileName;
    const bool setAside = renameat(folder.Get(), HistoryFileName, folder.Get(), DamagedHistoryFileName) == 0;
    const int error = errno;
    TellOnStandardError("阅读记录" + Quoted(file) + "不能使用（" + *read.problem + "），" +
         (setAside ? "已改名为" + Quoted(damaged) : "也无法改名为" + Quoted(damaged) + "：" + std::strerror(error)) +
         "，阅读记录从空白开始");
    return;
  }
  for (const HistoryBook& book : books)
    for (const std::string& chapter : book.chapters) Remember(book.address, chapter);
}

std::optional<std::string> ReadingHistory::LastChapter(const std::string& bookAddress) const {
  const auto found = books_.find(bookAddress);
  if (found == books_.end()) return std::nullopt;
  return found->second.lastChapter;
}

bool ReadingHistory::WasOpened(const std::string& bookAddress, const std::string& chapterAddress) const {
  const auto found = books_.find(bookAddress);
  return found != books_.end() && found->second.opened.contains(chapterAddress);
}

void ReadingHistory::RecordOpened(const std::string& bookAddress, const std::string& chapterAddress) {
  if (bookAddress.size() > MaxAddressBytes || chapterAddress.size() > MaxAddressBytes) return;
  try {
    Remember(bookAddress, chapterAddress);
    Save();
  } catch (const std::exception& error) {
    ReportSaveFailure(error.what());
  }
}

void ReadingHistory::Remember(const std::string& bookAddress, const std::string& chapterAddress) {
  const std::uint64_t tick = ++clock_;
  auto [place, newBook] = books_.try_emplace(bookAddress);
  Book& book = place->second;
  if (newBook) {
    book.fileBytes = LineBytes(BookTag, bookAddress);
    fileBytes_ += book.fileBytes;
  }
  if (book.opened.insert_or_assign(chapterAddress, tick).second) {
    const std::size_t bytes = LineBytes(ChapterTag, chapterAddress);
    book.fileBytes += bytes;
    fileBytes_ += bytes;
    ++chapterCount_;
    if (book.opened.size() > MaxChaptersPerBook) {
      const auto oldest = std::min_element(book.opened.begin(), book.opened.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
      const std::size_t oldestBytes = LineBytes(ChapterTag, oldest->first);
      book.fileBytes -= oldestBytes;
      fileBytes_ -= oldestBytes;
      --chapterCount_;
      book.opened.erase(oldest);
    }
  }
  book.lastChapter = chapterAddress;
  book.lastUse = tick;
  // Never the book just opened: it is the most recent, and alone it is
  // within every bound.
  while (books_.size() > MaxBooks || chapterCount_ > MaxChapters || fileBytes_ > MaxFileBytes) ForgetLeastRecentBook();
}

void ReadingHistory::ForgetLeastRecentBook() {
  const auto oldest = std::min_element(books_.begin(), books_.end(),
                                       [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
  fileBytes_ -= oldest->second.fileBytes;
  chapterCount_ -= oldest->second.opened.size();
  books_.erase(oldest);
}

void ReadingHistory::Save() {
  std::vector<const std::pair<const std::string, Book>*> order;
  order.reserve(books_.size());
  for (const auto& entry : books_) order.push_back(&entry);
  std::sort(order.begin(), order.end(), [](auto a, auto b) { return a->second.lastUse < b->second.lastUse; });
  std::vector<HistoryBook> books;
  books.reserve(order.size());
  for (const auto* entry : order) {
    std::vector<const std::pair<const std::string, std::uint64_t>*> chapters;
    chapters.reserve(entry->second.opened.size());
    for (const auto& chapter : entry->second.opened) chapters.push_back(&chapter);
    std::sort(chapters.begin(), chapters.end(), [](auto a, auto b) { return a->second < b->second; });
    HistoryBook& book = books.emplace_back(HistoryBook{entry->first, {}});
    book.chapters.reserve(chapters.size());
    for (const auto* chapter : chapters) book.chapters.push_back(chapter->first);
  }
  PreparePrivateFolder(folder_);
  WriteFileAtomically(folder_ / HistoryFileName, FormatHistory(books));
  saveFailing_ = false;
}

void ReadingHistory::ReportSaveFailure(const std::string& why) {
  if (!saveFailing_)
    TellOnStandardError("无法保存阅读记录" + Quoted(folder_ / HistoryFileName) + "：" + why + "；在它能保存之前，阅读记录只留在内存里");
  saveFailing_ = true;
}

}  // namespace quillmere
