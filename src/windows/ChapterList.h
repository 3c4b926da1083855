#pragma once
// The chapter list: a virtual report list that draws the rows the commands
// hand it (GBK bytes) and decodes only the rows it draws, so a book of
// thousands of chapters fills it at once. Column 0 is the chapter address,
// column 1 the chapter title (after a mark when it was downloaded).
#include <functional>
#include <vector>

#include <wx/listctrl.h>

#include "pages/BookPage.h"

namespace quillmere {

// "↓ ": the chapter is in the library, readable without the site.
inline constexpr const char* DownloadedMark = "↓ ";

class ChapterListCtrl : public wxListCtrl {
 public:
  // Shows these rows, with no row selected.
  void ShowRows(const std::vector<ChapterRow>& rows);

  // Rows for which opened is true are drawn in a quieter colour.
  void DrawOpenedQuieter(std::function<bool(const ChapterRow&)> opened) { opened_ = std::move(opened); }
  // Rows for which downloaded is true carry DownloadedMark before their title.
  void MarkDownloaded(std::function<bool(const ChapterRow&)> downloaded) { downloaded_ = std::move(downloaded); }

 private:
  const ChapterRow& Row(long item) const;
  wxString OnGetItemText(long item, long column) const override;
  wxItemAttr* OnGetItemAttr(long item) const override;

  std::vector<ChapterRow> rows_;
  std::function<bool(const ChapterRow&)> opened_;
  std::function<bool(const ChapterRow&)> downloaded_;
  mutable wxItemAttr quieter_;

  wxDECLARE_DYNAMIC_CLASS(ChapterListCtrl);
};

}  // namespace quillmere
