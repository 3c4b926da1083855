#include "ui/SelectionMark.h"

#include <utility>

namespace quillmere {

SelectionMarkFollower::SelectionMarkFollower(wxListCtrl& list, std::function<void(int row)> marked)
    : list_(list), marked_(std::move(marked)) {
  list_.Bind(wxEVT_LIST_ITEM_SELECTED, &SelectionMarkFollower::OnMark, this);
  list_.Bind(wxEVT_LIST_ITEM_FOCUSED, &SelectionMarkFollower::OnMark, this);
}

SelectionMarkFollower::~SelectionMarkFollower() {
  list_.Unbind(wxEVT_LIST_ITEM_SELECTED, &SelectionMarkFollower::OnMark, this);
  list_.Unbind(wxEVT_LIST_ITEM_FOCUSED, &SelectionMarkFollower::OnMark, this);
}

void SelectionMarkFollower::OnMark(wxListEvent& event) {
  marked_(static_cast<int>(event.GetIndex()));
  event.Skip();
}

}  // namespace quillmere
