#include "windows/ShelfList.h"

#include "commands/ShelfCommands.h"
#include "ui/GbkDisplay.h"
#include "ui/Utf8Text.h"
#include "windows/ShelfControls.h"

namespace quillmere {

// Made by the dialog template (its "subclass"), hence the run-time class.
wxIMPLEMENT_DYNAMIC_CLASS(ShelfListCtrl, ReportList);

void ShelfListCtrl::ShowRows(const std::vector<ShelfRow>& rows) {
  rows_ = &rows;
  ShowRowCount(static_cast<int>(rows.size()));
}

void ShelfListCtrl::ShowRow(std::size_t row) { RedrawRow(static_cast<int>(row)); }

wxString ShelfListCtrl::CellText(int item, int column) const {
  const ShelfRow& row = (*rows_)[static_cast<std::size_t>(item)];
  const ShelfBook& book = row.book;
  switch (column) {
    case shelf::TitleColumn: return ToDisplay(ShelfTitle(book));
    case shelf::AuthorColumn: return ToDisplay(book.author);
    case shelf::ReadToColumn:
      return ToDisplay(book.lastChapterTitle.empty() ? book.lastChapterAddress : book.lastChapterTitle);
    case shelf::LatestColumn: return ToDisplay(book.latestChapter);
    case shelf::MarkColumn: return Utf8Text(row.mark.text);
    case shelf::DownloadColumn: return Utf8Text(row.download);
    default: return Utf8Text(row.site);
  }
}

// Books with new chapters stand out.
wxColour ShelfListCtrl::RowColour(int row) const {
  if ((*rows_)[static_cast<std::size_t>(row)].mark.kind != MarkKind::NewChapters) return {};
  return {160, 0, 0};
}

}  // namespace quillmere
