#pragma once
// The reading window, dialog 132: one book, its chapter list, the reading
// pane and five ad panes. It binds the controls and shows; the commands
// themselves are ReadingCommands'.
#include <array>

#include <wx/dialog.h>

#include "reading/ReadingCommands.h"

class wxButton;
class wxStaticText;
class wxTextCtrl;

namespace quillmere {

class CWebBrowser2;
class ChapterListCtrl;

inline constexpr int ReadingTemplate = 132;

class COnlyBook : public wxDialog, private ReadingView {
 public:
  // Only builds the window from its template: nothing is read or fetched
  // until it is shown.
  explicit COnlyBook(wxWindow* parent = nullptr);

  // The first Show (ShowModal included) runs the window's start first, so
  // that the collapse and the translucency are in place before it appears.
  bool Show(bool show = true) override;

  const ReadingCommands& Commands() const { return m_commands; }
  ChapterListCtrl* ChapterList() const { return m_listChapters; }

 private:
  void OnInitDialog();
  void SetUpChapterList();
  void NavigatePanes();

  // ReadingView
  int RowCount() const override;
  void DeleteAllRows() override;
  void AppendRows(const std::vector<ChapterRow>& rows) override;
  ChapterRow Row(int index) const override;
  int SelectionMark() const override;
  void ShowBookFacts(const std::string& title, const std::string& latest, const std::string& author,
                     const std::string& updateTime) override;
  void ShowChapterTitle(const std::string& title) override;
  void ShowChapterText(const std::string& text) override;
  wxRect WindowRect() const override;
  wxRect ToggleButtonRect() const override;
  void MoveWindow(const wxRect& rect) override;
  void SetToggleCaption(const wxString& caption) override;
  std::optional<std::string> Fetch(const std::string& address) override;
  void Message(const wxString& text, BoxIcon icon) override;
  void OpenInBrowser(const std::string& address) override;

  void OnViewIndex(wxCommandEvent&) { m_commands.OnViewIndex(); }
  void OnTogglePane(wxCommandEvent&) { m_commands.OnTogglePane(); }
  void OnNextChapter(wxCommandEvent&) { m_commands.OnNextChapter(); }
  void OnPrevChapter(wxCommandEvent&) { m_commands.OnPrevChapter(); }
  void OnReadOnline(wxCommandEvent&) { m_commands.OnReadOnline(); }
  void OnCancel(wxCommandEvent&) { EndDialog(wxID_CANCEL); }
  void OnTxtDownload(wxCommandEvent&) { m_commands.OnTxtDownload(); }
  void OnClose(wxCloseEvent&) { EndDialog(wxID_CANCEL); }
  void OnCharHook(wxKeyEvent& event);
  void OnDblclkChapterList(wxMouseEvent& event);

  bool m_initialised = false;
  ChapterListCtrl* m_listChapters = nullptr;
  wxTextCtrl* m_text = nullptr;  // 1040, the reading pane
  wxButton* m_toggle = nullptr;  // 1009
  // 1033, 1035, 1042, 1004 and 1034, in the order they are navigated.
  std::array<CWebBrowser2*, 5> m_panes{};
  ReadingCommands m_commands{*this};

  wxDECLARE_EVENT_TABLE();
};

}  // namespace quillmere
