#pragma once
// A site described by a rules file ($XDG_CONFIG_HOME/quillmere/sites/NAME.json):
// where its pages are, which charset they are in, and the XPaths and patterns
// that read each field. Everything is checked when the file is read, so a
// SiteRules in hand always holds XPaths and patterns that compile.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillmere {

// An XPath 1.0 expression as libxml2 compiled it, with its source text.
class CompiledXPath;
// A PCRE2 pattern as compiled (UTF, multi-line), with its source text.
class CompiledPattern;

struct RulesXPath {
  std::string text;                         // as written in the file; empty: the field is absent
  std::shared_ptr<const CompiledXPath> compiled;  // null when text is empty
  bool Present() const { return !text.empty(); }
};

// The fields of one found book, each relative to its item.
struct RulesItems {
  RulesXPath item, title, book, author, latest, updated;
};

// What the address templates hold for the site's base and a list's page
// number (1 for the first); "{key}" is SearchKeyPlaceholder.
inline constexpr std::string_view RulesBasePlaceholder = "{base}";
inline constexpr std::string_view RulesPagePlaceholder = "{page}";

struct RulesCategory {
  std::string name;     // UTF-8
  std::string address;  // template with {base} and {page}
};

struct RulesReplacement {
  std::string pattern, with;  // as written
  std::shared_ptr<const CompiledPattern> compiled;
};

struct SiteRules {
  std::string fileName;  // NAME of NAME.json: what --site= and Site= name
  std::string name;      // UTF-8, shown to the user
  std::string base;      // http(s)://host[:port], no trailing slash
  std::string charset;   // "gbk", "gb18030", "utf-8", "big5", or empty: found from the page
  // search: address template with {base} and {key}; empty without a search
  std::string searchAddress;
  std::optional<RulesItems> search;
  std::vector<RulesCategory> categories;
  std::optional<RulesItems> list;
  RulesXPath lastPage;
  struct Book {
    RulesXPath title, author, latest, updated, intro, index, txt;
  } book;
  struct Index {
    RulesXPath item, title, chapter, next;
  } index;
  struct Chapter {
    RulesXPath text, title, next;
    std::vector<RulesXPath> remove;
    std::vector<RulesReplacement> replace;
  } chapter;
};

// Why a rules file was refused. UTF-8; field is the JSON path of the field
// at fault ("chapter.replace[1].pattern"), empty when the file as a whole is
// (not JSON, not readable).
struct RulesFileError {
  std::string file;  // the file's name, NAME.json
  std::string field;
  std::string reason;
  bool operator==(const RulesFileError&) const = default;
};

// "站点规则文件 alt.json 有误：chapter.text：XPath 无法编译" and the like.
std::string RulesFileErrorText(const RulesFileError& error);

// Total: any bytes in. fileName is NAME.json.
std::variant<SiteRules, RulesFileError> ParseRulesFile(std::string_view fileName, std::string_view json);

struct RulesFolder {
  std::vector<SiteRules> sites;           // by file name
  std::vector<RulesFileError> refused;    // by file name
};
// Every NAME.json in folder; a folder that is not there holds no sites.
RulesFolder ReadRulesFolder(const std::filesystem::path& folder);

}  // namespace quillmere
