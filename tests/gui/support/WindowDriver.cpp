#include "gui/support/WindowDriver.h"

#include <chrono>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "ui/PageLoader.h"

namespace quillmere::testing {
namespace {

// The generic list draws its rows in its scroll target, which takes the mouse.
wxWindow& ItemArea(wxListCtrl& list) { return *list.GetTargetWindow(); }

void SendMouse(wxWindow& window, wxEventType type, wxPoint at) {
  wxMouseEvent event(type);
  event.SetEventObject(&window);
  event.SetId(window.GetId());
  event.SetPosition(at);
  event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK;
  window.GetEventHandler()->ProcessEvent(event);
}

// Where row's first cell lies in the item area's own coordinates.
wxPoint RowPoint(wxListCtrl& list, long row) {
  wxRect rect;
  if (!list.GetItemRect(row, rect, wxLIST_RECT_LABEL)) throw std::logic_error("no such row");
  const wxPoint screen = list.ClientToScreen(rect.GetPosition() + wxPoint(4, rect.height / 2));
  return ItemArea(list).ScreenToClient(screen);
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

void ClickListRow(wxListCtrl& list, long row) {
  // The list ignores the mouse until it has laid out rows added since its
  // last idle time.
  LetWindowsSettle();
  const wxPoint at = RowPoint(list, row);
  SendMouse(ItemArea(list), wxEVT_LEFT_DOWN, at);
  SendMouse(ItemArea(list), wxEVT_LEFT_UP, at);
}

void DoubleClickList(wxListCtrl& list, long row) {
  wxPoint at;
  if (row >= 0) {
    ClickListRow(list, row);
    at = RowPoint(list, row);
  } else {
    LetWindowsSettle();
    const wxSize area = ItemArea(list).GetClientSize();
    at = wxPoint(area.x / 2, area.y - 4);
  }
  SendMouse(ItemArea(list), wxEVT_LEFT_DCLICK, at);
  FinishPageLoads();
}

void MoveMouseOver(wxWindow& window, int x, int y) { SendMouse(window, wxEVT_MOTION, wxPoint(x, y)); }

void LetWindowsSettle() {
  for (int i = 0; i < 5; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxTheApp->ProcessIdle();
  }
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
    wxTheApp->ProcessPendingEvents();
    wxMilliSleep(1);
  }
  LetWindowsSettle();
  return condition();
}

wxRect ColumnHeadersRect(const wxListCtrl& list) {
  for (const wxWindow* child : list.GetChildren())
    if (child != list.GetTargetWindow() && child->IsShown()) return child->GetScreenRect();
  throw std::logic_error("the list shows no column headers");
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
