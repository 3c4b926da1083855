#include "app/StartUpSettings.h"

#include <wx/cmdline.h>
#include <wx/log.h>
#include <wx/msgout.h>

#include "text/MessageText.h"
#include "userfiles/SettingsFile.h"

namespace quillmere {
namespace {

constexpr const char* Version = "Quillmere " QUILLMERE_VERSION;

// Written here rather than taken from the parser, which would decode these
// UTF-8 texts with the locale's conversion.
constexpr const char* Usage =
    "用法：Quillmere [--site=名称] [--site-base=URL] [--ad-base=URL] [--search-address=URL]\n"
    "                [--download-connections=N] [--download-pause-ms=MS] [--shelf [--refresh [--all]]] [--check-site]\n"
    "      Quillmere [--site-base=URL] --export-epub=文件 书页地址\n"
    "      Quillmere [--site-base=URL] --export-txt=文件 书页地址\n"
    "  --site=名称         阅读站点规则文件所描述的网站：$XDG_CONFIG_HOME/quillmere/sites/名称.json\n"
    "  --site-base=URL     小说网站，http:// 或 https:// 加主机名（可带端口）\n"
    "  --ad-base=URL       广告服务器，格式同上\n"
    "  --search-address=URL  搜索网址，{key} 处填入搜索的书名；为空则关闭搜索\n"
    "  --download-connections=N  后台读取（下载、预读、刷新书架）同时使用的连接数，1 到 8，默认 2\n"
    "  --download-pause-ms=MS    每个连接两次请求之间的间隔（毫秒），默认 100\n"
    "  --shelf             不打开窗口，在标准输出列出书架后退出：每本书一行，以制表符分隔\n"
    "                      书名、作者、已读章节数、新章节数（检查失败时为“无法更新”）\n"
    "  --refresh           与 --shelf 一起使用：先到网站检查更新（有一本无法检查时退出状态为 1）；\n"
    "                      连续 7 次没有变化的书一天最多检查一次\n"
    "  --all               与 --refresh 一起使用：每本书都检查，不论多久没有变化\n"
    "  --check-site        不开窗口，检查网站的列表页、书页、目录页和章节页是否是本程序认得的格式；\n"
    "                      全部通过时退出状态为 0，否则为 1\n"
    "  --export-epub=文件  把书架上书页地址所指的书写成 EPUB 文件（先把书库里缺的章节下载下来），不打开窗口\n"
    "  --export-txt=文件   同上，写成 UTF-8 的 TXT 文件\n"
    "  -h, --help          显示这些选项后退出\n"
    "  --version           显示版本后退出\n"
    "检查书架更新时同时使用的连接数和每个连接两次请求之间的间隔由设置文件的 CheckConnections=N（1 到 8，默认 1）\n"
    "和 CheckPauseMs=MS（毫秒；写成 1000-3000 则每次在这个范围内随机取，默认 1000-3000）决定，与下载的设置各管各的。\n"
    "设置文件（每行 键=值，键为 Site、SiteBase、AdBase、ContactNumber、ContactMail、TextSize、SearchAddress、\n"
    "DownloadConnections、DownloadPauseMs、CheckConnections、CheckPauseMs，\n"
    "阅读页的 ReadingTheme、ReadingForeground、ReadingBackground、ReadingFont、LineSpacing、ParagraphSpacing、\n"
    "Indent、PageWidth）先于选项读入。\n";

const wxCmdLineEntryDesc Options[] = {
    {wxCMD_LINE_SWITCH, "h", "help", nullptr, wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, nullptr, "version", nullptr, wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, nullptr, "shelf", nullptr, wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, nullptr, "refresh", nullptr, wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, nullptr, "all", nullptr, wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, nullptr, "check-site", nullptr, wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, nullptr, "site", nullptr, wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "site-base", nullptr, wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "ad-base", nullptr, wxCMD_LINE_VAL_STRING,
     0},
    {wxCMD_LINE_OPTION, nullptr, "export-epub", nullptr, wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "export-txt", nullptr, wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "book-address", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, nullptr, "search-address", nullptr, wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "download-connections", nullptr, wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "download-pause-ms", nullptr, wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

// The parser writes its own complaint about an unknown option through
// wxMessageOutput, and asserts when there is none, as before the toolkit
// starts: this one keeps it quiet, the program's usage says it instead.
class QuietOutput : public wxMessageOutput {
 protected:
  void Output(const wxString&) override {}
};

void Refuse(StartUpSettings& choice, std::string text) {
  choice.outcome = StartUpSettings::Outcome::Refuse;
  choice.text = std::move(text);
}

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
  Refuse(choice, std::string("命令行选项 --") + name + "：必须是 http:// 或 https:// 加主机名（可带端口），而不是" + Quoted(text));
  return false;
}

// An export is --export-epub or --export-txt, not both, with the book's
// address as the command line's one parameter; a parameter without either
// option, or either option without a parameter, is refused.
void TakeExportRequest(const wxCmdLineParser& parser, const std::string& given, StartUpSettings& choice) {
  wxString epub, txt;
  const bool toEpub = parser.Found("export-epub", &epub), toTxt = parser.Found("export-txt", &txt);
  const bool addressGiven = parser.GetParamCount() > 0;
  if (!toEpub && !toTxt) {
    if (!addressGiven) return;
    Refuse(choice, "无法识别的命令行：" + given);
    choice.usage = Usage;
    return;
  }
  const char* option = toEpub ? "--export-epub" : "--export-txt";
  if (toEpub && toTxt) {
    Refuse(choice, "命令行选项 --export-epub 和 --export-txt 一次只能用一个");
    return;
  }
  const std::string file = (toEpub ? epub : txt).utf8_string();
  if (file.empty()) {
    Refuse(choice, std::string("命令行选项 ") + option + "：要写入的文件名是空的");
    return;
  }
  if (!addressGiven) {
    Refuse(choice, std::string("命令行选项 ") + option + "：缺少书页地址，例如 Quillmere " + option + "=" + file +
                       " http://主机名/book/1.html");
    return;
  }
  const std::string address = parser.GetParam(0).utf8_string();
  if (!address.starts_with("http://") && !address.starts_with("https://")) {
    Refuse(choice, "书页地址必须以 http:// 或 https:// 开头，而不是“" + address + "”");
    return;
  }
  choice.outcome = StartUpSettings::Outcome::Export;
  choice.exportRequest = {toEpub ? ExportRequest::Format::Epub : ExportRequest::Format::Txt, file, address};
}

// The same for the search address template; an empty one turns search off.
bool TakeSearchOption(const wxCmdLineParser& parser, Settings& settings, StartUpSettings& choice) {
  wxString value;
  if (!parser.Found("search-address", &value)) return true;
  const std::string text = value.utf8_string();
  if (text.empty() || IsSearchAddressTemplate(text)) {
    settings.searchAddress = text;
    return true;
  }
  Refuse(choice, std::string("命令行选项 --search-address：") + SearchAddressRule + "，而不是" + Quoted(text));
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
  // Taken as UTF-8 here: the parser's own conversion of narrow arguments
  // goes by the C library's locale, which is not set yet and would lose
  // every file name in Chinese.
  std::vector<std::wstring> words{L"Quillmere"};
  for (const std::string& argument : arguments) words.push_back(wxString::FromUTF8(argument).ToStdWstring());
  std::vector<wchar_t*> line;
  for (std::wstring& word : words) line.push_back(word.data());
  wxCmdLineParser parser(Options);
  parser.SetCmdLine(static_cast<int>(line.size()), line.data());
  parser.SetSwitchChars("-");
  int parsed = 0;
  {
    // Without a usage to show, the parser's complaint goes nowhere; its log
    // is silenced too.
    wxLogNull quiet;
    QuietOutput output;
    wxMessageOutput* const before = wxMessageOutput::Set(&output);
    parsed = parser.Parse(false);
    wxMessageOutput::Set(before);
  }
  if (parsed == -1) {
    choice.outcome = StartUpSettings::Outcome::ShowHelp;
    choice.text = Usage;
    return choice;
  }
  std::string given;
  for (const std::string& argument : arguments) given += " " + argument;
  if (parsed != 0) {
    Refuse(choice, "无法识别的命令行：" + given);
    choice.usage = Usage;
    return choice;
  }
  if (parser.Found("version")) {
    choice.outcome = StartUpSettings::Outcome::ShowVersion;
    choice.text = std::string(Version) + "\n";
    return choice;
  }

  choice.settings = BuiltInSettings();
  if (std::optional<std::string> problem = ApplySettingsFile(settingsFile, choice.settings)) {
    Refuse(choice, std::move(*problem));
    return choice;
  }
  if (!TakeSettingOption(parser, "site", "Site", choice)) return choice;
  if (!TakeBaseOption(parser, "site-base", choice.settings.siteBase, choice)) return choice;
  if (!TakeBaseOption(parser, "ad-base", choice.settings.adBase, choice)) return choice;
  if (!TakeSearchOption(parser, choice.settings, choice)) return choice;
  if (!TakeSettingOption(parser, "download-connections", "DownloadConnections", choice)) return choice;
  if (!TakeSettingOption(parser, "download-pause-ms", "DownloadPauseMs", choice)) return choice;
  if (parser.Found("refresh") && !parser.Found("shelf")) {
    choice.outcome = StartUpSettings::Outcome::Refuse;
    choice.text = "命令行选项 --refresh 只能和 --shelf 一起使用";
    choice.usage = Usage;
    return choice;
  }
  if (parser.Found("all") && !parser.Found("refresh")) {
    choice.outcome = StartUpSettings::Outcome::Refuse;
    choice.text = "命令行选项 --all 只能和 --shelf --refresh 一起使用";
    choice.usage = Usage;
    return choice;
  }
  if (parser.Found("shelf") && parser.GetParamCount() == 0) {
    choice.outcome = StartUpSettings::Outcome::ListShelf;
    choice.refresh = parser.Found("refresh");
    choice.refreshAll = parser.Found("all");
    return choice;
  }
  if (parser.Found("check-site")) choice.outcome = StartUpSettings::Outcome::CheckSite;
  TakeExportRequest(parser, given, choice);
  return choice;
}

}  // namespace quillmere
