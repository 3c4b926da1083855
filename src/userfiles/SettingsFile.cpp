#include "userfiles/SettingsFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "text/Blanks.h"
#include "text/MessageText.h"
#include "text/Utf8.h"
#include "userfiles/FileDescriptor.h"
#include "userfiles/UserFolders.h"
#include "userfiles/UsersFile.h"

namespace quillmere {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// Far more than any settings file a person writes.
constexpr std::size_t MaxSettingsBytes = std::size_t{1} << 20;

std::string_view WithoutByteOrderMark(std::string_view content) {
  if (content.starts_with(ByteOrderMark)) content.remove_prefix(ByteOrderMark.size());
  return content;
}

// A whole number from low to high into target; the message's tail, or
// nullopt when it was taken.
std::optional<std::string> TakeWholeNumber(std::string_view key, std::string_view value, int low, int high,
                                           int& target) {
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (value.empty() || error != std::errc() || end != value.data() + value.size() || number < low || number > high)
    return std::string(key) + " 必须是 " + std::to_string(low) + " 到 " + std::to_string(high) + " 之间的整数，而不是" +
           Quoted(value);
  target = number;
  return std::nullopt;
}

// One key=value line; the message's tail, or nullopt when it was applied.
std::optional<std::string> ApplyLine(std::string_view key, std::string_view value, Settings& settings) {
  if (key == "SiteBase" || key == "AdBase") {
    const std::optional<std::string> base = NormaliseBase(value);
    if (!base) return std::string(key) + " 必须是 http:// 或 https:// 加主机名（可带端口），而不是" + Quoted(value);
    (key == "SiteBase" ? settings.siteBase : settings.adBase) = *base;
    return std::nullopt;
  }
  if (key == "ContactNumber") {
    if (!IsContactNumber(value)) return "ContactNumber 只能由数字组成，而不是" + Quoted(value);
    settings.contactNumber = std::string(value);
    return std::nullopt;
  }
  if (key == "TextSize") return TakeWholeNumber(key, value, SmallestTextSize, LargestTextSize, settings.textSize);
  if (key == "DownloadConnections")
    return TakeWholeNumber(key, value, FewestDownloadConnections, MostDownloadConnections,
                           settings.politeness.connections);
  if (key == "DownloadPauseMs") {
    int pause = 0;
    if (auto problem = TakeWholeNumber(key, value, 0, LongestDownloadPauseMs, pause)) return problem;
    settings.politeness.pause = std::chrono::milliseconds(pause);
    return std::nullopt;
  }
  if (key == "CheckConnections")
    return TakeWholeNumber(key, value, FewestDownloadConnections, MostDownloadConnections,
                           settings.checkPoliteness.connections);
  if (key == "CheckPauseMs") {
    // One number is a fixed pause; FROM-TO a pause drawn anew each time.
    const std::size_t dash = value.find('-');
    int from = 0, to = 0;
    const std::string_view first = dash == std::string_view::npos ? value : value.substr(0, dash);
    const std::string_view last = dash == std::string_view::npos ? value : value.substr(dash + 1);
    if (TakeWholeNumber(key, first, 0, LongestDownloadPauseMs, from) ||
        TakeWholeNumber(key, last, 0, LongestDownloadPauseMs, to) || to < from)
      return "CheckPauseMs 必须是 0 到 " + std::to_string(LongestDownloadPauseMs) +
             " 之间的整数（固定的间隔），或两个这样的整数以 - 相连、前小后大（随机的间隔，如 1000-3000），而不是" +
             Quoted(value);
    settings.checkPoliteness.pause = {std::chrono::milliseconds(from), std::chrono::milliseconds(to)};
    return std::nullopt;
  }
  if (key == "SearchAddress") {
    if (!value.empty() && !IsSearchAddressTemplate(value))
      return std::string("SearchAddress ") + SearchAddressRule + "，而不是" + Quoted(value);
    settings.searchAddress = std::string(value);
    return std::nullopt;
  }
  if (key == "ContactMail") {
    settings.contactMail = std::string(value);
    return std::nullopt;
  }
  // Which rules site it names is known only once the rules files are read.
  if (key == "Site") {
    settings.site = std::string(value);
    return std::nullopt;
  }
  std::optional<std::string> lookProblem;
  if (ApplyReadingLookSetting(key, value, settings.look, lookProblem)) return lookProblem;
  return "未知的设置项" + Quoted(key) +
         "（可用的有 Site、SiteBase、AdBase、ContactNumber、ContactMail、TextSize、SearchAddress、DownloadConnections、DownloadPauseMs、"
         "CheckConnections、CheckPauseMs、"
         "ReadingTheme、ReadingForeground、ReadingBackground、ReadingFont、LineSpacing、ParagraphSpacing、Indent、PageWidth）";
}


// Whether the line sets key.
bool IsLineOf(std::string_view line, std::string_view key) {
  const std::string_view trimmed = Trim(line);
  const std::size_t equals = trimmed.find('=');
  return !trimmed.empty() && trimmed.front() != '#' && trimmed.front() != ';' && equals != std::string_view::npos &&
         Trim(trimmed.substr(0, equals)) == key;
}

// content with key set to value: the line that takes effect (the last of
// that key) becomes key=value, keeping its own line end; with none, a line is
// added, ending as the file's lines end. Every other byte stays as it was,
// a byte order mark included.
std::string WithSetting(std::string_view content, std::string_view key, std::string_view value) {
  const std::size_t bodyStart = content.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0;
  std::size_t keyLineStart = std::string_view::npos, keyLineLength = 0;
  std::string_view lineEnd;  // of the file's first ended line
  for (std::size_t at = bodyStart; at < content.size();) {
    const std::size_t newline = content.find('\n', at);
    const std::size_t end = newline == std::string_view::npos ? content.size() : newline;
    const bool crlf = newline != std::string_view::npos && end > at && content[end - 1] == '\r';
    const std::size_t length = end - at - (crlf ? 1 : 0);
    if (newline != std::string_view::npos && lineEnd.empty()) lineEnd = crlf ? "\r\n" : "\n";
    if (IsLineOf(content.substr(at, end - at), key)) {
      keyLineStart = at;
      keyLineLength = length;
    }
    at = newline == std::string_view::npos ? content.size() : newline + 1;
  }
  std::string setting = std::string(key) + "=" + std::string(value);
  std::string updated(content);
  if (keyLineStart != std::string_view::npos) return updated.replace(keyLineStart, keyLineLength, setting);
  if (lineEnd.empty()) lineEnd = "\n";
  if (updated.size() > bodyStart && updated.back() != '\n') updated += lineEnd;
  return updated + setting + std::string(lineEnd);
}

// Two programs that keep a setting at once take turns, and each reads the
// file afresh once it has its turn, so that neither loses the other's line.
// The lock is on the folder that holds the file's name (flock takes a
// folder as well as a file): unlike the file, which a rewrite replaces, the
// folder stays while others wait for it. The folder open with the lock
// taken, or -1 when there is no folder (nor any file to read).
int LockedFolder(const std::filesystem::path& file, int lock) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const int opened = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened >= 0) {
    while (flock(opened, lock) != 0 && errno == EINTR) {
    }
  }
  return opened;
}

