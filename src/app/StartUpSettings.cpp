#include "app/StartUpSettings.h"

#include <wx/cmdline.h>
#include <wx/log.h>

#include "userfiles/SettingsFile.h"

namespace quillmere {
namespace {

constexpr const char* Version = "Quillmere 1.0.0.1";

// Written here rather than taken from the parser, which would decode these
// UTF-8 texts with the locale's conversion.
constexpr const char* Usage =
    "用法：Quillmere [--site-base=URL] [--ad-base=URL] [--download-connections=N] [--download-pause-ms=MS]\n"
    "                [--shelf [--refresh]]\n"
    "  --site-base=URL  小说网站，http:// 或 https:// 加主机名（可带端口）\n"
    "  --ad-base=URL    广告服务器，格式同上\n"
    "  --download-connections=N  后台读取（下载、预读、刷新书架）同时使用的连接数，1 到 8，默认 2\n"
    "  --download-pause-ms=MS    每个连接两次请求之间的间隔（毫秒），默认 100\n"
    "  --shelf          不打开窗口，在标准输出列出书架后退出：每本书一行，以制表符分隔\n"
    "                   书名、作者、已读章节数、新章节数（检查失败时为“无法更新”）\n"
    "  --refresh        与 --shelf 一起使用：先到网站检查更新（有一本无法检查时退出状态为 1）\n"
    "  -h, --help       显示这些选项后退出\n"
    "  --version        显示版本后退出\n"
    "设置文件（每行 键=值，键为 SiteBase、AdBase、ContactNumber、ContactMail、TextSize、DownloadConnections、\n"
    "DownloadPauseMs）先于选项读入。\n";

const wxCmdLineEntryDesc Options[] = {
    {wxCMD_LINE_SWITCH, "h", "help", nullptr, wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, nullptr, "version", nullptr, wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, nullptr, "shelf", nullptr, wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, nullptr, "refresh", nullptr, wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, nullptr, "site-base", nullptr, wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "ad-base", nullptr, wxCMD_LINE_VAL_STRING,
     0},
    {wxCMD_LINE_OPTION, nullptr, "download-connections", nullptr, wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "download-pause-ms", nullptr, wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

// Reads one base option into target; false, with the message in choice,
// when its value is no base.
bool TakeBaseOption(const wxCmdLineParser& parser, const char* name, std::string& target, StartUpSettings& choice) {
  wxString value;
  if (!parser.Found(name, &value)) return true;
  const std::string text = value.utf8_string();
  if (const std::optional<std::string> base = NormaliseBase(text)) {
    target = *base;
    return true;
  }
  choice.outcome = StartUpSettings::Outcome::Refuse;
  choice.text = std::string("命令行选项 --") + name + "：必须是 http:// 或 https:// 加主机名（可带端口），而不是“" +
                text + "”";
  return false;
}

// Reads one option that stands for the settings file's key; false, with the
// message in choice, when its value would be refused there.
bool TakeSettingOption(const wxCmdLineParser& parser, const char* name, const char* key, StartUpSettings& choice) {
  wxString value;
  if (!parser.Found(name, &value)) return true;
  const std::optional<std::string> problem = ApplySetting(key, value.utf8_string(), choice.settings);
  if (!problem) return true;
  choice.outcome = StartUpSettings::Outcome::Refuse;
  choice.text = std::string("命令行选项 --") + name + "：" + *problem;
  return false;
}

}  // namespace

StartUpSettings ChooseStartUpSettings(const std::vector<std::string>& arguments,
                                      const std::filesystem::path& settingsFile) {
  StartUpSettings choice;
  std::vector<std::string> words{"Quillmere"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> line;
  for (std::string& word : words) line.push_back(word.data());
  wxCmdLineParser parser(Options);
  parser.SetCmdLine(static_cast<int>(line.size()), line.data());
  parser.SetSwitchChars("-");
  int parsed = 0;
  {
    // Without a usage to show, the parser reports nothing itself; its log
    // is silenced too.
    wxLogNull quiet;
    parsed = parser.Parse(false);
  }
  if (parsed == -1) {
    choice.outcome = StartUpSettings::Outcome::ShowHelp;
    choice.text = Usage;
    return choice;
  }
  if (parsed != 0) {
    std::string given;
    for (const std::string& argument : arguments) given += " " + argument;
    choice.outcome = StartUpSettings::Outcome::Refuse;
    choice.text = "无法识别的命令行：" + given + "\n" + Usage;
    return choice;
  }
  if (parser.Found("version")) {
    choice.outcome = StartUpSettings::Outcome::ShowVersion;
    choice.text = std::string(Version) + "\n";
    return choice;
  }

  choice.settings = BuiltInSettings();
  if (std::optional<std::string> problem = ApplySettingsFile(settingsFile, choice.settings)) {
    choice.outcome = StartUpSettings::Outcome::Refuse;
    choice.text = std::move(*problem);
    return choice;
  }
  if (!TakeBaseOption(parser, "site-base", choice.settings.siteBase, choice)) return choice;
  if (!TakeBaseOption(parser, "ad-base", choice.settings.adBase, choice)) return choice;
  if (!TakeSettingOption(parser, "download-connections", "DownloadConnections", choice)) return choice;
  if (!TakeSettingOption(parser, "download-pause-ms", "DownloadPauseMs", choice)) return choice;
  if (parser.Found("refresh") && !parser.Found("shelf")) {
    choice.outcome = StartUpSettings::Outcome::Refuse;
    choice.text = std::string("命令行选项 --refresh 只能和 --shelf 一起使用\n") + Usage;
    return choice;
  }
  if (parser.Found("shelf")) {
    choice.outcome = StartUpSettings::Outcome::ListShelf;
    choice.refresh = parser.Found("refresh");
  }
  return choice;
}

}  // namespace quillmere
