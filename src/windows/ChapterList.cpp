#include "windows/ChapterList.h"

#include "ui/GbkDisplay.h"
#include "ui/Utf8Text.h"

namespace quillmere {

// Made by the dialog template (its "subclass"), hence the run-time class.
wxIMPLEMENT_DYNAMIC_CLASS(ChapterListCtrl, ReportList);

// Emptied first: the list forgets its selection with its rows.
void ChapterListCtrl::ShowRows(const std::vector<ChapterRow>& rows) {
  ShowRowCount(0);
  rows_ = rows;
  ShowRowCount(static_cast<int>(rows_.size()));
}

wxString ChapterListCtrl::CellText(int item, int column) const {
  const ChapterRow& row = Row(item);
  if (column == 0) return AddressToDisplay(row.address);
  if (downloaded_ && downloaded_(row)) return Utf8Text(DownloadedMark) + ToDisplay(row.title);
  return ToDisplay(row.title);
}

// Grey on the list's green: read, but still legible.
wxColour ChapterListCtrl::RowColour(int row) const {
  if (!opened_ || !opened_(Row(row))) return {};
  return {80, 96, 80};
}

}  // namespace quillmere
