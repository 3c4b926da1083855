#pragma once
// The catalogue window: the program's one top-level frame, with its menu bar
// and a panel holding the layout's controls. It binds the controls and
// shows; the commands themselves are CatalogueCommands'.
#include <vector>

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "adpane/AdPane.h"
#include "commands/CatalogueCommands.h"
#include "ui/PageLoader.h"
#include "library/Library.h"
#include "userfiles/Settings.h"
#include "userfiles/TextSize.h"

namespace quillmere {

class CatalogueWindow : public wxFrame, private CatalogueView {
 public:
  // settings, library and textSize must outlive the window; the reading
  // windows it opens get them too.
  CatalogueWindow(const Settings& settings, Library& library, TextSize& textSize);
  ~CatalogueWindow() override;

  // Shown centred on the screen, as a window without an owner opens.
  void ShowCentred();

  const CatalogueCommands& Commands() const { return commands_; }
  // The row the list's selection mark is on, -1 for none.
  int SelectionMark() const { return selectionMark_; }
  bool Loading() const { return loader_.Loading(); }
  wxPanel* Panel() const { return panel_; }

 private:
  // CatalogueView
  void DeleteAllRows() override;
  void AppendRow(const CatalogueRow& row) override;
  std::optional<CatalogueRow> RowAtSelectionMark() const override;
  void FetchListPage(const std::string& address, PageArrived done) override;
  std::string PageEditText() const override;
  void SelectPageEdit() override;
  void Message(const std::string& text, BoxIcon icon) override;
  void RunReadingWindow() override;
  void RunShelfWindow() override;

  void BindCommands();
  void KeepSelectionMark(wxListEvent& event);
  void ShowAboutBox(wxCommandEvent& event);
  void CancelLoadOrClose();
  bool TakeEnter(wxWindow* focus);
  void SendPointerAwayFromGuard(wxMouseEvent& event);

  const Settings& settings_;
  Library& library_;
  TextSize& textSize_;
  wxPanel* panel_ = nullptr;
  wxListCtrl* list_ = nullptr;
  wxTextCtrl* pageEdit_ = nullptr;
  // The rows as loaded, GBK bytes and all; the list shows them decoded.
  std::vector<CatalogueRow> rows_;
  int selectionMark_ = -1;
  PageLoader loader_{*this, ListLoadFailureMessage};
  CatalogueCommands commands_{*this, settings_};
};

}  // namespace quillmere
