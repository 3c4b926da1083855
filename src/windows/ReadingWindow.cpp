#include "windows/ReadingWindow.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/xrc/xh_dlg.h>
#include <wx/xrc/xmlres.h>

#include "commands/ContactTexts.h"
#include "ui/AccessibleName.h"
#include "ui/ButtonCommands.h"
#include "ui/Controls.h"
#include "ui/DialogKeys.h"
#include "ui/GbkDisplay.h"
#include "ui/ListStyle.h"
#include "ui/MessageBoxes.h"
#include "ui/PageLoader.h"
#include "ui/Utf8Text.h"
#include "ui/WorkArea.h"
#include "windows/ChapterList.h"
#include "windows/ReadingControls.h"
#include "windows/ReadingLookDialog.h"

namespace quillmere {
namespace {

constexpr unsigned char Opacity = 245;

// The layout asks for a tool window (small caption, no task-bar button),
// styles the stock dialog handler has no names for. This one knows them; it
// handles every dialog of the program the same way otherwise.
class ToolWindowDialogXmlHandler : public wxDialogXmlHandler {
 public:
  ToolWindowDialogXmlHandler() {
    XRC_ADD_STYLE(wxFRAME_TOOL_WINDOW);
    XRC_ADD_STYLE(wxFRAME_NO_TASKBAR);
  }
};

void AddToolWindowStyle() {
  static bool added = false;
  if (added) return;
  added = true;
  wxXmlResource::Get()->InsertHandler(new ToolWindowDialogXmlHandler);
}

ScreenRect ToScreenRect(const wxRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

// What a screen reader says for the controls whose caption is a text or a
// group box beside them rather than their own.
void NameControlsByCaptions(wxWindow& window) {
  NameByCaption(ControlOf<wxWindow>(window, reading::ChapterList), window, reading::ListCaption);
  NameByCaption(ControlOf<wxWindow>(window, reading::IntroductionEdit), window, reading::IntroductionCaption);
  NameByCaption(ControlOf<wxWindow>(window, reading::ReadingPane), window, reading::PaneCaption);
}

}  // namespace

ReadingWindow::ReadingWindow(Session& session, wxWindow* parent, const Site* site)
    : session_(session), settings_(session.TheSettings()), textSize_(session.TheTextSize()),
      lookCommands_(session.TheReadingLook(), session.TheTextSize(),
                    [this](const ReadingLook& look, int points) { paneView_->ShowLook(look, points); }),
      commands_(*this, session.TheLibrary(), site ? *site : session.CatalogueSite()) {
  AddToolWindowStyle();
  wxXmlResource::Get()->LoadDialog(this, parent, wxString::Format("%d", reading::Layout));
  auto* panel = XRCCTRL(*this, "panel", wxPanel);
  chapterList_ = &ControlOf<ChapterListCtrl>(*this, reading::ChapterList);
  chapterList_->DrawOpenedQuieter([this](const ChapterRow& row) { return commands_.WasOpened(row); });
  chapterList_->MarkDownloaded([this](const ChapterRow& row) { return commands_.WasDownloaded(row); });
  markFollower_ = std::make_unique<SelectionMarkFollower>(*chapterList_, [this](int row) { commands_.MarkRow(row); });
  readingPane_ = &ControlOf<wxTextCtrl>(*this, reading::ReadingPane);
  paneFill_ = std::make_unique<PageTextFill>(*readingPane_);
  paneView_ = std::make_unique<ReadingPaneView>(*readingPane_, [this] { OpenReadingSettings(); });
  toggle_ = &ControlOf<wxButton>(*this, reading::TogglePaneButton);
  txtNotePlace_ = &ControlOf<wxTextCtrl>(*this, reading::IntroductionEdit);
  panes_ = std::make_unique<AdPanes>(*panel, reading::AdPanePlaces);
  auto* notice = XRCCTRL(*this, "notice", wxStaticText);
  notice->SetLabelText(Utf8Text(AdvertisingNotice(settings_)));
  notice->Wrap(notice->GetSize().GetWidth());
  NameControlsByCaptions(*this);
  BindCommands();
  FitWithinWorkArea(*this);
  lookCommands_.ShowKept();
}

// One dialog at a time: the menu of the pane can be opened over it.
void ReadingWindow::OpenReadingSettings() {
  if (!lookCommands_.Trying()) RunReadingLookDialog(this, lookCommands_);
}

void ReadingWindow::BindCommands() {
  BindButtonCommands(*this, commands_,
                     {{reading::ViewIndexButton, &ReadingCommands::ViewIndex},
                      {reading::TogglePaneButton, &ReadingCommands::TogglePane},
                      {reading::NextChapterButton, &ReadingCommands::GoToNextChapter},
                      {reading::PreviousChapterButton, &ReadingCommands::GoToPreviousChapter},
                      {reading::ReadOnlineButton, &ReadingCommands::ReadOnline},
                      {reading::TxtDownloadButton, &ReadingCommands::DownloadTxt},
                      {reading::RedownloadButton, &ReadingCommands::RedownloadChapter}});
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(wxID_CANCEL); }, reading::ExitButton);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(wxID_CANCEL); });
  OnListDoubleClick(*chapterList_, [this] { commands_.OpenSelectedChapter(); });
  BindDialogKeys(*this, {reading::Layout, [this] { return commands_.StopLoads(); }, [this] { Finish(wxID_CANCEL); },
                         [this](wxWindow* focus) { return TakeEnter(focus); },
                         [this](const wxKeyEvent& key, wxWindow* focus) { return TakeReadingKey(key, focus); }});
  ControlOf<wxButton>(*this, reading::PreviousChapterButton).SetToolTip(Utf8Text("上一章（←）"));
  ControlOf<wxButton>(*this, reading::NextChapterButton).SetToolTip(Utf8Text("下一章（→）"));
}

