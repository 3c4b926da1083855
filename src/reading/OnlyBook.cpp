#include "reading/OnlyBook.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xh_dlg.h>
#include <wx/xrc/xmlres.h>

#include "app/FetchPage.h"
#include "app/GbkDisplay.h"
#include "app/Help.h"
#include "app/Utf8Text.h"
#include "reading/ChapterList.h"
#include "site/Settings.h"
#include "webpane/WebBrowser2.h"

namespace quillmere {
namespace {

enum Control {
  TxtDownloadButton = 1002,
  ReadOnlineButton = 1003,
  ExitButton = 1005,
  ViewIndexButton = 1006,
  PrevChapterButton = 1007,
  NextChapterButton = 1008,
  TogglePaneButton = 1009,
};

struct Pane {
  int id;
  const char* path;
};
// In the order they are navigated.
constexpr std::array<Pane, 5> Panes = {{{1033, "/rjgg/guge1.html"},
                                        {1035, "/rjgg/guge2.html"},
                                        {1042, "/rjgg/taobao1.html"},
                                        {1004, "/rjgg/guge3.html"},
                                        {1034, "/rjgg/taobao2.html"}}};

constexpr unsigned char Opacity = 245;
const wxColour ChapterListColour(104, 183, 37);


wxString AdvertisingNotice() {
  return Utf8Text("广告位招商:有希望申请广告位的商家或者网站主以及卖家，请联系本软件作者QQ：") + Utf8Text(ContactNumber) +
         Utf8Text("，或者联系发送邮件到作者邮箱：") + Utf8Text(ContactMail) +
         Utf8Text("，邮件内容必须注明广告投放时间，广告位尺寸，小说网站优先，小说网站要注明是以什么形式投放，主要有文字"
              "连接形式，以及图片形式，文字连接形式在本软件的搜索结果中会显示，具体价格联系作者后详谈，如果希望合作，"
              "请QQ或者邮件联系");
}

// The template asks for a tool window (small caption, no task-bar button),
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

// The address goes to xdg-open as one argument, never through a shell. Bytes
// that are not printable ASCII (GBK text, blanks) and quotes are sent
// percent-encoded, the form a browser sends them in anyway.
wxString BrowserArgument(const std::string& address) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '\'' || c == '\\') {
      encoded += '%';
      encoded += hex[byte >> 4];
      encoded += hex[byte & 0x0F];
    } else {
      encoded += c;
    }
  }
  return wxString::FromAscii(encoded.c_str());
}

