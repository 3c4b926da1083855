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

}  // namespace quillmere
