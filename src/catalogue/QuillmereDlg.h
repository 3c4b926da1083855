#pragma once
// The catalogue window, dialog 102: the program's one top-level frame, with
// menu 130 and a panel holding the template's controls. It binds the controls
// and shows; the commands themselves are CatalogueCommands'.
#include <vector>

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "catalogue/CatalogueCommands.h"

namespace quillmere {

class CWebBrowser2;

inline constexpr int CatalogueTemplate = 102;
inline constexpr int AdvertisingCommandId = 32772;

class CQuillmereDlg : public wxFrame, private CatalogueView {
 public:
  CQuillmereDlg();

  // Shown centred on the screen, as a dialog without an owner opens.
  void ShowCentred();

  const CatalogueCommands& Commands() const { return m_commands; }
  // The row the list's selection mark is on, -1 for none.
  int SelectionMark() const { return m_selectionMark; }
  wxPanel* Panel() const { return m_panel; }

 private:
  // CatalogueView
  void DeleteAllRows() override;
  void AppendRow(const CatalogueRow& row) override;
  std::optional<CatalogueRow> RowAtSelectionMark() const override;
  std::optional<std::string> FetchListPage(const std::string& address) override;
  wxString PageEditText() const override;
  void SelectPageEdit() override;
  void Message(const wxString& text, BoxIcon icon) override;
  void RunReadingWindow() override;

  void SetUpBookList();
  void OnCategory(wxCommandEvent& event);
  void OnFirstPage(wxCommandEvent&) { m_commands.FirstPage(); }
  void OnNextPage(wxCommandEvent&) { m_commands.NextPage(); }
  void OnPreviousPage(wxCommandEvent&) { m_commands.PreviousPage(); }
  void OnLastPage(wxCommandEvent&) { m_commands.LastPage(); }
  void OnGoToPage(wxCommandEvent&) { m_commands.GoToPage(); }
  void OnContact(wxCommandEvent&) { m_commands.ContactMessage(); }
  void OnAdvertising(wxCommandEvent&) { m_commands.AdvertisingMessage(); }
  void OnAboutCommand(wxCommandEvent& event);
  void OnHelpCommand(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnListMark(wxListEvent& event);
  void OnListDoubleClick(wxMouseEvent& event);
  void OnPanelMouseMove(wxMouseEvent& event);

  wxPanel* m_panel = nullptr;
  wxListCtrl* m_list = nullptr;
  wxTextCtrl* m_pageEdit = nullptr;
  CWebBrowser2* m_pane1004 = nullptr;
  CWebBrowser2* m_pane1033 = nullptr;
  // The rows as loaded, GBK bytes and all; the list shows them decoded.
  std::vector<CatalogueRow> m_rows;
  int m_selectionMark = -1;
  CatalogueCommands m_commands{*this};

  wxDECLARE_EVENT_TABLE();
};

}  // namespace quillmere
