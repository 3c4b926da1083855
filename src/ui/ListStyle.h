#pragma once
// The mouse of every report list of the program, and where its rows lie.
#include <functional>

#include "ui/ReportList.h"

namespace quillmere {

// A double-click anywhere in the list's rows, on a row or below the last
// one, runs action: the commands act on the selection mark, not on the row
// under the pointer.
void OnListDoubleClick(ReportList& list, std::function<void()> action);

// Each change of the list's selection, by mouse, keyboard or the program,
// runs selected with the row selected, or with -1 once none is: the
// commands keep the selection, the list only shows it.
void OnListSelection(ReportList& list, std::function<void(int row)> selected);

// Where window shows its rows, in its parent's coordinates: for a report
// list, its inside below the column headers; for any other window, all of
// it. A note over a list goes there, never over the headers.
wxRect RowsArea(const wxWindow& window);

}  // namespace quillmere
