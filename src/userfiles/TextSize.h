#pragma once
// The size of the chapter text, in points: the reader makes it larger,
// smaller or the default again, and it is kept in the settings file across
// runs (a line "TextSize=N"), beside whatever else the user wrote there.
#include <filesystem>

namespace quillmere {

inline constexpr int SmallestTextSize = 8;
inline constexpr int LargestTextSize = 40;
inline constexpr int DefaultTextSize = 10;  // the reading window's own font

class TextSize {
 public:
  // points as the settings gave it; settingsFile is where a change is kept.
  TextSize(std::filesystem::path settingsFile, int points);

  int Points() const { return points_; }
  // Clamped to the smallest and largest size, then kept in the settings
  // file. A file that cannot be written (one the user made read-only) is
  // left as it is and said once on standard error, until a size is kept
  // again: the size still holds for this run.
  void Set(int points);

 private:
  std::filesystem::path settingsFile_;
  int points_;
  bool storeFailing_ = false;
};

}  // namespace quillmere
