#include "sites/SiteRules.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "site/SearchAddress.h"
#include "site/SiteBase.h"
#include "site/WebAddress.h"
#include "sites/CompiledPattern.h"
#include "sites/CompiledXPath.h"
#include "text/ByteSearch.h"

namespace quillmere {
namespace {

using Json = nlohmann::json;

constexpr std::uintmax_t LargestRulesFile = 1024 * 1024;

// Thrown inside the reading of one file, caught at its top: the first fault
// found is the one the user is told of.
struct Refusal {
  std::string field, reason;
};

std::string Member(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Element(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

// A member of an object, null when it is not there: an unknown key is
// ignored, a missing one left to the caller.
const Json* Find(const Json& object, std::string_view key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

const Json* Object(const Json& object, std::string_view key, const std::string& path, bool required) {
  const Json* value = Find(object, key);
  if (value == nullptr || value->is_null()) {
    if (required) throw Refusal{Member(path, key), "缺少此项"};
    return nullptr;
  }
  if (!value->is_object()) throw Refusal{Member(path, key), "应为 JSON 对象（{…}）"};
  return value;
}

const Json* List(const Json& object, std::string_view key, const std::string& path) {
  const Json* value = Find(object, key);
  if (value == nullptr || value->is_null()) return nullptr;
  if (!value->is_array()) throw Refusal{Member(path, key), "应为列表（[…]）"};
  return value;
}

std::string StringValue(const Json& value, const std::string& field, bool required) {
  if (value.is_null()) {
    if (required) throw Refusal{field, "缺少此项"};
    return {};
  }
  if (!value.is_string()) throw Refusal{field, "应为字符串（\"…\"）"};
  std::string text = value.get<std::string>();
  if (required && text.empty()) throw Refusal{field, "不能为空"};
  return text;
}

std::string String(const Json& object, std::string_view key, const std::string& path, bool required = false) {
  const Json* value = Find(object, key);
  return value == nullptr ? StringValue(Json(), Member(path, key), required) : StringValue(*value, Member(path, key), required);
}

RulesXPath XPathValue(const Json& value, const std::string& field, bool required) {
  RulesXPath xpath;
  xpath.text = StringValue(value, field, required);
  if (!xpath.Present()) return xpath;
  xpath.compiled = CompiledXPath::Compile(xpath.text);
  if (!xpath.compiled) throw Refusal{field, "XPath 无法编译：" + xpath.text};
  return xpath;
}

RulesXPath XPath(const Json& object, std::string_view key, const std::string& path, bool required = false) {
  const Json* value = Find(object, key);
  return XPathValue(value == nullptr ? Json() : *value, Member(path, key), required);
}

// A search or a category list: the item and the address of its book are
// what makes a found book one; the other fields the list may lack.
RulesItems Items(const Json& part, const std::string& path) {
  RulesItems items;
  items.item = XPath(part, "item", path, true);
  items.title = XPath(part, "title", path);
  items.book = XPath(part, "book", path, true);
  items.author = XPath(part, "author", path);
  items.latest = XPath(part, "latest", path);
  items.updated = XPath(part, "updated", path);
  return items;
}

// An address template must make a web address once {base} is put in.
void CheckTemplate(const std::string& address, std::string_view placeholder, std::string_view base,
                   const std::string& field) {
  if (address.find(placeholder) == std::string::npos) throw Refusal{field, "必须含有 " + std::string(placeholder)};
  if (!IsWebAddress(ReplaceAll(address, RulesBasePlaceholder, base)))
    throw Refusal{field, "必须以 {base} 或 http://、https:// 开头"};
}

void ReadSearch(const Json& root, SiteRules& rules) {
  const Json* search = Object(root, "search", "", false);
  if (search == nullptr) return;
  rules.searchAddress = String(*search, "address", "search", true);
  CheckTemplate(rules.searchAddress, SearchKeyPlaceholder, rules.base, "search.address");
  rules.search = Items(*search, "search");
}

void ReadCategories(const Json& root, SiteRules& rules) {
  if (const Json* categories = List(root, "categories", "")) {
    for (std::size_t i = 0; i < categories->size(); ++i) {
      const std::string path = Element("categories", i);
      const Json& category = (*categories)[i];
      if (!category.is_object()) throw Refusal{path, "应为 JSON 对象（{…}）"};
      RulesCategory read{String(category, "name", path, true), String(category, "address", path, true)};
      CheckTemplate(read.address, RulesPagePlaceholder, rules.base, Member(path, "address"));
      rules.categories.push_back(std::move(read));
    }
  }
  const Json* list = Object(root, "list", "", !rules.categories.empty());
  if (list != nullptr) rules.list = Items(*list, "list");
  // Where the last page number is read may sit in the list or beside it.
  if (list != nullptr && Find(*list, "lastPage") != nullptr) rules.lastPage = XPath(*list, "lastPage", "list");
  else rules.lastPage = XPath(root, "lastPage", "");
}

void ReadBook(const Json& root, SiteRules& rules) {
  const Json* book = Object(root, "book", "", false);
  if (book == nullptr) return;
  rules.book.title = XPath(*book, "title", "book");
  rules.book.author = XPath(*book, "author", "book");
  rules.book.latest = XPath(*book, "latest", "book");
  rules.book.updated = XPath(*book, "updated", "book");
  rules.book.intro = XPath(*book, "intro", "book");
  rules.book.index = XPath(*book, "index", "book");
  rules.book.txt = XPath(*book, "txt", "book");
}

void ReadIndex(const Json& root, SiteRules& rules) {
  const Json& index = *Object(root, "index", "", true);
  rules.index.item = XPath(index, "item", "index", true);
  rules.index.title = XPath(index, "title", "index");
  rules.index.chapter = XPath(index, "chapter", "index", true);
  rules.index.next = XPath(index, "next", "index");
}

void ReadReplacements(const Json& chapter, SiteRules& rules) {
  const Json* replace = List(chapter, "replace", "chapter");
  if (replace == nullptr) return;
  for (std::size_t i = 0; i < replace->size(); ++i) {
    const std::string path = Element("chapter.replace", i);
    const Json& entry = (*replace)[i];
    if (!entry.is_object()) throw Refusal{path, "应为 JSON 对象（{\"pattern\": …, \"with\": …}）"};
    RulesReplacement replacement;
    replacement.pattern = String(entry, "pattern", path, true);
    replacement.with = String(entry, "with", path);
    auto compiled = CompiledPattern::Compile(replacement.pattern);
    if (const std::string* fault = std::get_if<std::string>(&compiled))
      throw Refusal{Member(path, "pattern"), "正则表达式无法编译：" + *fault};
    replacement.compiled = std::get<std::shared_ptr<const CompiledPattern>>(std::move(compiled));
    if (const auto fault = replacement.compiled->ReplacementFault(replacement.with))
      throw Refusal{Member(path, "with"), *fault};
    rules.chapter.replace.push_back(std::move(replacement));
  }
}

void ReadChapter(const Json& root, SiteRules& rules) {
  const Json& chapter = *Object(root, "chapter", "", true);
  rules.chapter.text = XPath(chapter, "text", "chapter", true);
  rules.chapter.title = XPath(chapter, "title", "chapter");
  rules.chapter.next = XPath(chapter, "next", "chapter");
  if (const Json* remove = List(chapter, "remove", "chapter"))
    for (std::size_t i = 0; i < remove->size(); ++i)
      rules.chapter.remove.push_back(XPathValue((*remove)[i], Element("chapter.remove", i), true));
  ReadReplacements(chapter, rules);
}

void ReadCharset(const Json& root, SiteRules& rules) {
  rules.charset = AsciiLower(String(root, "charset", ""));
  static constexpr std::string_view charsets[] = {"gbk", "gb18030", "utf-8", "big5"};
  if (!rules.charset.empty() && std::find(std::begin(charsets), std::end(charsets), rules.charset) == std::end(charsets))
    throw Refusal{"charset", "只能是 gbk、gb18030、utf-8 或 big5（或不写，由网页自己决定）"};
}

SiteRules Read(std::string_view fileName, const Json& root) {
  SiteRules rules;
  const std::size_t dot = fileName.rfind('.');
  rules.fileName = std::string(fileName.substr(0, dot));
  rules.name = String(root, "name", "", true);
  const std::string base = String(root, "base", "", true);
  const std::optional<std::string> normalised = NormaliseBase(base);
  if (!normalised) throw Refusal{"base", "必须是 http:// 或 https:// 加主机名（可带端口），不含路径"};
  rules.base = *normalised;
  ReadCharset(root, rules);
  ReadSearch(root, rules);
  ReadCategories(root, rules);
  ReadBook(root, rules);
  ReadIndex(root, rules);
  ReadChapter(root, rules);
  return rules;
}

}  // namespace

std::string RulesFileErrorText(const RulesFileError& error) {
  std::string text = "站点规则文件 " + error.file + " 有误：";
  if (!error.field.empty()) text += error.field + "：";
  return text + error.reason;
}

std::variant<SiteRules, RulesFileError> ParseRulesFile(std::string_view fileName, std::string_view json) {
  const std::string file(fileName);
  const Json root = Json::parse(json.begin(), json.end(), nullptr, false);
  if (root.is_discarded()) return RulesFileError{file, "", "不是有效的 JSON（须为 UTF-8 文本）"};
  if (!root.is_object()) return RulesFileError{file, "", "内容必须是一个 JSON 对象（{…}）"};
  try {
    return Read(fileName, root);
  } catch (const Refusal& refusal) {
    return RulesFileError{file, refusal.field, refusal.reason};
  }
}

RulesFolder ReadRulesFolder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    // Anything but a folder is a file to read or to tell the user of (a
    // link to nowhere among them).
    std::error_code kindError;
    if (entry->path().extension() == ".json" && !entry->is_directory(kindError)) files.push_back(entry->path());
  }
  std::sort(files.begin(), files.end());
  RulesFolder read;
  for (const std::filesystem::path& file : files) {
    const std::string name = file.filename().string();
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
      read.refused.push_back({name, "", "无法读取：" + error.message()});
      continue;
    }
    if (size > LargestRulesFile) {
      read.refused.push_back({name, "", "文件超过 1 MiB，不像是站点规则文件"});
      continue;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
      read.refused.push_back({name, "", "无法读取：" + std::generic_category().message(errno)});
      continue;
    }
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
      read.refused.push_back({name, "", "无法读取"});
      continue;
    }
    auto parsed = ParseRulesFile(name, content);
    if (auto* rules = std::get_if<SiteRules>(&parsed)) read.sites.push_back(std::move(*rules));
    else read.refused.push_back(std::get<RulesFileError>(std::move(parsed)));
  }
  return read;
}

}  // namespace quillmere
