#pragma once
// The shelf's book list: a virtual report list that holds the books as the
// library gave them (GBK bytes) and decodes only the rows it draws, so a
// shelf of thousands of books fills it at once. Columns: 书名, 作者, 读到,
// 最新章节, the mark (new chapters, or 无法更新) and how much of the book is
// downloaded.
#include <string>
#include <vector>

#include <wx/listctrl.h>

#include "commands/ShelfCommands.h"
#include "library/LibraryStore.h"

namespace quillmere {

class ShelfListCtrl : public wxListCtrl {
 public:
  ShelfListCtrl() = default;

  void ShowBooks(const std::vector<ShelfBook>& books);
  // One row again; the mark in UTF-8.
  void ShowRow(std::size_t row, const ShelfBook& book, const std::string& mark);
  // One row's download column, UTF-8.
  void ShowDownload(std::size_t row, const std::string& text);
  int RowCount() const { return static_cast<int>(books_.size()); }
  // The row selected, -1 for none.
  int SelectedRow() const;
  // Selects that row alone; -1 selects none.
  void SelectRow(int row);

 private:
  wxString OnGetItemText(long item, long column) const override;
  wxItemAttr* OnGetItemAttr(long item) const override;

  std::vector<ShelfBook> books_;
  std::vector<wxString> marks_;
  std::vector<wxString> downloads_;
  const wxString failedMark_ = wxString::FromUTF8(CheckFailedMark);
  mutable wxItemAttr fresh_;

  wxDECLARE_DYNAMIC_CLASS(ShelfListCtrl);
};

}  // namespace quillmere
