#pragma once
// What `Quillmere --site=NAME --check-site` does for a site a rules file
// describes: the same road as for the built-in site (the first list page of
// the first category, its first book's page, that book's index, its first
// chapter), and of each page, every field of the rules file that reads it
// and whether its XPath found anything, so that a user whose site changed
// its pages knows which line of the file to mend.
#include <string>
#include <vector>

#include "sites/RulesPages.h"
#include "sites/RulesSite.h"

namespace quillmere {

struct RulesCheckStep {
  RulesPageKind kind = RulesPageKind::List;
  std::string address;
  int status = 0;
  std::string failure;  // UTF-8; empty when the step passed
  std::vector<RulesFieldFinding> fields;
};

struct RulesCheckReport {
  std::string site;  // the file's name
  std::vector<RulesCheckStep> steps;
  bool Passed() const;
};

RulesCheckReport CheckRulesSite(const RulesSite& site, const std::string& agent);

// UTF-8 lines, one block per step, and a last line with the verdict.
std::string RulesCheckText(const RulesCheckReport& report);

}  // namespace quillmere
