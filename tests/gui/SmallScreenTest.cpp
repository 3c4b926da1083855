// Every window on a 1366x768 screen (see CMakeLists.txt): inside the work
// area, and every control of a layout larger than the screen still within
// reach of the panel's scrolling. The reading window widens toward the room
// there is.
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/scrolwin.h>

#include "CatalogueWindowFixture.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "text/GbkText.h"
#include "ui/WorkArea.h"
#include "userfiles/HandOff.h"
#include "windows/AboutBox.h"
#include "windows/FullTextSearchWindow.h"
#include "windows/ReadingControls.h"
#include "windows/ReadingWindow.h"
#include "windows/ShelfWindow.h"

namespace quillmere::testing {
namespace {

// The window lies inside the work area, and each control of its panel can be
// scrolled to: inside the panel's virtual size, which the panel scrolls over
// wherever it is larger than what is seen.
::testing::AssertionResult FitsTheScreen(wxTopLevelWindow& window) {
  LetWindowsSettle();
  const wxRect area = WorkAreaOf(window), place = window.GetScreenRect();
  if (!area.Contains(place))
    return ::testing::AssertionFailure() << "window at " << place.x << "," << place.y << " " << place.width << "x"
                                         << place.height << ", work area " << area.width << "x" << area.height;
  auto* panel = dynamic_cast<wxScrolledWindow*>(window.FindWindow("panel"));
  if (!panel) return ::testing::AssertionFailure() << "no scrolled panel";
  const wxSize seen = panel->GetClientSize(), whole = panel->GetVirtualSize();
  int stepX = 0, stepY = 0;
  panel->GetScrollPixelsPerUnit(&stepX, &stepY);
  if ((whole.y > seen.y && stepY == 0))
    return ::testing::AssertionFailure() << "the panel is " << whole.y << " high, " << seen.y << " seen, no scrolling";
  for (const wxWindow* control : panel->GetChildren()) {
    const wxRect at(panel->CalcUnscrolledPosition(control->GetPosition()), control->GetSize());
    if (at.GetBottom() >= whole.y + 1 || (at.GetRight() >= whole.x + 1 && stepX != 0))
      return ::testing::AssertionFailure() << "control " << control->GetId() << " beyond the panel's reach";
  }
  return ::testing::AssertionSuccess();
}

class SmallScreen : public CatalogueWindowTest {};

TEST_F(SmallScreen, IsTheSizeTheTestAsksFor) {
  const wxRect area = WorkAreaOf(Window());
  EXPECT_EQ(area.width, 1366);
  EXPECT_EQ(area.height, 768);
}

TEST_F(SmallScreen, CatalogueWindowFits) { EXPECT_TRUE(FitsTheScreen(Window())); }

TEST_F(SmallScreen, AboutBoxShelfAndFullTextSearchFit) {
  AboutBox about(&Window());
  about.Show();
  EXPECT_TRUE(FitsTheScreen(about));
  ShelfWindow shelf(TheSession(), &Window());
  shelf.Show();
  EXPECT_TRUE(FitsTheScreen(shelf));
  FullTextSearchWindow search(TheSession(), &shelf);
  search.Show();
  EXPECT_TRUE(FitsTheScreen(search));
  FinishPageLoads();
}

// Opened over the catalogue window, moved to the right edge as a user may
// move it, then expanded: it widens leftward and stays on the screen.
TEST_F(SmallScreen, ReadingWindowFitsCollapsedAndExpanded) {
  const demo::Book book = demo::BookOf(demo::Categories()[0], 1);
  WriteHandOffFiles({Utf8ToGbk(book.title), Utf8ToGbk(demo::LatestChapter(book)), Utf8ToGbk(book.author),
                     Utf8ToGbk(book.updateTime), site_.Base() + demo::BookPath(book.id)});
  auto* reading = new ReadingWindow(TheSession());
  reading->CentreOver(Window());
  reading->Show();
  EXPECT_TRUE(FitsTheScreen(*reading));
  const wxRect area = WorkAreaOf(*reading);
  reading->Move(area.GetRight() + 1 - reading->GetSize().x, reading->GetPosition().y);
  LetWindowsSettle();
  ClickButton(*reading, reading::TogglePaneButton);
  EXPECT_FALSE(reading->Commands().Collapsed());
  EXPECT_TRUE(WaitForInput([&] { return reading->GetSize().x == ExpandedWidth; }));
  EXPECT_TRUE(FitsTheScreen(*reading));
  ClickButton(*reading, reading::TogglePaneButton);
  EXPECT_TRUE(FitsTheScreen(*reading));
  DestroyWindow(reading);
}

}  // namespace
}  // namespace quillmere::testing
