#pragma once
// The chapter list: a report list that draws the rows the commands
// hand it (GBK bytes) and decodes only the rows it draws, so a book of
// thousands of chapters fills it at once. Column 0 is the chapter address,
// column 1 the chapter title (after a mark when it was downloaded).
#include <functional>
#include <vector>


#include "pages/BookPage.h"
#include "ui/ReportList.h"

namespace quillmere {

// "↓ ": the chapter is in the library, readable without the site.
inline constexpr const char* DownloadedMark = "↓ ";

class ChapterListCtrl : public ReportList {
 public:
  // Shows these rows, with no row selected.
  void ShowRows(const std::vector<ChapterRow>& rows);

  // Rows for which opened is true are drawn in a quieter colour.
  void DrawOpenedQuieter(std::function<bool(const ChapterRow&)> opened) { opened_ = std::move(opened); }
  // Rows for which downloaded is true carry DownloadedMark before their title.
  void MarkDownloaded(std::function<bool(const ChapterRow&)> downloaded) { downloaded_ = std::move(downloaded); }

 private:
  const ChapterRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  wxString CellText(int row, int column) const override;
  wxColour RowColour(int row) const override;

  std::vector<ChapterRow> rows_;
  std::function<bool(const ChapterRow&)> opened_;
  std::function<bool(const ChapterRow&)> downloaded_;

  wxDECLARE_DYNAMIC_CLASS(ChapterListCtrl);
};

}  // namespace quillmere
