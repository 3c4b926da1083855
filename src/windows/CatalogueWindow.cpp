#include "windows/CatalogueWindow.h"

#include <wx/menu.h>
#include <wx/weakref.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "ui/AccessibleName.h"
#include "ui/ButtonCommands.h"
#include "ui/Controls.h"
#include "ui/DialogKeys.h"
#include "ui/GbkDisplay.h"
#include "ui/Help.h"
#include "ui/ListStyle.h"
#include "ui/MessageBoxes.h"
#include "ui/PageLoader.h"
#include "ui/Resources.h"
#include "ui/StringTable.h"
#include "ui/Utf8Text.h"
#include "ui/WorkArea.h"
#include "windows/AboutBox.h"
#include "windows/CatalogueControls.h"
#include "windows/ReadingWindow.h"
#include "windows/ShelfWindow.h"

namespace quillmere {
namespace {

// The menu bar's place for the About command: the end of "关于作者".
constexpr int AboutMenuIndex = 1;
constexpr int SettingsMenuIndex = 0;
// The 设置 menu's site choices: one command each, from this number on.
constexpr int FirstSiteCommand = wxID_HIGHEST + 100;

}  // namespace

CatalogueWindow::CatalogueWindow(Session& session)
    : session_(session), settings_(session.TheSettings()), commands_(*this, settings_, session.CatalogueSite()) {
  wxXmlResource& resources = *wxXmlResource::Get();
  resources.LoadFrame(this, nullptr, wxString::Format("%d", catalogue::Layout));
  panel_ = XRCCTRL(*this, "panel", wxPanel);
  list_ = &ControlOf<TextRowsList>(*this, catalogue::BookList);
  searchEdit_ = &ControlOf<wxTextCtrl>(*this, catalogue::SearchEdit);
  pageEdit_ = &ControlOf<wxTextCtrl>(*this, catalogue::PageEdit);
  panes_ = std::make_unique<AdPanes>(*panel_, catalogue::AdPanePlaces);

  wxMenuBar* menuBar = resources.LoadMenuBar(wxString::Format("%d", catalogue::MenuBar));
  AddAboutCommand(*menuBar->GetMenu(AboutMenuIndex), Utf8Text(LoadResourceString(AboutCommandTextId)));
  AddSiteChoices(*menuBar->GetMenu(SettingsMenuIndex));
  SetMenuBar(menuBar);

  SetIcons(ProgramIcons());
  // The fifth column holds the book address and is never seen.
  list_->SetColumns({{"文章标题", 110}, {"最新章节", 190}, {"作者", 70}, {"更新时间", 115}, {"网站地址", 0}});
  NameByCaption(*searchEdit_, *this, catalogue::SearchCaption);
  NameForScreenReaders(*pageEdit_, Utf8Text(catalogue::PageEditName));
  NameByCaption(*list_, *this, catalogue::ListCaption);
  BindCommands();
  panel_->Bind(wxEVT_PAINT, &CatalogueWindow::StartPanesAfterFirstPaint, this);

  for (const int button : catalogue::CategoryButtons) categoryCaptions_.push_back(FindWindow(button)->GetLabel());
  searchNote_ = XRCCTRL(*this, catalogue::SearchNote, wxStaticText)->GetLabel();
  ShowSite();

  FitWithinWorkArea(*this);
  searchEdit_->SetFocus();
}

// The built-in site first; each site by the name its rules file gives it.
// Without a rules site there is nothing to choose, and the menu stays as
// it always was.
void CatalogueWindow::AddSiteChoices(wxMenu& menu) {
  const std::vector<const Site*>& sites = session_.Sites().All();
  if (sites.size() < 2) return;
  for (std::size_t k = 0; k < sites.size(); ++k) {
    const int id = FirstSiteCommand + static_cast<int>(k);
    menu.InsertRadioItem(k, id, Utf8Text(sites[k]->Name()))->Check(sites[k] == &commands_.TheSite());
    Bind(wxEVT_MENU, [this, site = sites[k]](wxCommandEvent&) {
      if (site == &commands_.TheSite()) return;
      session_.ChooseSite(site->Key());
      commands_.UseSite(*site);
      ShowSite();
    }, id);
  }
  menu.InsertSeparator(sites.size());
}

// The page edit starts with the current page, as the window did.
void CatalogueWindow::ShowSite() {
  const std::vector<std::string> names = commands_.TheSite().CategoryNames();
  for (std::size_t k = 0; k < catalogue::CategoryButtons.size(); ++k) {
    wxWindow& button = *FindWindow(catalogue::CategoryButtons[k]);
    button.SetLabel(names.empty() ? categoryCaptions_[k] : k < names.size() ? Utf8Text(names[k]) : wxString());
    button.Enable(names.empty() || k < names.size());
  }
  XRCCTRL(*this, catalogue::SearchNote, wxStaticText)
      ->SetLabel(commands_.SearchOn() ? Utf8Text(catalogue::SearchHint) : searchNote_);
  pageEdit_->ChangeValue(wxString::Format("%d", commands_.Page()));
}

// The panes start their web engine only once the window has painted: the
// window is there for the user at once, and the panes fill after it.
void CatalogueWindow::StartPanesAfterFirstPaint(wxPaintEvent& event) {
  event.Skip();
  panel_->Unbind(wxEVT_PAINT, &CatalogueWindow::StartPanesAfterFirstPaint, this);
  CallAfter([this] { panes_->Navigate(settings_.adBase); });
}

void CatalogueWindow::BindCommands() {
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
    if (const int category = catalogue::CategoryForButton(event.GetId())) commands_.ChooseCategory(category);
    else event.Skip();
  });
  // Without a search the button does nothing and the note keeps saying
  // search is unavailable.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { if (commands_.SearchOn()) commands_.Search(); }, catalogue::SearchButton);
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

  markFollower_ = std::make_unique<SelectionMarkFollower>(*list_, [this](int row) { commands_.MarkRow(row); });
  OnListDoubleClick(*list_, [this] { commands_.OpenBook(); });
  panel_->Bind(wxEVT_MOTION, &CatalogueWindow::SendPointerAwayFromGuard, this);

  BindDialogKeys(*this, {catalogue::Layout, [this] { return commands_.StopLoading(); }, [this] { Close(); },
                         [this](wxWindow* focus) { return TakeEnter(focus); }});
  // A closing window loads nothing more and shows nothing of a load; while
  // a box is open it waits for the box (see MessageBoxes.h).
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    commands_.StopLoading();
    if (BoxOpen() && event.CanVeto()) {
      event.Veto();
      AfterBoxes([window = wxWeakRef<CatalogueWindow>(this)] {
        if (window) window->Close();
      });
      return;
    }
    event.Skip();
  });
}

