#include "windows/ChapterList.h"

#include "ui/GbkDisplay.h"
#include "ui/Utf8Text.h"

namespace quillmere {

// Made by the dialog template (its "subclass"), hence the run-time class.
wxIMPLEMENT_DYNAMIC_CLASS(ChapterListCtrl, wxListCtrl);

// Emptied first: the list forgets its selection with its rows.
void ChapterListCtrl::ShowRows(const std::vector<ChapterRow>& rows) {
  SetItemCount(0);
  rows_ = rows;
  SetItemCount(static_cast<long>(rows_.size()));
  Refresh();
}

const ChapterRow& ChapterListCtrl::Row(long item) const {
  static const ChapterRow none;
  return item >= 0 && item < static_cast<long>(rows_.size()) ? rows_[static_cast<std::size_t>(item)] : none;
}

wxString ChapterListCtrl::OnGetItemText(long item, long column) const {
  const ChapterRow& row = Row(item);
  if (column == 0) return AddressToDisplay(row.address);
  if (downloaded_ && downloaded_(row)) return Utf8Text(DownloadedMark) + ToDisplay(row.title);
  return ToDisplay(row.title);
}

// Grey on the list's green: read, but still legible.
wxItemAttr* ChapterListCtrl::OnGetItemAttr(long item) const {
  if (!opened_ || !opened_(Row(item))) return nullptr;
  quieter_.SetTextColour(wxColour(80, 96, 80));
  return &quieter_;
}

}  // namespace quillmere
