#pragma once
// The reading pane as a reader's page. It stays the toolkit's multi-line
// text control, that is GTK's text view: selection, copying, its context
// menu, incremental layout and what a screen reader reads all stay the
// view's own. This styles that view where wxWidgets does not reach: the
// colours (a style sheet of its own), the spacing between lines and
// paragraphs, the first-line indent, and margins that centre lines of at
// most PageWidth characters, recomputed as the pane changes size. It also
// finds and sets the place shown, counted in characters of the text.
#include <cstdint>
#include <functional>

#include <wx/font.h>
#include <wx/textctrl.h>

#include "commands/ReadingCommands.h"
#include "userfiles/ReadingLook.h"

typedef struct _GtkTextView GtkTextView;
typedef struct _GtkCssProvider GtkCssProvider;
typedef struct _GtkTextMark GtkTextMark;

namespace quillmere {

class ReadingPaneView {
 public:
  // pane must outlive this object. settings runs when the user picks
  // 阅读设置 on the pane's context menu.
  ReadingPaneView(wxTextCtrl& pane, std::function<void()> settings);
  ~ReadingPaneView();
  ReadingPaneView(const ReadingPaneView&) = delete;
  ReadingPaneView& operator=(const ReadingPaneView&) = delete;

  // Lays the text out anew in look and the size in points; the character
  // at the top stays at the top.
  void ShowLook(const ReadingLook& look, int points);

  // Scrolls so that place is shown: the top, the end, or the line holding
  // that character at the top. The caret goes there too, so that the
  // pane's own keys go on from what is shown.
  void ShowPlace(PanePlace place);
  // The first character of the line at the top of the pane.
  std::int64_t FirstShownCharacter() const;
  // Whether the pane shows the first, or the last, line of the text.
  bool AtTop() const;
  bool AtEnd() const;

 private:
  void SetMargins();
  void ScrollToPlace();
  void OnIdle(wxIdleEvent& event);
  void OnSize(wxSizeEvent& event);
  int EmPixels() const;

  wxTextCtrl& pane_;
  GtkTextView* view_;
  GtkCssProvider* colours_ = nullptr;
  GtkTextMark* place_ = nullptr;
  std::function<void()> settings_;
  const wxFont templateFont_;
  int pageWidth_ = 0;
  bool toEnd_ = false;
  int scrollsLeft_ = 0;
  int steadyScrolls_ = 0;
};

}  // namespace quillmere
