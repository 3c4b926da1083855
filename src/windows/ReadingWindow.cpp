#include "windows/ReadingWindow.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xh_dlg.h>
#include <wx/xrc/xmlres.h>

#include "commands/ContactTexts.h"
#include "ui/DialogKeys.h"
#include "ui/GbkDisplay.h"
#include "ui/ListStyle.h"
#include "ui/MessageBoxes.h"
#include "ui/PageLoader.h"
#include "ui/Utf8Text.h"
#include "windows/ChapterList.h"
#include "windows/ReadingControls.h"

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

}  // namespace

ReadingWindow::ReadingWindow(const Settings& settings, wxWindow* parent) : settings_(settings) {
  AddToolWindowStyle();
  wxXmlResource::Get()->LoadDialog(this, parent, wxString::Format("%d", reading::Layout));
  auto* panel = XRCCTRL(*this, "panel", wxPanel);
  chapterList_ = XRCCTRL(*this, "1038", ChapterListCtrl);
  readingPane_ = XRCCTRL(*this, "1040", wxTextCtrl);
  paneFill_ = std::make_unique<PageTextFill>(*readingPane_);
  toggle_ = XRCCTRL(*this, "1009", wxButton);
  panes_ = std::make_unique<AdPanes>(*panel, reading::AdPanePlaces);
  auto* notice = XRCCTRL(*this, "notice", wxStaticText);
  notice->SetLabelText(Utf8Text(AdvertisingNotice(settings_)));
  notice->Wrap(notice->GetSize().GetWidth());
  BindCommands();
  Fit();
}

void ReadingWindow::BindCommands() {
  const auto onButton = [this](int id, void (ReadingCommands::*command)()) {
    Bind(wxEVT_BUTTON, [this, command](wxCommandEvent&) { (commands_.*command)(); }, id);
  };
  onButton(reading::ViewIndexButton, &ReadingCommands::ViewIndex);
  onButton(reading::TogglePaneButton, &ReadingCommands::TogglePane);
  onButton(reading::NextChapterButton, &ReadingCommands::GoToNextChapter);
  onButton(reading::PreviousChapterButton, &ReadingCommands::GoToPreviousChapter);
  onButton(reading::ReadOnlineButton, &ReadingCommands::ReadOnline);
  onButton(reading::TxtDownloadButton, &ReadingCommands::DownloadTxt);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(wxID_CANCEL); }, reading::ExitButton);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndDialog(wxID_CANCEL); });
  OnListDoubleClick(*chapterList_, [this] { commands_.OpenSelectedChapter(); });
  // Enter anywhere but on a push button, or in an ad pane, which takes it
  // itself, ends the window as a dialog's default action would.
  // Esc stops a page that is loading; with nothing loading it ends the
  // window.
  const auto escape = [this] {
    if (loader_.Loading()) loader_.Cancel();
    else EndDialog(wxID_CANCEL);
  };
  BindDialogKeys(*this, {reading::Layout, escape, [this](wxWindow* focus) {
                           if (IsInsideAdPane(focus)) return false;
                           EndDialog(wxID_OK);
                           return true;
                         }});
}

bool ReadingWindow::Show(bool show) {
  if (show && !started_) {
    started_ = true;
    Start();
    CentreOnParent();
  }
  const bool changed = wxDialog::Show(show);
  // Without a window manager a window appears where it was made, so the
  // centring is repeated once it is on screen.
  if (show && changed) CentreOnParent();
  return changed;
}

void ReadingWindow::Start() {
  commands_.CollapseToToggleButton();
  SetTransparent(Opacity);
  commands_.ReadFacts();
  StyleReportList(*chapterList_, {{"网址", 0}, {"文章目录", 220}});
  panes_->Navigate(settings_.adBase);
}

int ReadingWindow::RowCount() const { return chapterList_->RowCount(); }

void ReadingWindow::DeleteAllRows() { chapterList_->DeleteAllRows(); }

void ReadingWindow::AppendRows(const std::vector<ChapterRow>& rows) { chapterList_->AppendRows(rows); }

ChapterRow ReadingWindow::Row(int index) const { return chapterList_->Row(index); }

int ReadingWindow::SelectionMark() const { return chapterList_->SelectionMark(); }

void ReadingWindow::ShowBookFacts(const std::string& title, const std::string& latest, const std::string& author,
                                  const std::string& updateTime) {
  XRCCTRL(*this, "1024", wxStaticText)->SetLabelText(ToDisplay(title));
  XRCCTRL(*this, "1030", wxStaticText)->SetLabelText(ToDisplay(latest));
  XRCCTRL(*this, "1029", wxStaticText)->SetLabelText(ToDisplay(author));
  XRCCTRL(*this, "1032", wxStaticText)->SetLabelText(ToDisplay(updateTime));
}

void ReadingWindow::ShowChapterTitle(const std::string& title) {
  XRCCTRL(*this, "1041", wxStaticText)->SetLabelText(ToDisplay(title));
}

// The text keeps the extractor's CR LF; the text control wants bare line
// feeds, so the pair is turned into one only on the way to the screen. A
// long chapter is decoded in steps (see PageTextFill).
void ReadingWindow::ShowChapterText(const std::string& text) { paneFill_->Show(text); }

ScreenRect ReadingWindow::WindowRect() const { return ToScreenRect(GetScreenRect()); }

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

void ReadingWindow::Fetch(const std::string& address, LoadPlace place, PageArrived done) {
  wxWindow& over = place == LoadPlace::ChapterList ? static_cast<wxWindow&>(*chapterList_) : *readingPane_;
  loader_.Load(address, over, std::move(done));
}

void ReadingWindow::StopFetch() { loader_.Cancel(); }

void ReadingWindow::FetchAhead(const std::string& address, PageArrived done) { ahead_.Load(address, std::move(done)); }

void ReadingWindow::StopFetchAhead() { ahead_.Cancel(); }

void ReadingWindow::Message(const std::string& text, BoxIcon icon) { ShowMessage(this, Utf8Text(text), icon); }

void ReadingWindow::OpenInBrowser(const std::string& browserArgument) {
  wxLaunchDefaultBrowser(wxString::FromAscii(browserArgument.c_str()));
}

}  // namespace quillmere
