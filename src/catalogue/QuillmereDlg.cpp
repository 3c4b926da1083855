#include "catalogue/QuillmereDlg.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

#include "app/AboutDlg.h"
#include "app/FetchPage.h"
#include "app/GbkDisplay.h"
#include "app/Help.h"
#include "app/Resources.h"
#include "app/Utf8Text.h"
#include "reading/OnlyBook.h"
#include "res/StringTable.h"
#include "webpane/WebBrowser2.h"

namespace quillmere {
namespace {

enum Control {
  BookList = 1015,
  FirstPageButton = 1017,
  NextPageButton = 1018,
  PreviousPageButton = 1019,
  LastPageButton = 1020,
  GoButton = 1022,
  ContactButton = 1043,
  TopPane = 1004,
  LowerPane = 1033,
};

// The menu bar's place for the About command: the end of "关于作者".
constexpr int AboutMenuIndex = 1;

struct Column {
  const char* heading;
  int width;
};
// The fifth column holds the book address and is never seen.
constexpr Column BookListColumns[] = {
    {"文章标题", 110}, {"最新章节", 190}, {"作者", 70}, {"更新时间", 115}, {"网站地址", 0}};

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CQuillmereDlg, wxFrame)
  EVT_BUTTON(1003, CQuillmereDlg::OnCategory)
  EVT_BUTTON(1005, CQuillmereDlg::OnCategory)
  EVT_BUTTON(1006, CQuillmereDlg::OnCategory)
  EVT_BUTTON(1007, CQuillmereDlg::OnCategory)
  EVT_BUTTON(1008, CQuillmereDlg::OnCategory)
  EVT_BUTTON(1009, CQuillmereDlg::OnCategory)
  EVT_BUTTON(1010, CQuillmereDlg::OnCategory)
  EVT_BUTTON(1011, CQuillmereDlg::OnCategory)
  EVT_BUTTON(1012, CQuillmereDlg::OnCategory)
  EVT_BUTTON(1013, CQuillmereDlg::OnCategory)
  EVT_BUTTON(FirstPageButton, CQuillmereDlg::OnFirstPage)
  EVT_BUTTON(NextPageButton, CQuillmereDlg::OnNextPage)
  EVT_BUTTON(PreviousPageButton, CQuillmereDlg::OnPreviousPage)
  EVT_BUTTON(LastPageButton, CQuillmereDlg::OnLastPage)
  EVT_BUTTON(GoButton, CQuillmereDlg::OnGoToPage)
  EVT_BUTTON(ContactButton, CQuillmereDlg::OnContact)
  EVT_MENU(MenuItemId(AdvertisingCommandId), CQuillmereDlg::OnAdvertising)
  EVT_MENU(MenuItemId(HelpCommandId), CQuillmereDlg::OnHelpCommand)
  EVT_MENU_RANGE(0x0010, 0x001F, CQuillmereDlg::OnAboutCommand)
  EVT_LIST_ITEM_SELECTED(BookList, CQuillmereDlg::OnListMark)
  EVT_LIST_ITEM_FOCUSED(BookList, CQuillmereDlg::OnListMark)
  EVT_CHAR_HOOK(CQuillmereDlg::OnCharHook)
wxEND_EVENT_TABLE()
// clang-format on

CQuillmereDlg::CQuillmereDlg() {
  wxXmlResource& resources = *wxXmlResource::Get();
  resources.LoadFrame(this, nullptr, wxString::Format("%d", CatalogueTemplate));
  m_panel = XRCCTRL(*this, "panel", wxPanel);
  m_list = XRCCTRL(*this, "1015", wxListCtrl);
  m_pageEdit = XRCCTRL(*this, "1021", wxTextCtrl);

  m_pane1004 = new CWebBrowser2(m_panel, TopPane);
  resources.AttachUnknownControl("1004", m_pane1004, m_panel);
  m_pane1033 = new CWebBrowser2(m_panel, LowerPane);
  resources.AttachUnknownControl("1033", m_pane1033, m_panel);

  wxMenuBar* menuBar = resources.LoadMenuBar("130");
  const std::string_view aboutText = LoadResourceString(AboutCommandTextId);
  AddAboutCommand(*menuBar->GetMenu(AboutMenuIndex), Utf8Text(aboutText));
  SetMenuBar(menuBar);

  // The exchange towards the controls: the page edit shows the current page.
  m_pageEdit->ChangeValue(wxString::Format("%d", m_commands.Page()));

  SetIcons(ProgramIcons());
  SetUpBookList();
  // The generic list draws its rows in its scroll target, which gets the
  // mouse.
  m_list->GetTargetWindow()->Bind(wxEVT_LEFT_DCLICK, &CQuillmereDlg::OnListDoubleClick, this);
  m_panel->Bind(wxEVT_MOTION, &CQuillmereDlg::OnPanelMouseMove, this);

  m_pane1033->Navigate(AdPaneAddress("/rjgg/index.html"));
  m_pane1004->Navigate(AdPaneAddress("/rjgg/guge.html"));

  Fit();
  XRCCTRL(*this, "1001", wxTextCtrl)->SetFocus();
}

void CQuillmereDlg::ShowCentred() {
  Show();
  // Without a window manager a frame opens at 0,0 whatever it asked for, so
  // the move comes after Show.
  CentreOnScreen();
}

void CQuillmereDlg::SetUpBookList() {
  m_list->SetBackgroundColour(wxColour(104, 183, 37));
  m_list->SetWindowStyleFlag(m_list->GetWindowStyleFlag() | wxLC_HRULES | wxLC_VRULES);
  long index = 0;
  for (const Column& column : BookListColumns) {
    m_list->InsertColumn(index++, Utf8Text(column.heading), wxLIST_FORMAT_LEFT, column.width);
  }
}

void CQuillmereDlg::DeleteAllRows() {
  m_list->DeleteAllItems();
  m_rows.clear();
  m_selectionMark = -1;
}

void CQuillmereDlg::AppendRow(const CatalogueRow& row) {
  const long index = m_list->InsertItem(m_list->GetItemCount(), ToDisplay(row.title));
  m_list->SetItem(index, 1, ToDisplay(row.latestChapter));
  m_list->SetItem(index, 2, ToDisplay(row.author));
  m_list->SetItem(index, 3, ToDisplay(row.updateTime));
  m_list->SetItem(index, 4, ToDisplay(row.bookAddress));
  m_rows.push_back(row);
}

std::optional<CatalogueRow> CQuillmereDlg::RowAtSelectionMark() const {
  if (m_selectionMark < 0 || m_selectionMark >= static_cast<int>(m_rows.size())) return std::nullopt;
  return m_rows[static_cast<std::size_t>(m_selectionMark)];
}

std::optional<std::string> CQuillmereDlg::FetchListPage(const std::string& address) {
  return FetchPage(this, address, ListLoadFailureMessage);
}

wxString CQuillmereDlg::PageEditText() const { return m_pageEdit->GetValue(); }

void CQuillmereDlg::SelectPageEdit() {
  m_pageEdit->SetFocus();
  m_pageEdit->SelectAll();
}

void CQuillmereDlg::Message(const wxString& text, BoxIcon icon) { ShowMessage(this, text, icon); }

// Like the catalogue window itself, the reading window has no owner; while it
// runs modally the catalogue window takes no input.
void CQuillmereDlg::RunReadingWindow() {
  COnlyBook book;
  book.ShowModal();
}

void CQuillmereDlg::OnCategory(wxCommandEvent& event) { m_commands.ChooseCategory(CategoryForButton(event.GetId())); }

void CQuillmereDlg::OnAboutCommand(wxCommandEvent& event) {
  if (!IsAboutCommand(event.GetId())) {
    event.Skip();
    return;
  }
  CAboutDlg about(this);
  about.ShowModal();
}

void CQuillmereDlg::OnHelpCommand(wxCommandEvent&) { ShowHelpFor(CatalogueTemplate, this); }

// A dialog's keys: F1 asks for help, Esc ends the window, and Enter anywhere
// but on a push button runs the exchange and ends the window only if it
// succeeds. A push button takes Enter itself.
void CQuillmereDlg::OnCharHook(wxKeyEvent& event) {
  if (IsHelpKey(event)) {
    ShowHelpFor(CatalogueTemplate, this);
    return;
  }
  const int key = event.GetKeyCode();
  if (key == WXK_ESCAPE) {
    Close();
    return;
  }
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !dynamic_cast<wxButton*>(FindFocus())) {
    if (m_commands.ExchangeFromControls()) Close();
    return;
  }
  event.Skip();
}

void CQuillmereDlg::OnListMark(wxListEvent& event) { m_selectionMark = static_cast<int>(event.GetIndex()); }

// Bound to the list's item area, so that a double-click on the empty list, or
// below its last row, still opens the book at the selection mark.
void CQuillmereDlg::OnListDoubleClick(wxMouseEvent&) { m_commands.OpenBook(); }

void CQuillmereDlg::OnPanelMouseMove(wxMouseEvent& event) {
  if (InMouseGuard(event.GetX(), event.GetY())) {
    const wxPoint target = m_panel->ScreenToClient(wxPoint(100, 100));
    m_panel->WarpPointer(target.x, target.y);
  }
  event.Skip();
}

}  // namespace quillmere
