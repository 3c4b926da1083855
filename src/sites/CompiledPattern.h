#pragma once
// A rules file's replacement pattern as PCRE2 compiled it (UTF, multi-line).
// A pattern is the user's, and some patterns take time exponential in the
// text; each replacement runs under a match limit, so that such a pattern
// fails on the text instead of hanging the reader.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "sites/SiteRules.h"

namespace quillmere {

class CompiledPattern {
 public:
  // The compiled pattern, or why PCRE2 refused it (its own words).
  static std::variant<std::shared_ptr<const CompiledPattern>, std::string> Compile(std::string_view pattern);
  explicit CompiledPattern(pcre2_code* code) : code_(code) {}
  ~CompiledPattern();
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;

  // Why with, as the replacement of this pattern, would fail on every
  // match: a '$' that starts no reference, or a reference to a group the
  // pattern does not have. nullopt when it is fine.
  std::optional<std::string> ReplacementFault(std::string_view with) const;

  // Every match in utf8 (valid UTF-8) replaced by with, $1 and ${name}
  // standing for the groups (an unset one for nothing). nullopt when PCRE2
  // gave up: a match limit reached, or any other error.
  std::optional<std::string> ReplaceAll(std::string_view utf8, std::string_view with) const;

 private:
  pcre2_code* code_;
};

}  // namespace quillmere
