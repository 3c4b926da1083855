#include "text/Blanks.h"

#include <algorithm>

namespace quillmere {

std::string_view Trim(std::string_view text, std::span<const std::string_view> blanks) {
  const auto blankAt = [&](bool front) {
    return std::find_if(blanks.begin(), blanks.end(), [&](std::string_view blank) {
      return !blank.empty() && (front ? text.starts_with(blank) : text.ends_with(blank));
    });
  };
  for (auto blank = blankAt(true); blank != blanks.end(); blank = blankAt(true)) text.remove_prefix(blank->size());
  for (auto blank = blankAt(false); blank != blanks.end(); blank = blankAt(false)) text.remove_suffix(blank->size());
  return text;
}

}  // namespace quillmere
