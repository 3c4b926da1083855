#include "windows/ShelfList.h"

#include "commands/ShelfCommands.h"
#include "ui/GbkDisplay.h"
#include "windows/ShelfControls.h"

namespace quillmere {

// Made by the dialog template (its "subclass"), hence the run-time class.
wxIMPLEMENT_DYNAMIC_CLASS(ShelfListCtrl, wxListCtrl);

void ShelfListCtrl::ShowBooks(const std::vector<ShelfBook>& books) {
  books_ = books;
  marks_.assign(books_.size(), wxString());
  downloads_.assign(books_.size(), wxString());
  SetItemCount(static_cast<long>(books_.size()));
  Refresh();
}

void ShelfListCtrl::ShowRow(std::size_t row, const ShelfBook& book, const std::string& mark) {
  if (row >= marks_.size()) return;
  books_[row] = book;
  marks_[row] = wxString::FromUTF8(mark);
  RefreshItem(static_cast<long>(row));
}

void ShelfListCtrl::ShowDownload(std::size_t row, const std::string& text) {
  if (row >= downloads_.size()) return;
  downloads_[row] = wxString::FromUTF8(text);
  RefreshItem(static_cast<long>(row));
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
  const ShelfBook& book = books_[static_cast<std::size_t>(item)];
  switch (column) {
    case shelf::TitleColumn: return ToDisplay(ShelfTitle(book));
    case shelf::AuthorColumn: return ToDisplay(book.author);
    case shelf::ReadToColumn:
      return ToDisplay(book.lastChapterTitle.empty() ? book.lastChapterAddress : book.lastChapterTitle);
    case shelf::LatestColumn: return ToDisplay(book.latestChapter);
    case shelf::MarkColumn: return marks_[static_cast<std::size_t>(item)];
    default: return downloads_[static_cast<std::size_t>(item)];
  }
}

// Books with new chapters stand out.
wxItemAttr* ShelfListCtrl::OnGetItemAttr(long item) const {
  if (item < 0 || item >= RowCount()) return nullptr;
  const wxString& mark = marks_[static_cast<std::size_t>(item)];
  if (mark.empty() || mark == failedMark_) return nullptr;
  fresh_.SetTextColour(wxColour(160, 0, 0));
  return &fresh_;
}

}  // namespace quillmere