// Enter does what the control with the focus is for, and never ends the
// window: in the search edit it searches (while search is on), in the page
// edit it goes to the page typed, on the book list it opens the marked book
// as a double-click does (with no row marked, nothing), in an ad pane it is
// the pane's. Anywhere else it does nothing.
bool CatalogueWindow::TakeEnter(wxWindow* focus) {
  if (IsInsideAdPane(focus)) return false;
  if (focus == searchEdit_ && commands_.SearchOn()) commands_.Search();
  else if (focus == pageEdit_) commands_.GoToTypedPage();
  else if ((focus == list_ || (focus && focus->GetParent() == list_)) && commands_.MarkedRow()) commands_.OpenBook();
  return true;
}

CatalogueWindow::~CatalogueWindow() = default;

void CatalogueWindow::ShowCentred() {
  Show();
  // Without a window manager a frame opens at 0,0 whatever it asked for, so
  // the move comes after Show.
  CentreOnScreen();
  KeepInsideWorkArea(*this);
}

void CatalogueWindow::ShowRows(const std::vector<CatalogueRow>& rows) {
  std::vector<std::vector<wxString>> texts;
  texts.reserve(rows.size());
  for (const CatalogueRow& row : rows)
    texts.push_back({ToDisplay(row.title), ToDisplay(row.latestChapter), ToDisplay(row.author),
                     ToDisplay(row.updateTime), AddressToDisplay(row.bookAddress)});
  list_->ShowRows(std::move(texts));
}

void CatalogueWindow::FetchListPage(const std::string& address, PageArrived done) {
  loader_.Load(address, *list_, std::move(done));
}

void CatalogueWindow::StopFetch() { loader_.Cancel(); }

std::string CatalogueWindow::SearchEditText() const { return searchEdit_->GetValue().utf8_string(); }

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
  ReadingWindow book(session_);
  book.CentreOver(*this);
  book.ShowModal();
}

// The shelf, like the reading window, runs modally over this window.
void CatalogueWindow::RunShelfWindow() {
  ShelfWindow shelf(session_, this);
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