// While a box is open the run waits for it (see MessageBoxes.h); the loads
// stop at once, so the box is the last thing a load shows.
void ReadingWindow::Finish(int result) {
  commands_.KeepPlace();
  commands_.StopLoads();
  AfterBoxes([window = wxWeakRef<ReadingWindow>(this), result] {
    if (window) window->EndDialog(result);
  });
}

// Enter on a chapter row opens that chapter (on the list with no row
// marked it does nothing); in an ad pane it is the pane's; anywhere else but on a push button it ends the window, as a
// dialog's default action would.
bool ReadingWindow::TakeEnter(wxWindow* focus) {
  if (IsInsideAdPane(focus)) return false;
  if (focus == chapterList_ || (focus && focus->GetParent() == chapterList_)) {
    if (commands_.SelectionMark() >= 0) commands_.OpenSelectedChapter();
    return true;
  }
  Finish(wxID_OK);
  return true;
}

// Reading by keyboard, wherever typing does not go (an editable field, an
// ad pane): the arrows step as 上一页 and 下一页 do, Page Up, Page Down and
// Space scroll the text and read on across chapters at its ends. In the
// reading pane, which can be typed in, the arrows and Space are the
// caret's; its page keys are the reader's.
bool ReadingWindow::TakeReadingKey(const wxKeyEvent& key, wxWindow* focus) {
  // Ctrl+= (Ctrl++), Ctrl+- and Ctrl+0 size the chapter text, Ctrl+T steps
  // the theme and Ctrl+, opens 阅读设置, wherever the focus is.
  if (key.GetModifiers() == wxMOD_CONTROL || key.GetModifiers() == (wxMOD_CONTROL | wxMOD_SHIFT)) {
    const int points = textSize_.Points();
    switch (key.GetKeyCode()) {
      case '=':
      case '+':
      case WXK_NUMPAD_ADD: lookCommands_.SetTextSize(points + 1); return true;
      case '-':
      case WXK_NUMPAD_SUBTRACT: lookCommands_.SetTextSize(points - 1); return true;
      case '0':
      case WXK_NUMPAD0: lookCommands_.SetTextSize(DefaultTextSize); return true;
      case 'T': lookCommands_.CycleTheme(); return true;
      case ',': OpenReadingSettings(); return true;
      default: return false;
    }
  }
  const bool inPane = focus == readingPane_;
  if ((IsEditableField(focus) && !inPane) || IsInsideAdPane(focus) || key.HasAnyModifiers()) return false;
  // A push button keeps Space for itself.
  if (key.GetKeyCode() == WXK_SPACE && dynamic_cast<wxButton*>(focus)) return false;
  switch (key.GetKeyCode()) {
    case WXK_RIGHT:
      if (inPane) return false;
      commands_.GoToNextChapter();
      return true;
    case WXK_LEFT:
      if (inPane) return false;
      commands_.GoToPreviousChapter();
      return true;
    case WXK_SPACE:
      if (inPane) return false;
      [[fallthrough]];
    case WXK_PAGEDOWN:
      if (!paneFill_->Pending() && paneView_->AtEnd()) commands_.ReadOnFromEnd();
      else readingPane_->ScrollPages(1);
      return true;
    case WXK_PAGEUP:
      if (!paneFill_->Pending() && paneView_->AtTop()) commands_.ReadBackFromTop();
      else readingPane_->ScrollPages(-1);
      return true;
    default: return false;
  }
}

