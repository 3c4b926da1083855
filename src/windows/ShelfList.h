#pragma once
// The shelf's book list: a report list that draws the rows the
// commands hand it (the books as the library gave them, GBK bytes) and
// decodes only the rows it draws, so a shelf of thousands of books fills it
// at once. Columns: 书名, 作者, 读到, 最新章节, the mark (new chapters, or
// 无法更新) and how much of the book is downloaded.
#include <cstddef>
#include <vector>

#include "commands/ShelfCommands.h"
#include "ui/ReportList.h"

namespace quillmere {

class ShelfListCtrl : public ReportList {
 public:
  ShelfListCtrl() = default;

  // Draws rows from now on: the commands' own, which stay where they are
  // until the next ShowRows (see ShelfView::ShowRows).
  void ShowRows(const std::vector<ShelfRow>& rows);
  // The row changed in the rows shown.
  void ShowRow(std::size_t row);

 private:
  wxString CellText(int row, int column) const override;
  wxColour RowColour(int row) const override;

  const std::vector<ShelfRow>* rows_ = nullptr;

  wxDECLARE_DYNAMIC_CLASS(ShelfListCtrl);
};

}  // namespace quillmere
