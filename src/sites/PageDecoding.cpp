#include "sites/PageDecoding.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "text/DeclaredCharset.h"
#include "text/GbkText.h"
#include "text/IconvConversion.h"
#include "text/Utf8.h"

namespace quillmere {
namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeMark = "\xFF\xFE";
constexpr std::string_view Utf16BeMark = "\xFE\xFF";

std::string_view MarkedCharset(std::string_view bytes) {
  if (bytes.starts_with(Utf8Mark)) return "utf-8";
  if (bytes.starts_with(Utf16LeMark)) return "utf-16le";
  if (bytes.starts_with(Utf16BeMark)) return "utf-16be";
  return {};
}

// The charsets the reader reads, by the labels pages and servers give them.
std::string_view ReadCharset(std::string_view label) {
  if (IsGbkCharset(label)) return "gbk";
  static constexpr std::array<std::string_view, 3> utf8Labels = {"utf-8", "utf8", "unicode-1-1-utf-8"};
  if (std::find(utf8Labels.begin(), utf8Labels.end(), label) != utf8Labels.end()) return "utf-8";
  static constexpr std::array<std::string_view, 5> big5Labels = {"big5", "big5-hkscs", "cn-big5", "csbig5",
                                                                  "x-x-big5"};
  if (std::find(big5Labels.begin(), big5Labels.end(), label) != big5Labels.end()) return "big5";
  return {};
}

// The page's head, where its <meta> is: a "charset=" in the chapter's text
// further on is no declaration.
std::string_view Head(std::string_view bytes) {
  static constexpr std::string_view end = "</head";
  const auto at = std::search(bytes.begin(), bytes.end(), end.begin(), end.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
  return bytes.substr(0, static_cast<std::size_t>(at - bytes.begin()));
}

std::string Converted(const char* from, std::string_view bytes) {
  IconvConversion conversion(from, "UTF-8");
  std::string out;
  out.reserve(bytes.size() * 3 / 2 + 16);
  conversion.Append(bytes, "\xEF\xBF\xBD", out);
  return out;
}

// What the page is read as: "gbk" (GBK and GB18030 alike), "utf-8",
// "big5", "utf-16le" or "utf-16be".
std::string PageCharset(std::string_view rulesCharset, std::string_view bytes, std::string_view contentType) {
  if (!rulesCharset.empty()) return std::string(ReadCharset(rulesCharset));
  if (const std::string_view marked = MarkedCharset(bytes); !marked.empty()) return std::string(marked);
  if (const std::string_view declared = ReadCharset(DeclaredCharset(Head(bytes))); !declared.empty())
    return std::string(declared);
  if (const std::string_view sent = ReadCharset(DeclaredCharset(contentType)); !sent.empty()) return std::string(sent);
  return "utf-8";
}

}  // namespace

std::string PageToUtf8(std::string_view rulesCharset, std::string_view bytes, std::string_view contentType) {
  const std::string charset = PageCharset(rulesCharset, bytes, contentType);
  // A mark the page carries is no text, whoever named the charset.
  if (charset == "utf-8" && bytes.starts_with(Utf8Mark)) bytes.remove_prefix(Utf8Mark.size());
  if (charset == "gbk") return TextCharactersOnly(GbkToUtf8(bytes));
  if (charset == "big5") return TextCharactersOnly(Converted("BIG5-HKSCS", bytes));
  if (charset == "utf-16le" || charset == "utf-16be") {
    bytes.remove_prefix(2);
    return TextCharactersOnly(Converted(charset == "utf-16le" ? "UTF-16LE" : "UTF-16BE", bytes));
  }
  return TextCharactersOnly(bytes);
}

}  // namespace quillmere
