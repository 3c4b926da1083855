#include "userfiles/TextSize.h"

#include <algorithm>
#include <string>
#include <utility>

#include "text/MessageText.h"
#include "userfiles/SettingsFile.h"

namespace quillmere {

TextSize::TextSize(std::filesystem::path settingsFile, int points)
    : settingsFile_(std::move(settingsFile)), points_(std::clamp(points, SmallestTextSize, LargestTextSize)) {}

void TextSize::Set(int points) {
  points = std::clamp(points, SmallestTextSize, LargestTextSize);
  if (points == points_) return;
  points_ = points;
  const auto problem = StoreSetting(settingsFile_, "TextSize", std::to_string(points_));
  if (problem && !storeFailing_) TellOnStandardError(*problem);
  storeFailing_ = problem.has_value();
}

}  // namespace quillmere
