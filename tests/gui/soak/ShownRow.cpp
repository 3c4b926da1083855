#include "gui/soak/ShownRow.h"

#include <filesystem>
#include <stdexcept>

#include "userfiles/HandOff.h"
#include "userfiles/UserFolders.h"
#include "ui/GbkDisplay.h"

namespace quillmere::testing {
namespace {

std::string Shown(const std::string& gbk) { return ToDisplay(gbk).utf8_string(); }

}  // namespace

void PrintTo(const ShownRow& row, std::ostream* out) {
  *out << "{" << row.title << " | " << row.latestChapter << " | " << row.author << " | " << row.updateTime << " | "
       << row.address << "}";
}

ShownRow ListRow(const ReportList& list, long row) {
  const auto cell = [&](int column) { return list.GetItemText(row, column).utf8_string(); };
  return {cell(0), cell(1), cell(2), cell(3), cell(4)};
}

std::optional<ShownRow> HandedOffRow() {
  const std::filesystem::path folder = HandOffFolder();
  const bool facts = std::filesystem::exists(folder / BookFactsFileName);
  const bool address = std::filesystem::exists(folder / BookAddressFileName);
  if (!facts && !address) return std::nullopt;
  if (facts != address)
    throw std::runtime_error(std::string("only ") + (facts ? BookFactsFileName : BookAddressFileName) +
                             " of the two hand-off files exists");
  const BookFacts read = ReadBookFacts();
  return ShownRow{Shown(read.title), Shown(read.latestChapter), Shown(read.author), Shown(read.updateTime),
                  ReadBookAddress()};
}

}  // namespace quillmere::testing
