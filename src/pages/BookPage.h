#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// Empty when the page gives no chapter index address.
std::string FindIndexAddress(std::string_view bookPage);

// nullopt: the page has no download link (no button link, fewer than four,
// or no TXT label after the fourth).
std::optional<std::string> FindTxtAddress(std::string_view bookPage);

struct ChapterRow {
  std::string address, title;
  bool operator==(const ChapterRow&) const = default;
};

// Chapter links are relative to the index page's directory, which is the
// index address less its 10-byte file name.
std::vector<ChapterRow> ParseChapterIndex(std::string_view indexAddress, std::string_view indexPage);

}  // namespace quillmere
