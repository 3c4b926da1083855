#include "windows/ShelfList.h"

#include "commands/ShelfCommands.h"
#include "ui/GbkDisplay.h"
#include "ui/Utf8Text.h"
#include "windows/ShelfControls.h"

namespace quillmere {

// Made by the dialog template (its "subclass"), hence the run-time class.
wxIMPLEMENT_DYNAMIC_CLASS(ShelfListCtrl, wxListCtrl);

void ShelfListCtrl::ShowRows(const std::vector<ShelfRow>& rows) {
  rows_ = &rows;
  SetItemCount(static_cast<long>(rows.size()));
  Refresh();
}

void ShelfListCtrl::ShowRow(std::size_t row) {
  if (static_cast<long>(row) < RowCount()) RefreshItem(static_cast<long>(row));
}

int ShelfListCtrl::SelectedRow() const { return static_cast<int>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)); }

void ShelfListCtrl::SelectRow(int row) {
  const long selected = SelectedRow();
  if (selected == row) return;
  if (selected >= 0) SetItemState(selected, 0, wxLIST_STATE_SELECTED);
  if (row >= 0 && row < RowCount()) {
    SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    EnsureVisible(row);
  }
}

wxString ShelfListCtrl::OnGetItemText(long item, long column) const {
  if (item < 0 || item >= RowCount()) return {};
  const ShelfRow& row = (*rows_)[static_cast<std::size_t>(item)];
  const ShelfBook& book = row.book;
  switch (column) {
    case shelf::TitleColumn: return ToDisplay(ShelfTitle(book));
    case shelf::AuthorColumn: return ToDisplay(book.author);
    case shelf::ReadToColumn:
      return ToDisplay(book.lastChapterTitle.empty() ? book.lastChapterAddress : book.lastChapterTitle);
    case shelf::LatestColumn: return ToDisplay(book.latestChapter);
    case shelf::MarkColumn: return Utf8Text(row.mark.text);
    default: return Utf8Text(row.download);
  }
}

// Books with new chapters stand out.
wxItemAttr* ShelfListCtrl::OnGetItemAttr(long item) const {
  if (item < 0 || item >= RowCount() || (*rows_)[static_cast<std::size_t>(item)].mark.kind != MarkKind::NewChapters)
    return nullptr;
  fresh_.SetTextColour(wxColour(160, 0, 0));
  return &fresh_;
}

}  // namespace quillmere
