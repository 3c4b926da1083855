#pragma once
// The reading window: one book, its chapter list, the reading pane and five
// ad panes. It binds the controls and shows; the commands themselves are
// ReadingCommands'.
#include <memory>
#include <string>
#include <utility>

#include <wx/dialog.h>

#include "adpane/AdPane.h"
#include "commands/ReadingCommands.h"
#include "commands/ReadingLookCommands.h"
#include "ui/PageLoader.h"
#include "ui/PageTextFill.h"
#include "ui/ReadingPaneView.h"
#include "ui/SelectionMark.h"
#include "session/Session.h"

class wxButton;
class wxTextCtrl;

namespace quillmere {

class ChapterListCtrl;

class ReadingWindow : public wxDialog, private ReadingView {
 public:
  // Only builds the window from its layout: nothing is read or fetched
  // until it is shown. session must outlive the window.
  // site: the one the book is read from; the catalogue's without one.
  explicit ReadingWindow(Session& session, wxWindow* parent = nullptr, const Site* site = nullptr);

  // The first Show (ShowModal included) runs the window's start first, so
  // that the collapse and the translucency are in place before it appears.
  bool Show(bool show = true) override;

  // Opens centred over window (the catalogue window, wherever the user has
  // moved it) instead of over the parent or the screen.
  void CentreOver(const wxWindow& window) { centreOver_ = &window; }
  // Opens the chapter with that address once shown, its index loaded first.
  void StartAtChapter(std::string chapterAddress) { startChapter_ = std::move(chapterAddress); }

  const ReadingCommands& Commands() const { return commands_; }
  const ReadingLookCommands& LookCommands() const { return lookCommands_; }
  ChapterListCtrl* ChapterList() const { return chapterList_; }
  bool Loading() const { return commands_.Loading(); }

 private:
  void Start();
  void BindCommands();
  // Every way out of the window: its loads stop first, so that nothing of
  // them runs for a window that is closing.
  void Finish(int result);
  bool TakeEnter(wxWindow* focus);
  bool TakeReadingKey(const wxKeyEvent& key, wxWindow* focus);

  // ReadingView
  void ShowRows(const std::vector<ChapterRow>& rows) override;
  void SelectRow(int row) override;
  void RedrawRow(int row) override;
  void ShowBookFacts(const std::string& title, const std::string& latest, const std::string& author,
                     const std::string& updateTime) override;
  void ShowChapterTitle(const std::string& title) override;
  void ShowChapterText(const std::string& text, PanePlace place) override;
  std::int64_t FirstShownCharacter() const override;
  void ShowOfflineNote() override;
  void ShowSuspectNote(const std::string& note) override;
  void RedrawAllRows() override;
  ScreenRect WindowRect() const override;
  ScreenRect WorkArea() const override;
  ScreenRect ToggleButtonRect() const override;
  void MoveWindow(const ScreenRect& rect) override;
  void SetToggleCaption(const std::string& caption) override;
  void Fetch(const std::string& address, Load load, PageArrived done) override;
  void StopFetch(Load load) override;
  void FetchAhead(const std::string& address, PageArrived done) override;
  void StopFetchAhead() override;
  void Message(const std::string& text, BoxIcon icon) override;
  bool OpenInBrowser(const std::string& browserArgument) override;

  void Centre();
  // 阅读设置, from the pane's context menu or Ctrl+,.
  void OpenReadingSettings();
  PageLoader& LoaderFor(Load load);

  Session& session_;
  const Settings& settings_;
  TextSize& textSize_;
  bool started_ = false;
  const wxWindow* centreOver_ = nullptr;
  std::string startChapter_;
  ChapterListCtrl* chapterList_ = nullptr;
  wxTextCtrl* readingPane_ = nullptr;
  std::unique_ptr<PageTextFill> paneFill_;
  std::unique_ptr<ReadingPaneView> paneView_;
  // Where the pane is to show the text being filled in.
  PanePlace pendingPlace_;
  ReadingLookCommands lookCommands_;
  wxButton* toggle_ = nullptr;
  std::unique_ptr<AdPanes> panes_;
  wxWindow* txtNotePlace_ = nullptr;
  PageLoader indexLoader_{*this, NetworkFailureMessage, session_.Agent()};
  PageLoader chapterLoader_{*this, NetworkFailureMessage, session_.Agent()};
  PageLoader txtLoader_{*this, NetworkFailureMessage, session_.Agent()};
  QuietPageLoader ahead_{session_.Budget(), session_.Agent()};
  ReadingCommands commands_;
  std::unique_ptr<SelectionMarkFollower> markFollower_;
};

}  // namespace quillmere