bool ReadingWindow::Show(bool show) {
  if (show && !started_) {
    started_ = true;
    Start();
    Centre();
  }
  const bool changed = wxDialog::Show(show);
  // Without a window manager a window appears where it was made, so the
  // centring is repeated once it is on screen.
  if (show && changed) Centre();
  return changed;
}

void ReadingWindow::Centre() {
  if (!centreOver_) {
    CentreOnParent();
    return;
  }
  const wxRect over = centreOver_->GetScreenRect();
  const wxSize size = GetSize();
  Move(over.x + (over.width - size.x) / 2, over.y + (over.height - size.y) / 2);
  KeepInsideWorkArea(*this);
}

void ReadingWindow::Start() {
  commands_.CollapseToToggleButton();
  SetTransparent(Opacity);
  commands_.ReadFacts();
  chapterList_->SetColumns({{"网址", 0}, {"文章目录", 220}});
  panes_->Navigate(settings_.adBase);
  if (!startChapter_.empty()) commands_.OpenChapterAt(startChapter_);
}

void ReadingWindow::ShowRows(const std::vector<ChapterRow>& rows) { chapterList_->ShowRows(rows); }

void ReadingWindow::SelectRow(int row) { chapterList_->SelectRow(row); }

void ReadingWindow::RedrawRow(int row) { chapterList_->RedrawRow(row); }

void ReadingWindow::RedrawAllRows() { chapterList_->Refresh(); }

void ReadingWindow::ShowBookFacts(const std::string& title, const std::string& latest, const std::string& author,
                                  const std::string& updateTime) {
  ControlOf<wxStaticText>(*this, reading::TitleText).SetLabelText(ToDisplay(title));
  ControlOf<wxStaticText>(*this, reading::LatestChapterText).SetLabelText(ToDisplay(latest));
  ControlOf<wxStaticText>(*this, reading::AuthorText).SetLabelText(ToDisplay(author));
  ControlOf<wxStaticText>(*this, reading::UpdateTimeText).SetLabelText(ToDisplay(updateTime));
}

void ReadingWindow::ShowChapterTitle(const std::string& title) {
  ControlOf<wxStaticText>(*this, reading::ChapterTitleText).SetLabelText(ToDisplay(title));
}

// The text keeps the extractor's CR LF; the text control wants bare line
// feeds, so the pair is turned into one only on the way to the screen. A
// long chapter is decoded in steps (see PageTextFill).
void ReadingWindow::ShowChapterText(const std::string& text, PanePlace place) {
  pendingPlace_ = place;
  paneFill_->Show(text, [this] { paneView_->ShowPlace(pendingPlace_); });
}

