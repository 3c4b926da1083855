#include "text/DeclaredCharset.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace quillmere {
namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool IsCharsetByte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == ':';
}

}  // namespace

std::string DeclaredCharset(std::string_view page) {
  static constexpr std::string_view key = "charset";
  const auto at = std::search(page.begin(), page.end(), key.begin(), key.end(),
                              [](char a, char b) { return Lower(a) == b; });
  if (at == page.end()) return {};
  auto p = at + static_cast<long>(key.size());
  while (p != page.end() && *p == ' ') ++p;
  if (p == page.end() || *p != '=') return {};
  ++p;
  while (p != page.end() && (*p == ' ' || *p == '"' || *p == '\'')) ++p;
  std::string charset;
  for (; p != page.end() && IsCharsetByte(*p); ++p) charset += Lower(*p);
  return charset;
}

bool IsGbkCharset(std::string_view charset) {
  static constexpr std::array<std::string_view, 6> gbkNames = {"gbk", "gb2312", "gb18030", "x-gbk", "cp936",
                                                               "windows-936"};
  return std::find(gbkNames.begin(), gbkNames.end(), charset) != gbkNames.end();
}

}  // namespace quillmere
