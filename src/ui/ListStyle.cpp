#include "ui/ListStyle.h"

#include <utility>

#include <gtk/gtk.h>

namespace quillmere {

void OnListDoubleClick(ReportList& list, std::function<void()> action) {
  list.Bind(wxEVT_LEFT_DCLICK, [action = std::move(action)](wxMouseEvent& event) {
    action();
    event.Skip();
  });
}

void OnListSelection(ReportList& list, std::function<void(int row)> selected) {
  list.Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [&list, selected = std::move(selected)](wxDataViewEvent& event) {
    selected(list.SelectedRow());
    event.Skip();
  });
}

// The tree view draws its headers and its rows in one widget, the rows in
// a window of their own below the headers, inside the list's border.
wxRect RowsArea(const wxWindow& window) {
  const wxRect whole = window.GetRect();
  const auto* list = dynamic_cast<const ReportList*>(&window);
  if (!list) return whole;
  GtkWidget* tree = const_cast<ReportList*>(list)->GtkGetTreeView();
  int rowsX = 0, rowsY = 0, x = 0, y = 0;
  gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(tree), 0, 0, &rowsX, &rowsY);
  if (!gtk_widget_translate_coordinates(tree, list->GetHandle(), rowsX, rowsY, &x, &y)) return whole;
  return {whole.x + x, whole.y + y, whole.width - 2 * x, whole.height - y - x};
}

}  // namespace quillmere
