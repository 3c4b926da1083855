#include "gui/support/WindowDriver.h"

#include <chrono>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include "ui/PageLoader.h"

namespace quillmere::testing {
namespace {

void SendMouse(wxWindow& window, wxEventType type, wxPoint at) {
  wxMouseEvent event(type);
  event.SetEventObject(&window);
  event.SetId(window.GetId());
  event.SetPosition(at);
  event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK;
  window.GetEventHandler()->ProcessEvent(event);
}

GtkTreeView* TreeView(ReportList& list) { return GTK_TREE_VIEW(list.GtkGetTreeView()); }

// Where row's first shown cell lies in the tree view's own coordinates, as
// its mouse events give them.
wxPoint RowPoint(ReportList& list, long row) {
  if (row < 0 || row >= list.GetItemCount()) throw std::logic_error("no such row");
  GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<int>(row), -1);
  GdkRectangle cell;
  gtk_tree_view_get_cell_area(TreeView(list), path, nullptr, &cell);
  gtk_tree_path_free(path);
  int x = 0, y = 0;
  gtk_tree_view_convert_bin_window_to_widget_coords(TreeView(list), cell.x + 4, cell.y + cell.height / 2, &x, &y);
  return {x, y};
}

// One turn of the toolkit: what other threads posted, the display's events
// and the idle work (a text view's layout, the pane's place kept).
void OneTurn() {
  wxTheApp->ProcessPendingEvents();
  wxYield();
  wxTheApp->ProcessIdle();
}

}  // namespace

void ClickButton(const wxWindow& window, int id) {
  ClickButtonWithoutWaiting(window, id);
  FinishPageLoads();
}

void ClickButtonWithoutWaiting(const wxWindow& window, int id) {
  auto& button = ControlOf<wxButton>(window, id);
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(&button);
  button.ProcessWindowEvent(event);
}

void ChooseMenuCommand(wxWindow& frame, int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(&frame);
  frame.ProcessWindowEvent(event);
  FinishPageLoads();
}

void TypeInto(wxTextCtrl& edit, const std::string& utf8) {
  edit.SetFocus();
  edit.SetValue(wxString::FromUTF8(utf8));
}

void PressKey(wxWindow& window, int keyCode, int modifiers) {
  PressKeyWithoutWaiting(window, keyCode, modifiers);
  FinishPageLoads();
}

void PressKeyWithoutWaiting(wxWindow& window, int keyCode, int modifiers) {
  wxKeyEvent event(wxEVT_CHAR_HOOK);
  event.m_keyCode = keyCode;
  event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
  event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
  event.SetAltDown((modifiers & wxMOD_ALT) != 0);
  wxWindow* focus = wxWindow::FindFocus();
  event.SetEventObject(focus ? focus : &window);
  window.GetEventHandler()->ProcessEvent(event);
}

void ClickListRow(ReportList& list, long row) {
  LetWindowsSettle();
  if (row < 0 || row >= list.GetItemCount()) throw std::logic_error("no such row");
  list.SetFocus();
  GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<int>(row), -1);
  gtk_tree_view_set_cursor(TreeView(list), path, nullptr, FALSE);
  gtk_tree_path_free(path);
  LetWindowsSettle();
}

void DoubleClickList(ReportList& list, long row) {
  wxPoint at;
  if (row >= 0) {
    ClickListRow(list, row);
    at = RowPoint(list, row);
  } else {
    LetWindowsSettle();
    const wxSize area = list.GetClientSize();
    at = wxPoint(area.x / 2, area.y - 4);
  }
  SendMouse(list, wxEVT_LEFT_DCLICK, at);
  FinishPageLoads();
}

void MoveMouseOver(wxWindow& window, int x, int y) { SendMouse(window, wxEVT_MOTION, wxPoint(x, y)); }

void LetWindowsSettle() {
  for (int i = 0; i < 5; ++i) OneTurn();
}

void FinishPageLoads() {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (PageLoader::UnderWay() > 0 && std::chrono::steady_clock::now() < giveUp) {
    wxTheApp->ProcessPendingEvents();
    wxMilliSleep(1);
  }
  LetWindowsSettle();
}

bool WaitFor(const std::function<bool()>& condition) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition() && std::chrono::steady_clock::now() < giveUp) {
    OneTurn();
    wxMilliSleep(1);
  }
  LetWindowsSettle();
  return condition();
}

wxRect ColumnHeadersRect(ReportList& list) {
  GtkTreeViewColumn* first = nullptr;
  for (int column = 0; GtkTreeViewColumn* shown = gtk_tree_view_get_column(TreeView(list), column); ++column)
    if (gtk_tree_view_column_get_visible(shown)) {
      first = shown;
      break;
    }
  GtkWidget* header = first ? gtk_tree_view_column_get_button(first) : nullptr;
  if (!header || !gtk_widget_get_visible(header)) throw std::logic_error("the list shows no column headers");
  GtkAllocation place;
  gtk_widget_get_allocation(header, &place);
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(header, list.GetHandle(), 0, 0, &x, &y);
  const wxPoint origin = list.GetScreenPosition() + wxPoint(x, y);
  return {origin.x, origin.y, list.GetSize().x - 2 * x, place.height};
}

void ClickWithMouse(wxWindow& control) {
  wxGetTopLevelParent(&control)->Raise();
  LetWindowsSettle();
  const wxRect place = control.GetScreenRect();
  wxUIActionSimulator input;
  input.MouseMove(place.x + place.width / 2, place.y + place.height / 2);
  input.MouseClick();
}

void TypeWithKeyboard(const char* text) { wxUIActionSimulator().Text(text); }

bool WaitForInput(const std::function<bool()>& condition) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition() && std::chrono::steady_clock::now() < giveUp) {
    wxYield();
    wxMilliSleep(1);
  }
  LetWindowsSettle();
  return condition();
}

bool IsClosed(const wxWindow* window) {
  return !window || window->IsBeingDeleted() || wxPendingDelete.Member(const_cast<wxWindow*>(window));
}

}  // namespace quillmere::testing
