// The windows on a site described by a rules file: the demo site's second
// site (UTF-8, its chapter list on the book page, chapters in two parts),
// read through the rules file shipped with it, its base the test site's.
// The catalogue window's categories, search and site menu; the reading
// window's index, chapters joined from their parts and read on.
#include <fstream>
#include <iterator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/testing.h>

#include "AltContent.h"
#include "AltPaths.h"
#include "CatalogueWindowFixture.h"
#include "ReadingFixture.h"
#include "core/AltRulesFile.h"
#include "core/FileChecks.h"
#include "sites/BuiltInSite.h"
#include "sites/SiteRules.h"
#include "text/GbkText.h"
#include "text/HtmlEntities.h"
#include "userfiles/HandOff.h"
#include "userfiles/SettingsFile.h"
#include "windows/CatalogueControls.h"
#include "windows/ChapterList.h"
#include "windows/ReadingWindow.h"

namespace quillmere::testing {
namespace {

using ::testing::IsEmpty;

// The session reads the demo site's second site at base, as after
// --site=alt with its rules file in the sites folder.
bool ChooseAltSite(Session& session, const std::string& base) {
  session.UseSites({ShippedAltRules(base)});
  return session.ChooseSite("alt");
}

const demo::Book& FixedBook() {
  static const demo::Book book = *demo::FindAltBook(1);
  return book;
}

// What the pane shows of a chapter: every paragraph of every part, in order.
std::vector<std::string> Paragraphs(int chapter) {
  std::vector<std::string> all;
  for (int part = 1; part <= (demo::InTwoParts(chapter) ? 2 : 1); ++part)
    for (const std::string& paragraph : demo::AltChapterParagraphs(FixedBook(), chapter, part)) all.push_back(paragraph);
  return all;
}

void ExpectShowsChapter(const std::string& pane, int chapter) {
  std::size_t from = 0;
  for (const std::string& paragraph : Paragraphs(chapter)) {
    const std::size_t at = pane.find(paragraph, from);
    EXPECT_NE(at, std::string::npos) << "chapter " << chapter << ", in order: " << paragraph;
    if (at != std::string::npos) from = at + paragraph.size();
  }
  EXPECT_EQ(pane.find("本站网址"), std::string::npos);
  EXPECT_EQ(pane.find("本章未完"), std::string::npos);
}

class RulesSiteCatalogue : public CatalogueWindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(ChooseAltSite(TheSession(), site_.Base()));
    window_ = new CatalogueWindow(TheSession());
    window_->ShowCentred();
    LetWindowsSettle();
  }
};

