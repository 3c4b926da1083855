#pragma once
// The look and the mouse of every report list of the program, and where
// their rows lie.
#include <functional>

#include <wx/listctrl.h>

namespace quillmere {

struct ListColumn {
  const char* heading;  // UTF-8
  int width;            // 0 hides the column: it holds an address
};

// The lists' green background, grid lines and columns.
void StyleReportList(wxListCtrl& list, std::initializer_list<ListColumn> columns);

// A double-click anywhere in the list's item area, on a row or below the
// last one, runs action: the commands act on the selection mark, not on the
// row under the pointer. The generic list draws its rows in a child window,
// which is the one that gets the mouse.
void OnListDoubleClick(wxListCtrl& list, std::function<void()> action);

// Each change of a single-selection list's selection, by mouse, keyboard or
// the program, runs selected with the row selected, or with -1 once none
// is: the commands keep the selection, the list only shows it.
void OnListSelection(wxListCtrl& list, std::function<void(int row)> selected);

// Where window shows its rows, in its parent's coordinates: for a report
// list, its inside below the column headers; for any other window, all of
// it. A note over a list goes there, never over the headers.
wxRect RowsArea(const wxWindow& window);

}  // namespace quillmere
