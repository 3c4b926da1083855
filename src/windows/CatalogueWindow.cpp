#include "windows/CatalogueWindow.h"

#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

#include "ui/ButtonCommands.h"
#include "ui/DialogKeys.h"
#include "ui/GbkDisplay.h"
#include "ui/Help.h"
#include "ui/ListStyle.h"
#include "ui/MessageBoxes.h"
#include "ui/PageLoader.h"
#include "ui/Resources.h"
#include "ui/StringTable.h"
#include "ui/Utf8Text.h"
#include "windows/AboutBox.h"
#include "windows/CatalogueControls.h"
#include "windows/ReadingWindow.h"
#include "windows/ShelfWindow.h"

namespace quillmere {
namespace {

// The menu bar's place for the About command: the end of "关于作者".
constexpr int AboutMenuIndex = 1;

}  // namespace

CatalogueWindow::CatalogueWindow(const Settings& settings, Library& library, TextSize& textSize)
    : settings_(settings), library_(library), textSize_(textSize) {
  wxXmlResource& resources = *wxXmlResource::Get();
  resources.LoadFrame(this, nullptr, wxString::Format("%d", catalogue::Layout));
  panel_ = XRCCTRL(*this, "panel", wxPanel);
  list_ = XRCCTRL(*this, "1015", wxListCtrl);
  pageEdit_ = XRCCTRL(*this, "1021", wxTextCtrl);
  AdPanes panes(*panel_, catalogue::AdPanePlaces);

  wxMenuBar* menuBar = resources.LoadMenuBar(wxString::Format("%d", catalogue::MenuBar));
  AddAboutCommand(*menuBar->GetMenu(AboutMenuIndex), Utf8Text(LoadResourceString(AboutCommandTextId)));
  SetMenuBar(menuBar);

  // The page edit starts with the current page.
  pageEdit_->ChangeValue(wxString::Format("%d", commands_.Page()));

  SetIcons(ProgramIcons());
  // The fifth column holds the book address and is never seen.
  StyleReportList(*list_, {{"文章标题", 110}, {"最新章节", 190}, {"作者", 70}, {"更新时间", 115}, {"网站地址", 0}});
  BindCommands();
  panes.Navigate(settings_.adBase);

  Fit();
  XRCCTRL(*this, "1001", wxTextCtrl)->SetFocus();
}

void CatalogueWindow::BindCommands() {
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    if (const int category = catalogue::CategoryForButton(event.GetId())) commands_.ChooseCategory(category);
    else event.Skip();
  });
  BindButtonCommands(*this, commands_,
                     {{catalogue::FirstPageButton, &CatalogueCommands::GoToFirstPage},
                      {catalogue::NextPageButton, &CatalogueCommands::GoToNextPage},
                      {catalogue::PreviousPageButton, &CatalogueCommands::GoToPreviousPage},
                      {catalogue::LastPageButton, &CatalogueCommands::GoToLastPage},
                      {catalogue::GoButton, &CatalogueCommands::GoToTypedPage},
                      {catalogue::ContactButton, &CatalogueCommands::ShowContact}});
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { commands_.ShowAdvertisingContact(); }, MenuItemId(catalogue::AdvertisingCommand));
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowHelpFor(catalogue::Layout, this); }, MenuItemId(catalogue::HelpCommand));
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { commands_.OpenShelf(); }, MenuItemId(catalogue::ShelfCommand));
  Bind(wxEVT_MENU, &CatalogueWindow::ShowAboutBox, this, 0x0010, 0x001F);

  list_->Bind(wxEVT_LIST_ITEM_SELECTED, &CatalogueWindow::KeepSelectionMark, this);
  list_->Bind(wxEVT_LIST_ITEM_FOCUSED, &CatalogueWindow::KeepSelectionMark, this);
  OnListDoubleClick(*list_, [this] { commands_.OpenBook(); });
  panel_->Bind(wxEVT_MOTION, &CatalogueWindow::SendPointerAwayFromGuard, this);

  BindDialogKeys(*this, {catalogue::Layout, [this] { CancelLoadOrClose(); },
                         [this](wxWindow* focus) { return TakeEnter(focus); }});
}

