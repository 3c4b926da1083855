#include "userfiles/TextSize.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "userfiles/SettingsFile.h"

namespace quillmere {

TextSize::TextSize(std::filesystem::path settingsFile, int points)
    : settingsFile_(std::move(settingsFile)), points_(std::clamp(points, SmallestTextSize, LargestTextSize)) {}

void TextSize::Set(int points) {
  points = std::clamp(points, SmallestTextSize, LargestTextSize);
  if (points == points_) return;
  points_ = points;
  if (const auto problem = StoreSetting(settingsFile_, "TextSize", std::to_string(points_)))
    std::fprintf(stderr, "Quillmere: %s\n", problem->c_str());
}

}  // namespace quillmere
