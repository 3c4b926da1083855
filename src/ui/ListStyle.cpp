#include "ui/ListStyle.h"

#include <utility>

#include "ui/Utf8Text.h"

namespace quillmere {
namespace {

const wxColour ListGreen(104, 183, 37);

}  // namespace

void StyleReportList(wxListCtrl& list, std::initializer_list<ListColumn> columns) {
  list.SetBackgroundColour(ListGreen);
  list.SetWindowStyleFlag(list.GetWindowStyleFlag() | wxLC_HRULES | wxLC_VRULES);
  long index = 0;
  for (const ListColumn& column : columns)
    list.InsertColumn(index++, Utf8Text(column.heading), wxLIST_FORMAT_LEFT, column.width);
}

void OnListDoubleClick(wxListCtrl& list, std::function<void()> action) {
  list.GetTargetWindow()->Bind(wxEVT_LEFT_DCLICK, [action = std::move(action)](wxMouseEvent& event) {
    action();
    event.Skip();
  });
}

void OnListSelection(wxListCtrl& list, std::function<void(int row)> selected) {
  list.Bind(wxEVT_LIST_ITEM_SELECTED, [selected](wxListEvent& event) {
    selected(static_cast<int>(event.GetIndex()));
    event.Skip();
  });
  list.Bind(wxEVT_LIST_ITEM_DESELECTED, [selected = std::move(selected)](wxListEvent& event) {
    selected(-1);
    event.Skip();
  });
}

// The generic list draws its headers and its rows in two child windows, the
// rows' one (the scroll target) below the other; its border is the same on
// every side.
wxRect RowsArea(const wxWindow& window) {
  const wxRect whole = window.GetRect();
  const auto* list = dynamic_cast<const wxListCtrl*>(&window);
  if (!list || !list->InReportView() || !list->GetTargetWindow()) return whole;
  const wxWindow& rows = *list->GetTargetWindow();
  const int border = (whole.width - list->GetClientSize().x) / 2;
  const wxPoint origin = whole.GetPosition() + wxPoint(border, border) + rows.GetPosition();
  return {origin, rows.GetSize()};
}

}  // namespace quillmere