// Esc stops a page that is loading; with nothing loading it ends the window.
void CatalogueWindow::CancelLoadOrClose() {
  if (loader_.Loading()) loader_.Cancel();
  else Close();
}

// Enter does what the control with the focus is for, and never ends the
// window: in the page edit it goes to the page typed, on the book list it
// opens the marked book as a double-click does (with no row marked,
// nothing), in an ad pane it is the pane's. Anywhere else it does nothing.
bool CatalogueWindow::TakeEnter(wxWindow* focus) {
  if (IsInsideAdPane(focus)) return false;
  if (focus == pageEdit_) commands_.GoToTypedPage();
  else if ((focus == list_ || (focus && focus->GetParent() == list_)) && RowAtSelectionMark()) commands_.OpenBook();
  return true;
}

// The list sends selection and focus events while it is being destroyed,
// after this window's members are gone.
CatalogueWindow::~CatalogueWindow() {
  list_->Unbind(wxEVT_LIST_ITEM_SELECTED, &CatalogueWindow::KeepSelectionMark, this);
  list_->Unbind(wxEVT_LIST_ITEM_FOCUSED, &CatalogueWindow::KeepSelectionMark, this);
}

void CatalogueWindow::KeepSelectionMark(wxListEvent& event) { selectionMark_ = static_cast<int>(event.GetIndex()); }

void CatalogueWindow::ShowCentred() {
  Show();
  // Without a window manager a frame opens at 0,0 whatever it asked for, so
  // the move comes after Show.
  CentreOnScreen();
}

void CatalogueWindow::DeleteAllRows() {
  list_->DeleteAllItems();
  rows_.clear();
  selectionMark_ = -1;
}

void CatalogueWindow::AppendRow(const CatalogueRow& row) {
  const long index = list_->InsertItem(list_->GetItemCount(), ToDisplay(row.title));
  list_->SetItem(index, 1, ToDisplay(row.latestChapter));
  list_->SetItem(index, 2, ToDisplay(row.author));
  list_->SetItem(index, 3, ToDisplay(row.updateTime));
  list_->SetItem(index, 4, ToDisplay(row.bookAddress));
  rows_.push_back(row);
}

std::optional<CatalogueRow> CatalogueWindow::RowAtSelectionMark() const {
  if (selectionMark_ < 0 || selectionMark_ >= static_cast<int>(rows_.size())) return std::nullopt;
  return rows_[static_cast<std::size_t>(selectionMark_)];
}

void CatalogueWindow::FetchListPage(const std::string& address, PageArrived done) {
  loader_.Load(address, *list_, std::move(done));
}

std::string CatalogueWindow::PageEditText() const { return pageEdit_->GetValue().utf8_string(); }

void CatalogueWindow::SelectPageEdit() {
  pageEdit_->SetFocus();
  pageEdit_->SelectAll();
}

void CatalogueWindow::Message(const std::string& text, BoxIcon icon) { ShowMessage(this, Utf8Text(text), icon); }

// Like the catalogue window itself, the reading window has no owner; while it
// runs modally the catalogue window takes no input. It opens over the
// catalogue window, wherever that is now.
void CatalogueWindow::RunReadingWindow() {
  ReadingWindow book(settings_, library_, textSize_);
  book.CentreOver(*this);
  book.ShowModal();
}

// The shelf, like the reading window, runs modally over this window.
void CatalogueWindow::RunShelfWindow() {
  ShelfWindow shelf(settings_, library_, textSize_, this);
  shelf.CentreOnParent();
  shelf.ShowModal();
}

// Bound to every number from 0x10 to 0x1F: the About command is recognised
// with its low four bits cleared.
void CatalogueWindow::ShowAboutBox(wxCommandEvent&) {
  AboutBox about(this);
  about.ShowModal();
}

void CatalogueWindow::SendPointerAwayFromGuard(wxMouseEvent& event) {
  if (catalogue::InMouseGuard(event.GetX(), event.GetY())) {
    const wxPoint target = panel_->ScreenToClient(wxPoint(100, 100));
    panel_->WarpPointer(target.x, target.y);
  }
  event.Skip();
}

}  // namespace quillmere