bool IsInsideWebPane(wxWindow* window) {
  for (; window; window = window->GetParent())
    if (dynamic_cast<CWebBrowser2*>(window)) return true;
  return false;
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(COnlyBook, wxDialog)
  EVT_BUTTON(ViewIndexButton, COnlyBook::OnViewIndex)
  EVT_BUTTON(TogglePaneButton, COnlyBook::OnTogglePane)
  EVT_BUTTON(NextChapterButton, COnlyBook::OnNextChapter)
  EVT_BUTTON(PrevChapterButton, COnlyBook::OnPrevChapter)
  EVT_BUTTON(ReadOnlineButton, COnlyBook::OnReadOnline)
  EVT_BUTTON(ExitButton, COnlyBook::OnCancel)
  EVT_BUTTON(TxtDownloadButton, COnlyBook::OnTxtDownload)
  EVT_CLOSE(COnlyBook::OnClose)
  EVT_CHAR_HOOK(COnlyBook::OnCharHook)
wxEND_EVENT_TABLE()
// clang-format on

COnlyBook::COnlyBook(wxWindow* parent) {
  AddToolWindowStyle();
  wxXmlResource& resources = *wxXmlResource::Get();
  resources.LoadDialog(this, parent, wxString::Format("%d", ReadingTemplate));
  auto* panel = XRCCTRL(*this, "panel", wxPanel);
  m_listChapters = XRCCTRL(*this, "1038", ChapterListCtrl);
  m_text = XRCCTRL(*this, "1040", wxTextCtrl);
  m_toggle = XRCCTRL(*this, "1009", wxButton);
  for (std::size_t i = 0; i < Panes.size(); ++i) {
    m_panes[i] = new CWebBrowser2(panel, Panes[i].id);
    resources.AttachUnknownControl(wxString::Format("%d", Panes[i].id), m_panes[i], panel);
  }
  auto* notice = XRCCTRL(*this, "notice", wxStaticText);
  notice->SetLabelText(AdvertisingNotice());
  notice->Wrap(notice->GetSize().GetWidth());

  // A double-click anywhere in the list's item area, on a row or below the
  // last one, reads the chapter at the selection mark.
  m_listChapters->GetTargetWindow()->Bind(wxEVT_LEFT_DCLICK, &COnlyBook::OnDblclkChapterList, this);
  Fit();
}

bool COnlyBook::Show(bool show) {
  if (show && !m_initialised) {
    m_initialised = true;
    OnInitDialog();
    CentreOnParent();
  }
  const bool changed = wxDialog::Show(show);
  // Without a window manager a window appears where it was made, so the
  // centring is repeated once it is on screen.
  if (show && changed) CentreOnParent();
  return changed;
}

void COnlyBook::OnInitDialog() {
  m_commands.CollapseToToggleButton();
  m_listChapters->SetBackgroundColour(ChapterListColour);
  SetTransparent(Opacity);
  m_commands.ReadFacts();
  SetUpChapterList();
  NavigatePanes();
}

void COnlyBook::SetUpChapterList() {
  m_listChapters->SetWindowStyleFlag(m_listChapters->GetWindowStyleFlag() | wxLC_HRULES | wxLC_VRULES);
  m_listChapters->InsertColumn(0, Utf8Text("网址"), wxLIST_FORMAT_LEFT, 0);
  m_listChapters->InsertColumn(1, Utf8Text("文章目录"), wxLIST_FORMAT_LEFT, 220);
}

void COnlyBook::NavigatePanes() {
  for (std::size_t i = 0; i < Panes.size(); ++i) m_panes[i]->Navigate(AdPaneAddress(Panes[i].path));
}

int COnlyBook::RowCount() const { return m_listChapters->RowCount(); }

void COnlyBook::DeleteAllRows() { m_listChapters->DeleteAllRows(); }

void COnlyBook::AppendRows(const std::vector<ChapterRow>& rows) { m_listChapters->AppendRows(rows); }

ChapterRow COnlyBook::Row(int index) const { return m_listChapters->Row(index); }

int COnlyBook::SelectionMark() const { return m_listChapters->SelectionMark(); }

void COnlyBook::ShowBookFacts(const std::string& title, const std::string& latest, const std::string& author,
                              const std::string& updateTime) {
  XRCCTRL(*this, "1024", wxStaticText)->SetLabelText(ToDisplay(title));
  XRCCTRL(*this, "1030", wxStaticText)->SetLabelText(ToDisplay(latest));
  XRCCTRL(*this, "1029", wxStaticText)->SetLabelText(ToDisplay(author));
  XRCCTRL(*this, "1032", wxStaticText)->SetLabelText(ToDisplay(updateTime));
}

void COnlyBook::ShowChapterTitle(const std::string& title) {
  XRCCTRL(*this, "1041", wxStaticText)->SetLabelText(ToDisplay(title));
}

// The text keeps the extractor's CR LF; the text control wants bare line
// feeds, so the pair is turned into one only on the way to the screen.
void COnlyBook::ShowChapterText(const std::string& text) {
  wxString shown = ToDisplay(text);
  shown.Replace("\r\n", "\n");
  m_text->ChangeValue(shown);
}

wxRect COnlyBook::WindowRect() const { return GetScreenRect(); }

// Worked out from the window's own rectangle rather than asked of the
// toolkit, which places nothing on the screen before the window is shown;
// the first collapse happens before that.
wxRect COnlyBook::ToggleButtonRect() const {
  const wxRect window = GetScreenRect();
  const wxSize client = GetClientSize();
  const int border = (window.width - client.x) / 2;
  const wxPoint clientOrigin(window.x + border, window.GetBottom() + 1 - border - client.y);
  wxRect button = m_toggle->GetRect();
  button.Offset(clientOrigin + m_toggle->GetParent()->GetPosition());
  return button;
}

void COnlyBook::MoveWindow(const wxRect& rect) {
  SetSize(rect);
  Refresh();
}

void COnlyBook::SetToggleCaption(const wxString& caption) { m_toggle->SetLabel(caption); }

std::optional<std::string> COnlyBook::Fetch(const std::string& address) {
  return FetchPage(this, address, NetworkFailureMessage);
}

void COnlyBook::Message(const wxString& text, BoxIcon icon) { ShowMessage(this, text, icon); }

void COnlyBook::OpenInBrowser(const std::string& address) { wxLaunchDefaultBrowser(BrowserArgument(address)); }

// A dialog's keys: F1 asks for help, Esc cancels, and Enter anywhere but on a
// push button (or in a web pane, which takes it itself) ends the window.
void COnlyBook::OnCharHook(wxKeyEvent& event) {
  if (IsHelpKey(event)) {
    ShowHelpFor(ReadingTemplate, this);
    return;
  }
  const int key = event.GetKeyCode();
  if (key == WXK_ESCAPE) {
    EndDialog(wxID_CANCEL);
    return;
  }
  wxWindow* focus = FindFocus();
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !dynamic_cast<wxButton*>(focus) &&
      !IsInsideWebPane(focus)) {
    EndDialog(wxID_OK);
    return;
  }
  event.Skip();
}

void COnlyBook::OnDblclkChapterList(wxMouseEvent& event) {
  m_commands.OnDblclkChapterList();
  event.Skip();
}

}  // namespace quillmere
