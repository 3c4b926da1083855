#pragma once
// The program's settings: which site the reader reads and how it searches
// it, where the ad pages come from, whom to contact, the size of the
// chapter text, and how hard the background fetches may press the site.
// Built-in defaults come from the build; the settings file and the command
// line override them at start-up (SettingsFile.h, app/), and one object
// then travels to every window.
#include <optional>
#include <string>
#include <string_view>

#include "site/HostBudget.h"
#include "site/SiteBase.h"
#include "userfiles/ReadingLook.h"
#include "userfiles/TextSize.h"

namespace quillmere {

struct Settings {
  std::string siteBase;       // scheme and host of the novel site, no trailing slash
  std::string adBase;         // scheme and host of the advertisement server
  std::string contactNumber;  // decimal digits
  std::string contactMail;
  int textSize = DefaultTextSize;  // points of the chapter text
  // The reading pane's colours, font, spacing and line width.
  ReadingLook look = {};
  // The search address template (site/SearchAddress.h); nullopt for the
  // site's own search below siteBase, empty for no search at all.
  std::optional<std::string> searchAddress = std::nullopt;
  // DownloadConnections and DownloadPauseMs: how hard the background
  // fetches (downloads, read-ahead, the shelf's refresh) may press the site.
  Politeness politeness = {};
  // CheckConnections and CheckPauseMs: how hard the shelf's checks for new
  // chapters may press the site, beside the fetches above: gently, as a
  // check asks for many books of a site one after another.
  Politeness checkPoliteness = {1, {std::chrono::milliseconds(1000), std::chrono::milliseconds(3000)}};
  // The site the catalogue reads: empty for the built-in one (siteBase),
  // else the name of a rules file of the user's sites folder.
  std::string site = {};
  bool operator==(const Settings&) const = default;
};

// The defaults this build was configured with.
Settings BuiltInSettings();

// A search address template: "{key}" somewhere, after a base as
// NormaliseBase takes it (the part up to the first '/', '?' or '#' after the
// scheme).
bool IsSearchAddressTemplate(std::string_view text);
// What a SearchAddress value must be, for the messages that refuse one.
inline constexpr const char* SearchAddressRule =
    "必须是以 http:// 或 https:// 加主机名开头、含有 {key} 的网址，或者为空（关闭搜索）";
inline constexpr int FewestDownloadConnections = 1;
inline constexpr int MostDownloadConnections = 8;
inline constexpr int LongestDownloadPauseMs = 60000;

// Decimal digits only, at least one.
bool IsContactNumber(std::string_view text);

}  // namespace quillmere
