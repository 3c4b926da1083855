#pragma once
// The rules file shipped for the demo site's second site,
// tools/demo-site/alt.json, read as the program reads one from its sites
// folder. For the test programs built with QUILLMERE_ALT_RULES_FILE.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <variant>

#include "core/FileChecks.h"
#include "sites/SiteRules.h"

namespace quillmere::testing {

// base: where the site is served now, put in place of the file's own;
// empty keeps the file as shipped.
inline SiteRules ShippedAltRules(const std::string& base = {}) {
  std::string json = FileContent(QUILLMERE_ALT_RULES_FILE);
  if (!base.empty())
    json = std::regex_replace(json, std::regex("\"base\": \"[^\"]*\""), "\"base\": \"" + base + "\"");
  auto parsed = ParseRulesFile("alt.json", json);
  if (const auto* error = std::get_if<RulesFileError>(&parsed)) {
    ADD_FAILURE() << RulesFileErrorText(*error);
    return {};
  }
  return std::get<SiteRules>(std::move(parsed));
}

}  // namespace quillmere::testing
