#include "ui/SelectionMark.h"

#include <utility>

namespace quillmere {

SelectionMarkFollower::SelectionMarkFollower(ReportList& list, std::function<void(int row)> marked)
    : list_(list), marked_(std::move(marked)) {
  list_.Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &SelectionMarkFollower::OnMark, this);
}

SelectionMarkFollower::~SelectionMarkFollower() {
  list_.Unbind(wxEVT_DATAVIEW_SELECTION_CHANGED, &SelectionMarkFollower::OnMark, this);
}

// A selection emptied (new rows) leaves the mark where it was.
void SelectionMarkFollower::OnMark(wxDataViewEvent& event) {
  if (const int row = list_.SelectedRow(); row >= 0) marked_(row);
  event.Skip();
}

}  // namespace quillmere