std::string CannotStore(const std::filesystem::path& file, const std::string& why) {
  return "无法保存设置：设置文件" + Quoted(file) + "：" + why;
}

}  // namespace

std::optional<std::string> ApplySetting(std::string_view key, std::string_view value, Settings& settings) {
  return ApplyLine(key, value, settings);
}

std::optional<std::string> ApplySettingsText(std::string_view content, const std::string& fileName,
                                             Settings& settings) {
  // Applied to a copy, so that a bad file changes nothing.
  Settings updated = settings;
  content = WithoutByteOrderMark(content);
  int lineNumber = 0;
  while (!content.empty()) {
    ++lineNumber;
    const std::size_t end = content.find('\n');
    const std::string_view line = Trim(content.substr(0, end));
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    const std::string where = "设置文件 " + fileName + " 第 " + std::to_string(lineNumber) + " 行：";
    // Every value is shown or sent as UTF-8; other bytes would turn into
    // nothing on the way.
    if (!IsUtf8(line)) return where + "不是 UTF-8 文字，请把设置文件存为 UTF-8";
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return where + "缺少“=”，应写成 键=值";
    if (auto problem = ApplyLine(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), updated))
      return where + *problem;
  }
  settings = std::move(updated);
  return std::nullopt;
}

std::optional<std::string> ApplySettingsFile(const std::filesystem::path& file, Settings& settings) {
  // Shared, so that a rewrite in place (StoreSetting) is never read half done.
  const FileDescriptor folder(LockedFolder(file, LOCK_SH));
  // A link is followed: the file may live in a folder of dotfiles.
  const FileDescriptor opened(open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (opened.Get() < 0 && errno == ENOENT) return std::nullopt;
  std::string content;
  const std::optional<std::string> problem =
      opened.Get() < 0 ? std::strerror(errno) : ReadWholeFile(opened.Get(), MaxSettingsBytes, content);
  if (problem) return "无法读取设置文件 " + file.string() + "：" + *problem;
  return ApplySettingsText(content, file.string(), settings);
}

std::optional<std::string> StoreSetting(const std::filesystem::path& file, std::string_view key, std::string_view value) {
  return StoreSettings(file, {{std::string(key), std::string(value)}});
}

std::optional<std::string> StoreSettings(const std::filesystem::path& file,
                                         const std::vector<std::pair<std::string, std::string>>& keys) {
  std::string setting;
  for (const auto& [key, value] : keys) setting += (setting.empty() ? "" : "、") + key + "=" + value;
  try {
    CreateMissingFolders(file.parent_path());
  } catch (const UserFolderError& failure) {
    return std::string("无法保存设置：") + failure.what();
  }
  const FileDescriptor folder(LockedFolder(file, LOCK_EX));
  if (folder.Get() < 0) return CannotStore(file, std::strerror(errno));
  const FileDescriptor opened(open(file.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
  if (opened.Get() < 0) {
    const int error = errno;
    struct stat named {};
    if (lstat(file.c_str(), &named) == 0 && (error == EACCES || error == EROFS || error == EPERM))
      return "设置文件" + Quoted(file) + "是只读的，没有写入" + Quoted(setting);
    return CannotStore(file, std::strerror(error));
  }
  struct stat seen {};
  if (fstat(opened.Get(), &seen) != 0) return CannotStore(file, std::strerror(errno));
  // Root can write any file: the mode says what the user meant.
  if ((seen.st_mode & S_IWUSR) == 0) return "设置文件" + Quoted(file) + "是只读的，没有写入" + Quoted(setting);
  std::string content;
  if (auto problem = ReadWholeFile(opened.Get(), MaxSettingsBytes, content)) return CannotStore(file, *problem);
  std::string updated = content;
  for (const auto& [key, value] : keys) updated = WithSetting(updated, key, value);
  if (updated == content) return std::nullopt;
  // A crash in the middle of a rewrite in place can cut the file short;
  // readers wait for the lock meanwhile.
  try {
    WriteUsersFile(file, updated, 0600, InFolderWithoutNewFiles::RewriteInPlace);
  } catch (const UserFolderError& error) {
    return std::string("无法保存设置：") + error.what();
  }
  return std::nullopt;
}

}  // namespace quillmere
