#pragma once
// A catalogue row as the user saw it, and the hand-off files read back into
// the same form, so that what was handed off can be matched with a row the
// list showed.
#include <compare>
#include <optional>
#include <ostream>
#include <string>

#include "ui/ReportList.h"

namespace quillmere::testing {

// The four facts as displayed (UTF-8), the book address as its bytes (the
// site's addresses are ASCII, so the list shows them unchanged).
struct ShownRow {
  std::string title, latestChapter, author, updateTime, address;
  auto operator<=>(const ShownRow&) const = default;
};

void PrintTo(const ShownRow& row, std::ostream* out);

// The five cells of a catalogue list row.
ShownRow ListRow(const ReportList& list, long row);

// What in.txt and Address.txt in the hand-off folder hold, read the way the
// reading window reads them, the facts decoded as the list decodes them;
// nullopt when neither file exists. Throws std::runtime_error when only one
// of the two exists, HandOffError when one cannot be read.
std::optional<ShownRow> HandedOffRow();

}  // namespace quillmere::testing
