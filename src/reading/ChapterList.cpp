/*
 * Keeps the chapter rows in memory and gives the list control their text on request. Changes go to
 * the rows first, then to the item count, so the control asks for rows that exist.
 */
#include "reading/ChapterList.h"

#include "app/GbkDisplay.h"

namespace quillmere {

// Made by the dialog template (its "subclass"), hence the run-time class.
wxIMPLEMENT_DYNAMIC_CLASS(ChapterListCtrl, wxListCtrl);

ChapterListCtrl::ChapterListCtrl() {
  Bind(wxEVT_LIST_ITEM_SELECTED, &ChapterListCtrl::OnMark, this);
  Bind(wxEVT_LIST_ITEM_FOCUSED, &ChapterListCtrl::OnMark, this);
}

void ChapterListCtrl::DeleteAllRows() {
  m_rows.clear();
  // The old mark would otherwise point into the next list loaded.
  m_selectionMark = -1;
  SetItemCount(0);
  Refresh();
}

void ChapterListCtrl::AppendRows(const std::vector<ChapterRow>& rows) {
  m_rows.insert(m_rows.end(), rows.begin(), rows.end());
  SetItemCount(static_cast<long>(m_rows.size()));
  Refresh();
}

ChapterRow ChapterListCtrl::Row(int index) const {
  // This also covers a mark of -1, which yields an empty row.
  if (index < 0 || index >= RowCount()) return {};
  return m_rows[static_cast<std::size_t>(index)];
}

wxString ChapterListCtrl::OnGetItemText(long item, long column) const {
  const ChapterRow row = Row(static_cast<int>(item));
  return ToDisplay(column == 0 ? row.address : row.title);
}

// Selection and focus both move the mark, and nothing here clears it on deselection.
void ChapterListCtrl::OnMark(wxListEvent& event) {
  m_selectionMark = static_cast<int>(event.GetIndex());
  event.Skip();
}

}  // namespace quillmere