// The buttons name the site's four categories; those it lacks are off.
// A category lists its first page with its last page number.
TEST_F(RulesSiteCatalogue, TheButtonsAreTheSitesCategoriesAndListItsBooks) {
  for (std::size_t k = 0; k < catalogue::CategoryButtons.size(); ++k) {
    wxWindow& button = *Window().FindWindow(catalogue::CategoryButtons[k]);
    if (k < demo::AltCategories().size()) {
      EXPECT_EQ(button.GetLabel().utf8_string(), demo::AltCategories()[k].name) << k;
      EXPECT_TRUE(button.IsEnabled()) << k;
    } else {
      EXPECT_FALSE(button.IsEnabled()) << k;
    }
  }
  Click(catalogue::CategoryButtons[0]);
  FinishPageLoads();
  const demo::AltCategory& first = demo::AltCategories()[0];
  EXPECT_EQ(State().LastPage(), demo::AltLastPage(first));
  ASSERT_EQ(List().GetItemCount(), demo::AltBooksPerListPage);
  const demo::Book book = demo::AltBookOf(first, 2);
  EXPECT_EQ(RowCells(1)[0], book.title);
  EXPECT_EQ(RowCells(1)[2], book.author);
  EXPECT_EQ(RowCells(1)[4], site_.Base() + demo::AltBookPath(book.id));
  Click(catalogue::NextPageButton);
  FinishPageLoads();
  EXPECT_EQ(State().Page(), 2);
  EXPECT_EQ(RowCells(0)[0], demo::AltBookOf(first, demo::AltBooksPerListPage + 1).title);
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// The site's search in its own charset; a search of one hit, which the site
// answers with the book's page, opens that book.
TEST_F(RulesSiteCatalogue, ASearchOfOneHitOpensTheBook) {
  TypeInto(ControlOf<wxTextCtrl>(Window(), catalogue::SearchEdit), FixedBook().title);
  LetWindowsSettle();
  wxTEST_DIALOG(
      {
        PressKey(Window(), WXK_RETURN);
        FinishPageLoads();
      },
      wxExpectDismissableModal<ReadingWindow>(wxID_CANCEL));
  EXPECT_EQ(FileContent("Address.txt"), site_.Base() + demo::AltBookPath(1));
  EXPECT_EQ(DecodeHtmlEntities(GbkToUtf8(FileContent("in.txt"))).rfind(FixedBook().title + "*.*", 0), 0u)
      << "as the page names it, its '&' kept: " << FileContent("in.txt");
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

// 设置 lists the built-in site and the rules site, the one read checked;
// choosing the built-in site gives the window its own captions back.
TEST_F(RulesSiteCatalogue, TheSettingsMenuSwitchesBackToTheBuiltInSite) {
  wxMenu& settings = *Window().GetMenuBar()->GetMenu(0);
  wxMenuItem* builtIn = settings.FindItemByPosition(0);
  wxMenuItem* alt = settings.FindItemByPosition(1);
  EXPECT_EQ(builtIn->GetItemLabelText().utf8_string(), BuiltInSiteName);
  EXPECT_TRUE(alt->IsChecked());
  wxCommandEvent choose(wxEVT_MENU, builtIn->GetId());
  Window().ProcessWindowEvent(choose);
  LetWindowsSettle();
  EXPECT_EQ(State().TheSite().Key(), "");
  wxWindow& first = *Window().FindWindow(catalogue::CategoryButtons[0]);
  EXPECT_NE(first.GetLabel().utf8_string(), demo::AltCategories()[0].name);
  EXPECT_TRUE(Window().FindWindow(catalogue::CategoryButtons[9])->IsEnabled());
  Click(catalogue::CategoryButtons[2]);
  FinishPageLoads();
  EXPECT_GT(List().GetItemCount(), 0) << "the built-in site's list page read by its scrapers";
  EXPECT_EQ(&TheSession().CatalogueSite(), &State().TheSite());
  Settings kept = settings_;
  kept.site = "alt";
  ASSERT_EQ(ApplySettingsFile(Directory() / "settings.ini", kept), std::nullopt);
  EXPECT_EQ(kept.site, "") << "the choice kept for the next start";
}

class RulesSiteReading : public ReadingWindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(ChooseAltSite(TheSession(), site_.Base()));
    WriteHandOffFiles({Utf8ToGbk(FixedBook().title), "", "", "", site_.Base() + demo::AltBookPath(1)});
  }
};

// 在线阅读 lists the three chapters from the book page itself (asked for
// once), shows the first; 下一页 shows the second joined from its two parts,
// and Space at its end reads on into the third.
TEST_F(RulesSiteReading, TheIndexIsTheBookPageAndAChapterInPartsReadsWhole) {
  OpenWindow();
  ClickButton(Window(), reading::ReadOnlineButton);
  ASSERT_EQ(Window().ChapterList()->GetItemCount(), 3);
  EXPECT_EQ(Window().ChapterList()->GetItemText(1, 1).utf8_string(), demo::AltChapterTitle(FixedBook(), 2));
  ExpectShowsChapter(ReadingPane(), 1);
  const std::vector<std::string> targets = SiteTargets();
  EXPECT_EQ(std::count(targets.begin(), targets.end(), demo::AltBookPath(1)), 1);

  ClickButton(Window(), reading::NextChapterButton);
  EXPECT_EQ(Window().Commands().CurrentChapter(), 1);
  ExpectShowsChapter(ReadingPane(), 2);

  // Keys go to the window, as they do from its chapter list.
  Window().ChapterList()->SetFocus();
  LetWindowsSettle();
  for (int presses = 0; Window().Commands().CurrentChapter() == 1 && presses < 200; ++presses) {
    PressKey(Window(), WXK_SPACE);
    FinishPageLoads();
  }
  ASSERT_EQ(Window().Commands().CurrentChapter(), 2);
  ExpectShowsChapter(ReadingPane(), 3);
  EXPECT_THAT(boxes_.Texts(), IsEmpty());
}

}  // namespace
}  // namespace quillmere::testing