// While a text is being filled in the pane still shows the one before; the
// place the new one is to show is the one it has.
std::int64_t ReadingWindow::FirstShownCharacter() const {
  if (!paneFill_->Pending()) return paneView_->FirstShownCharacter();
  return pendingPlace_.kind == PanePlace::Kind::At ? pendingPlace_.character : 0;
}

// Shown once, and then for the window's life: the list stays the library's.
// It sits at the top of the rows, below the column headers.
void ReadingWindow::ShowOfflineNote() {
  auto& note = ControlOf<wxStaticText>(*this, reading::OfflineNote);
  const wxRect rows = RowsArea(*chapterList_);
  note.SetSize(rows.x, rows.y, rows.width, note.GetSize().y);
  note.Show();
  note.Raise();
}

// The note and its button keep their places above the pane; the pane
// itself is left as it is.
void ReadingWindow::ShowSuspectNote(const std::string& note) {
  auto& shown = ControlOf<wxStaticText>(*this, reading::SuspectNote);
  shown.SetLabelText(Utf8Text(note));
  shown.Show(!note.empty());
  ControlOf<wxButton>(*this, reading::RedownloadButton).Show(!note.empty());
}

ScreenRect ReadingWindow::WindowRect() const { return ToScreenRect(GetScreenRect()); }

ScreenRect ReadingWindow::WorkArea() const { return ToScreenRect(WorkAreaOf(*this)); }

// Worked out from the window's own rectangle rather than asked of the
// toolkit, which places nothing on the screen before the window is shown;
// the first collapse happens before that.
ScreenRect ReadingWindow::ToggleButtonRect() const {
  const wxRect window = GetScreenRect();
  const wxSize client = GetClientSize();
  const int border = (window.width - client.x) / 2;
  const wxPoint clientOrigin(window.x + border, window.GetBottom() + 1 - border - client.y);
  wxRect button = toggle_->GetRect();
  button.Offset(clientOrigin + toggle_->GetParent()->GetPosition());
  return ToScreenRect(button);
}

void ReadingWindow::MoveWindow(const ScreenRect& rect) {
  SetSize(rect.x, rect.y, rect.width, rect.height);
  Refresh();
}

void ReadingWindow::SetToggleCaption(const std::string& caption) { toggle_->SetLabel(Utf8Text(caption)); }

// Each kind of load has a loader of its own and puts its note over what it
// will change: the chapter list, the reading pane, and for the TXT book page
// the empty introduction box beside the TXT button.
PageLoader& ReadingWindow::LoaderFor(Load load) {
  switch (load) {
    case Load::Index: return indexLoader_;
    case Load::Chapter: return chapterLoader_;
    case Load::TxtBookPage: break;
  }
  return txtLoader_;
}

void ReadingWindow::Fetch(const std::string& address, Load load, PageArrived done) {
  wxWindow* over = load == Load::Index ? static_cast<wxWindow*>(chapterList_)
                   : load == Load::Chapter ? static_cast<wxWindow*>(readingPane_)
                                           : txtNotePlace_;
  LoaderFor(load).Load(address, *over, std::move(done));
}

void ReadingWindow::StopFetch(Load load) { LoaderFor(load).Cancel(); }

void ReadingWindow::FetchAhead(const std::string& address, PageArrived done) { ahead_.Load(address, std::move(done)); }

void ReadingWindow::StopFetchAhead() { ahead_.Cancel(); }

void ReadingWindow::Message(const std::string& text, BoxIcon icon) { ShowMessage(this, Utf8Text(text), icon); }

// The toolkit's own report of a browser that would not start is English and
// says nothing of the address; the commands say it instead.
bool ReadingWindow::OpenInBrowser(const std::string& browserArgument) {
  wxLogNull quiet;
  return wxLaunchDefaultBrowser(wxString::FromAscii(browserArgument.c_str()));
}

}  // namespace quillmere
