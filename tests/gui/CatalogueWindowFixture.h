#pragma once
// A real catalogue window, shown, against the loopback site.
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <wx/weakref.h>

#include "windows/CatalogueWindow.h"
#include "gui/support/WindowTest.h"
#include "windows/CatalogueControls.h"
#include "adpane/AdPane.h"

namespace quillmere::testing {

class CatalogueWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SetNavigationObserver([this](wxWindowID pane, const std::string& address) {
      navigations_.emplace_back(pane, address);
    });
    window_ = new CatalogueWindow(TheSession());
    window_->ShowCentred();
    LetWindowsSettle();
  }
  void TearDown() override {
    DestroyWindow(window_.get());
    SetNavigationObserver({});
    WindowTest::TearDown();
  }

  CatalogueWindow& Window() { return *window_; }
  const CatalogueCommands& State() { return window_->Commands(); }
  TextRowsList& List() { return ControlOf<TextRowsList>(*window_, catalogue::BookList); }
  wxTextCtrl& PageEdit() { return ControlOf<wxTextCtrl>(*window_, catalogue::PageEdit); }
  void Click(int id) { ClickButton(*window_, id); }
  // The panes navigate once the window has painted: lets the toolkit run
  // until count navigations were seen.
  void WaitForNavigations(std::size_t count) {
    WaitForInput([&] { return navigations_.size() >= count; });
  }

  std::vector<std::string> ListTargets() const {
    std::vector<std::string> targets;
    for (const RecordedRequest& request : site_.ListRequests()) targets.push_back(request.target);
    return targets;
  }
  // The five cells of a list row, as shown.
  std::vector<std::string> RowCells(long row) {
    std::vector<std::string> cells;
    for (int column = 0; column < 5; ++column) cells.push_back(List().GetItemText(row, column).utf8_string());
    return cells;
  }

  wxWeakRef<CatalogueWindow> window_;
  std::vector<std::pair<wxWindowID, std::string>> navigations_;
};

}  // namespace quillmere::testing
