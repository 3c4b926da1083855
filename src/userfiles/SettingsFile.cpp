#include "userfiles/SettingsFile.h"

#include "userfiles/UserFolders.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>

namespace quillmere {
namespace {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A whole number from low to high into target; the message's tail, or
// nullopt when it was taken.
std::optional<std::string> TakeWholeNumber(std::string_view key, std::string_view value, int low, int high,
                                           int& target) {
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (value.empty() || error != std::errc() || end != value.data() + value.size() || number < low || number > high)
    return std::string(key) + " 必须是 " + std::to_string(low) + " 到 " + std::to_string(high) + " 之间的整数，而不是“" +
           std::string(value) + "”";
  target = number;
  return std::nullopt;
}

// One key=value line; the message's tail, or nullopt when it was applied.
std::optional<std::string> ApplyLine(std::string_view key, std::string_view value, Settings& settings) {
  if (key == "SiteBase" || key == "AdBase") {
    const std::optional<std::string> base = NormaliseBase(value);
    if (!base) return std::string(key) + " 必须是 http:// 或 https:// 加主机名（可带端口），而不是“" + std::string(value) + "”";
    (key == "SiteBase" ? settings.siteBase : settings.adBase) = *base;
    return std::nullopt;
  }
  if (key == "ContactNumber") {
    if (!IsContactNumber(value)) return "ContactNumber 只能由数字组成，而不是“" + std::string(value) + "”";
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
  if (key == "ContactMail") {
    settings.contactMail = std::string(value);
    return std::nullopt;
  }
  return "未知的设置项“" + std::string(key) + "”（可用的有 SiteBase、AdBase、ContactNumber、ContactMail、TextSize、DownloadConnections、DownloadPauseMs）";
}

}  // namespace

std::optional<std::string> ApplySetting(std::string_view key, std::string_view value, Settings& settings) {
  return ApplyLine(key, value, settings);
}

std::optional<std::string> ApplySettingsText(std::string_view content, const std::string& fileName,
                                             Settings& settings) {
  // Applied to a copy, so that a bad file changes nothing.
  Settings updated = settings;
  int lineNumber = 0;
  while (!content.empty()) {
    ++lineNumber;
    const std::size_t end = content.find('\n');
    const std::string_view line = Trim(content.substr(0, end));
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    const std::string where = "设置文件 " + fileName + " 第 " + std::to_string(lineNumber) + " 行：";
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return where + "缺少“=”，应写成 键=值";
    if (auto problem = ApplyLine(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), updated))
      return where + *problem;
  }
  settings = std::move(updated);
  return std::nullopt;
}

std::optional<std::string> ApplySettingsFile(const std::filesystem::path& file, Settings& settings) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
  if (status.type() != std::filesystem::file_type::regular)
    return "无法读取设置文件 " + file.string() + "：" + (error ? error.message() : "它不是一个普通文件");
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  std::string content;
  if (in) content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    const int reason = errno;
    return "无法读取设置文件 " + file.string() + "：" + (reason ? std::strerror(reason) : "读取失败");
  }
  return ApplySettingsText(content, file.string(), settings);
}

std::optional<std::string> StoreSetting(const std::filesystem::path& file, std::string_view key, std::string_view value) {
  std::string content;
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "无法读取设置文件 " + file.string();
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string updated;
  bool stored = false;
  std::string_view rest = content;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
    rest.remove_prefix(line.size());
    const std::string_view trimmed = Trim(line.substr(0, line.find('\n')));
    const std::size_t equals = trimmed.find('=');
    const bool ofKey = !trimmed.empty() && trimmed.front() != '#' && trimmed.front() != ';' &&
                       equals != std::string_view::npos && Trim(trimmed.substr(0, equals)) == key;
    if (!ofKey) {
      updated += line;
      if (line.back() != '\n') updated += '\n';
    } else if (!stored) {
      updated.append(key).append("=").append(value).append("\n");
      stored = true;
    }
  }
  if (!stored) updated.append(key).append("=").append(value).append("\n");
  try {
    std::filesystem::create_directories(file.parent_path());
    WriteFileAtomically(file, updated);
  } catch (const std::exception& failure) {
    return std::string("无法保存设置：") + failure.what();
  }
  return std::nullopt;
}

}  // namespace quillmere
