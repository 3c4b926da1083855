#include "windows/ChapterList.h"

#include "ui/GbkDisplay.h"

namespace quillmere {

// Made by the dialog template (its "subclass"), hence the run-time class.
wxIMPLEMENT_DYNAMIC_CLASS(ChapterListCtrl, wxListCtrl);

ChapterListCtrl::ChapterListCtrl() {
  Bind(wxEVT_LIST_ITEM_SELECTED, &ChapterListCtrl::OnMark, this);
  Bind(wxEVT_LIST_ITEM_FOCUSED, &ChapterListCtrl::OnMark, this);
}

// The control sends itself selection and focus events while it is being
// destroyed, after this object's members are gone.
ChapterListCtrl::~ChapterListCtrl() {
  Unbind(wxEVT_LIST_ITEM_SELECTED, &ChapterListCtrl::OnMark, this);
  Unbind(wxEVT_LIST_ITEM_FOCUSED, &ChapterListCtrl::OnMark, this);
}

void ChapterListCtrl::DeleteAllRows() {
  rows_.clear();
  selectionMark_ = -1;
  SetItemCount(0);
  Refresh();
}

void ChapterListCtrl::AppendRows(const std::vector<ChapterRow>& rows) {
  rows_.insert(rows_.end(), rows.begin(), rows.end());
  SetItemCount(static_cast<long>(rows_.size()));
  Refresh();
}

ChapterRow ChapterListCtrl::Row(int index) const {
  if (index < 0 || index >= RowCount()) return {};
  return rows_[static_cast<std::size_t>(index)];
}

wxString ChapterListCtrl::OnGetItemText(long item, long column) const {
  const ChapterRow row = Row(static_cast<int>(item));
  return column == 0 ? AddressToDisplay(row.address) : ToDisplay(row.title);
}

// Grey on the list's green: read, but still legible.
wxItemAttr* ChapterListCtrl::OnGetItemAttr(long item) const {
  if (!opened_ || !opened_(Row(static_cast<int>(item)))) return nullptr;
  quieter_.SetTextColour(wxColour(80, 96, 80));
  return &quieter_;
}

void ChapterListCtrl::OnMark(wxListEvent& event) {
  selectionMark_ = static_cast<int>(event.GetIndex());
  event.Skip();
}

}  // namespace quillmere
