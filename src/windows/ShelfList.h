#pragma once
// The shelf's book list: a virtual report list that draws the rows the
// commands hand it (the books as the library gave them, GBK bytes) and
// decodes only the rows it draws, so a shelf of thousands of books fills it
// at once. Columns: 书名, 作者, 读到, 最新章节, the mark (new chapters, or
// 无法更新) and how much of the book is downloaded.
#include <cstddef>
#include <vector>

#include <wx/listctrl.h>

#include "commands/ShelfCommands.h"

namespace quillmere {

class ShelfListCtrl : public wxListCtrl {
 public:
  ShelfListCtrl() = default;

  // Draws rows from now on: the commands' own, which stay where they are
  // until the next ShowRows (see ShelfView::ShowRows).
  void ShowRows(const std::vector<ShelfRow>& rows);
  // The row changed in the rows shown.
  void ShowRow(std::size_t row);
  // The row selected, -1 for none.
  int SelectedRow() const;
  // Selects that row alone; -1 selects none.
  void SelectRow(int row);

 private:
  int RowCount() const { return rows_ ? static_cast<int>(rows_->size()) : 0; }
  wxString OnGetItemText(long item, long column) const override;
  wxItemAttr* OnGetItemAttr(long item) const override;

  const std::vector<ShelfRow>* rows_ = nullptr;
  mutable wxItemAttr fresh_;

  wxDECLARE_DYNAMIC_CLASS(ShelfListCtrl);
};

}  // namespace quillmere
