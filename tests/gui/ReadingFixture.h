#pragma once
// The reading window's tests: a demo book handed off as the catalogue window
// hands off its row, the real window opened over the loopback site, and ways
// to read the window back.
#include <string>
#include <vector>

#include "SiteContent.h"
#include "gui/support/WindowTest.h"
#include "windows/ReadingControls.h"
#include "windows/ReadingWindow.h"

namespace quillmere::testing {

// The demo site's awkward books of category 1's first list page.
demo::Book DemoBook(demo::Awkward kind);

class ReadingWindowTest : public WindowTest {
 protected:
  void TearDown() override;

  // in.txt and Address.txt for the book, as a double-click on its row writes
  // them (GBK, the address on the test site).
  void HandOff(const demo::Book& book);
  std::string BookAddress(const demo::Book& book) const;
  std::string IndexAddress(const demo::Book& book) const;

  // A new window, shown (not modal), so its start has run.
  ReadingWindow& OpenWindow();
  ReadingWindow& Window() { return *window_; }

  // The text of a static control, UTF-8 as shown.
  std::string Label(int id) const;
  // The reading pane's text as shown.
  std::string ReadingPane() const;
  // GBK text as the reading pane shows it: decoded, with bare line feeds.
  static std::string Shown(const std::string& gbk);
  std::string ToggleCaption() const { return Label(reading::TogglePaneButton); }
  wxRect WindowRect() const { return window_->GetScreenRect(); }
  // Gives the window a new place and size as the user would, and waits (at
  // most two seconds) until the X server has made it so, so that no late
  // answer to an earlier size undoes a later one.
  bool ResizeWindow(const wxRect& rect);
  // Whether the window's rectangle is rect, or becomes it within two
  // seconds: the X server answers a resize when it gets to it.
  bool WindowBecomes(const wxRect& rect) const;
  wxRect ToggleRect() const;

  void DoubleClickChapter(int row);
  // The targets asked of the site, the ad panes' left out.
  std::vector<std::string> SiteTargets() const;

  // What the window must hold and show for a chapter: the extractor's bytes
  // of the demo site's page.
  std::string ChapterBytes(const demo::Book& book, int chapter) const;

  ReadingWindow* window_ = nullptr;
};

}  // namespace quillmere::testing
