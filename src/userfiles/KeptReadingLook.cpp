#include "userfiles/KeptReadingLook.h"

#include <string>
#include <utility>
#include <vector>

#include "text/MessageText.h"
#include "userfiles/SettingsFile.h"

namespace quillmere {

KeptReadingLook::KeptReadingLook(std::filesystem::path settingsFile, ReadingLook look)
    : settingsFile_(std::move(settingsFile)), look_(std::move(look)) {}

// Only the keys that changed, so that a file that never named the others
// stays without them.
void KeptReadingLook::Keep(const ReadingLook& look) {
  const auto before = ReadingLookSettings(look_);
  const auto after = ReadingLookSettings(look);
  std::vector<std::pair<std::string, std::string>> changed;
  for (std::size_t k = 0; k < after.size(); ++k)
    if (after[k] != before[k]) changed.push_back(after[k]);
  look_ = look;
  if (changed.empty()) return;
  const auto problem = StoreSettings(settingsFile_, changed);
  if (problem && !storeFailing_) TellOnStandardError(*problem);
  storeFailing_ = problem.has_value();
}

}  // namespace quillmere
