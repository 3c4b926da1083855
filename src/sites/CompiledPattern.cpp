#include "sites/CompiledPattern.h"

#include <cctype>
#include <cstdint>

namespace quillmere {
namespace {

// Per start position: PCRE2 counts afresh at each place a match is tried.
// A million steps takes a few milliseconds; the patterns that clean a
// chapter's text take a handful at each place.
constexpr std::uint32_t MatchLimit = 1'000'000;
constexpr std::uint32_t DepthLimit = 10'000;
constexpr std::uint32_t HeapLimitKiB = 16 * 1024;

std::string ErrorMessage(int code) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  return length < 0 ? std::string("error ") + std::to_string(code)
                    : std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

bool IsNameByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

std::variant<std::shared_ptr<const CompiledPattern>, std::string> CompiledPattern::Compile(std::string_view pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   PCRE2_UTF | PCRE2_MULTILINE, &error, &offset, nullptr);
  if (code == nullptr) return ErrorMessage(error) + " (offset " + std::to_string(offset) + ")";
  return std::make_shared<const CompiledPattern>(code);
}

CompiledPattern::~CompiledPattern() { pcre2_code_free(code_); }

std::optional<std::string> CompiledPattern::ReplacementFault(std::string_view with) const {
  std::uint32_t groups = 0;
  pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &groups);
  for (std::size_t at = 0; at < with.size(); ++at) {
    if (with[at] != '$') continue;
    if (++at < with.size() && with[at] == '$') continue;
    const bool braced = at < with.size() && with[at] == '{';
    if (braced) ++at;
    const bool mark = at < with.size() && with[at] == '*';
    if (mark) ++at;
    // PCRE2 reads a number as far as its digits go ("$1a" is group 1 and
    // an "a"), a name as far as letters, digits and '_' go.
    const std::size_t start = at;
    const bool number = at < with.size() && std::isdigit(static_cast<unsigned char>(with[at]));
    while (at < with.size() && (number ? std::isdigit(static_cast<unsigned char>(with[at])) != 0 : IsNameByte(with[at])))
      ++at;
    const std::string name(with.substr(start, at - start));
    if (name.empty() && !mark) return "“$”后须是分组号、{分组号}、分组名或“$”（写“$$”表示“$”本身）";
    if (braced && (at >= with.size() || with[at] != '}')) return "“${”没有对应的“}”";
    if (!braced) --at;
    if (mark) continue;
    if (number) {
      if (name.size() > 5 || std::stoul(name) > groups) return "表达式没有第 " + name + " 个分组";
    } else if (pcre2_substring_number_from_name(code_, reinterpret_cast<PCRE2_SPTR>(name.c_str())) < 0) {
      return "表达式没有名为“" + name + "”的分组";
    }
  }
  return std::nullopt;
}

std::optional<std::string> CompiledPattern::ReplaceAll(std::string_view utf8, std::string_view with) const {
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  pcre2_match_data* match = pcre2_match_data_create_from_pattern(code_, nullptr);
  if (context == nullptr || match == nullptr) {
    pcre2_match_data_free(match);
    pcre2_match_context_free(context);
    return std::nullopt;
  }
  pcre2_set_match_limit(context, MatchLimit);
  pcre2_set_depth_limit(context, DepthLimit);
  pcre2_set_heap_limit(context, HeapLimitKiB);
  const std::uint32_t options = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_UNSET_EMPTY | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
  // PCRE2 may refuse a null pointer even with a length of 0.
  const auto bytes = [](std::string_view text) { return reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data()); };
  std::string out(utf8.size() + utf8.size() / 4 + 64, '\0');
  std::optional<std::string> result;
  for (int attempt = 0; attempt < 2 && !result; ++attempt) {
    PCRE2_SIZE length = out.size();
    const int rc = pcre2_substitute(code_, bytes(utf8), utf8.size(), 0, options, match,
                                    context, bytes(with), with.size(),
                                    reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    if (rc >= 0) {
      out.resize(length);
      result = std::move(out);
    } else if (rc == PCRE2_ERROR_NOMEMORY && attempt == 0) {
      // length is now the room the whole result needs.
      out.assign(length, '\0');
    } else {
      break;
    }
  }
  pcre2_match_data_free(match);
  pcre2_match_context_free(context);
  return result;
}

}  // namespace quillmere
