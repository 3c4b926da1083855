#pragma once
// The chapter list: a virtual report list that holds the rows as the
// index gave them (GBK bytes) and decodes only the rows it draws, so a book
// of thousands of chapters fills it at once. Column 0 is the chapter
// address, column 1 the chapter title.
#include <functional>
#include <vector>

#include <wx/listctrl.h>

#include "pages/BookPage.h"

namespace quillmere {

class ChapterListCtrl : public wxListCtrl {
 public:
  ChapterListCtrl();
  ~ChapterListCtrl() override;

  int RowCount() const { return static_cast<int>(rows_.size()); }
  void DeleteAllRows();
  void AppendRows(const std::vector<ChapterRow>& rows);
  // Two empty texts for a row that does not exist.
  ChapterRow Row(int index) const;
  // The row last selected by mouse or keyboard; -1 when none ever was (or
  // since the rows were deleted).
  int SelectionMark() const { return selectionMark_; }

  // Rows for which opened is true are drawn in a quieter colour.
  void DrawOpenedQuieter(std::function<bool(const ChapterRow&)> opened) { opened_ = std::move(opened); }

 private:
  wxString OnGetItemText(long item, long column) const override;
  wxItemAttr* OnGetItemAttr(long item) const override;
  void OnMark(wxListEvent& event);

  std::vector<ChapterRow> rows_;
  int selectionMark_ = -1;
  std::function<bool(const ChapterRow&)> opened_;
  mutable wxItemAttr quieter_;

  wxDECLARE_DYNAMIC_CLASS(ChapterListCtrl);
};

}  // namespace quillmere
