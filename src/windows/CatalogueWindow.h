#pragma once
// The catalogue window: the program's one top-level frame, with its menu bar
// and a panel holding the layout's controls. It binds the controls and
// shows; the commands themselves are CatalogueCommands'.
#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "adpane/AdPane.h"
#include "commands/CatalogueCommands.h"
#include "ui/PageLoader.h"
#include "ui/ReportList.h"
#include "ui/SelectionMark.h"
#include "session/Session.h"

namespace quillmere {

class CatalogueWindow : public wxFrame, private CatalogueView {
 public:
  // session must outlive the window; the windows it opens get it too.
  explicit CatalogueWindow(Session& session);
  ~CatalogueWindow() override;

  // Shown centred on the screen, as a window without an owner opens.
  void ShowCentred();

  const CatalogueCommands& Commands() const { return commands_; }
  bool Loading() const { return commands_.Loading(); }
  wxPanel* Panel() const { return panel_; }

 private:
  // CatalogueView
  void ShowRows(const std::vector<CatalogueRow>& rows) override;
  void FetchListPage(const std::string& address, PageArrived done) override;
  void StopFetch() override;
  std::string SearchEditText() const override;
  std::string PageEditText() const override;
  void SelectPageEdit() override;
  void Message(const std::string& text, BoxIcon icon) override;
  void RunReadingWindow() override;
  void RunShelfWindow() override;

  void BindCommands();
  void ShowAboutBox(wxCommandEvent& event);
  bool TakeEnter(wxWindow* focus);
  void SendPointerAwayFromGuard(wxMouseEvent& event);
  void StartPanesAfterFirstPaint(wxPaintEvent& event);
  // The 设置 menu's sites, one checked: the one the catalogue reads.
  void AddSiteChoices(wxMenu& menu);
  // The catalogue reads site from now on: the list starts afresh, the
  // category buttons take its categories' names, the search its search.
  void ShowSite();

  Session& session_;
  const Settings& settings_;
  wxPanel* panel_ = nullptr;
  TextRowsList* list_ = nullptr;
  wxTextCtrl* searchEdit_ = nullptr;
  wxTextCtrl* pageEdit_ = nullptr;
  std::unique_ptr<AdPanes> panes_;
  PageLoader loader_{*this, ListLoadFailureMessage, session_.Agent()};
  CatalogueCommands commands_;
  std::unique_ptr<SelectionMarkFollower> markFollower_;
  // The layout's captions of the category buttons and of the search note,
  // for the built-in site.
  std::vector<wxString> categoryCaptions_;
  wxString searchNote_;
};

}  // namespace quillmere
