#pragma once
// The reading look of this run, kept in the settings file across runs, as
// the text size is (TextSize.h): only the lines of the keys that changed are
// rewritten, beside whatever else the user wrote there.
#include <filesystem>

#include "userfiles/ReadingLook.h"

namespace quillmere {

class KeptReadingLook {
 public:
  // look as the settings gave it; settingsFile is where a change is kept.
  KeptReadingLook(std::filesystem::path settingsFile, ReadingLook look);

  const ReadingLook& Look() const { return look_; }
  // Becomes the look of this run and is written to the settings file. A
  // file that cannot be written is said once on standard error, until a
  // look is kept again.
  void Keep(const ReadingLook& look);

 private:
  std::filesystem::path settingsFile_;
  ReadingLook look_;
  bool storeFailing_ = false;
};

}  // namespace quillmere
