// The reading window with chapters downloaded into the library: marked in
// the chapter list, and readable once the site has stopped.
#include <gtest/gtest.h>
#include <wx/stattext.h>

#include "ReadingFixture.h"
#include "library/ChapterTexts.h"
#include "library/LibraryStore.h"
#include "text/HtmlEntities.h"
#include "windows/ChapterList.h"

namespace quillmere::testing {
namespace {

class ReadingOffline : public ReadingWindowTest {
 protected:
  std::string ListTitle(int row) { return Window().ChapterList()->GetItemText(row, 1).utf8_string(); }
  const wxStaticText& OfflineNote() { return ControlOf<wxStaticText>(Window(), reading::OfflineNote); }

  const demo::Book book_ = DemoBook(demo::Awkward::EntityTitles);
};

TEST_F(ReadingOffline, ADownloadedChapterIsMarkedAndShownWithTheSiteStopped) {
  HandOff(book_);
  OpenWindow();
  ClickButton(Window(), reading::ViewIndexButton);
  ASSERT_EQ(Window().ChapterList()->GetItemCount(), book_.chapterCount);
  EXPECT_FALSE(OfflineNote().IsShown()) << "the site answered";
  SettleLibrary();  // the book and the index it was shown
  {
    LibraryStore writer(TheLibrary().File());
    StoreChapterText(writer.Db(), BookAddress(book_), Window().Commands().Row(1), 1, ChapterBytes(book_, 2),
                     LibraryNow());
  }
  DestroyWindow(window_);

  site_.Stop();
  HandOff(book_);
  OpenWindow();
  ClickButton(Window(), reading::ViewIndexButton);
  ASSERT_TRUE(WaitFor([this] { return Window().ChapterList()->GetItemCount() == book_.chapterCount; }))
      << "the index as the library keeps it";
  ASSERT_EQ(boxes_.Texts().size(), 2u) << "the site's failure, said once";
  EXPECT_TRUE(OfflineNote().IsShown());
  EXPECT_EQ(OfflineNote().GetLabelText().utf8_string(), "离线阅读");
  // Over the rows, below the column headers.
  const wxRect note = OfflineNote().GetScreenRect(), headers = ColumnHeadersRect(*Window().ChapterList());
  EXPECT_GT(headers.height, 0);
  EXPECT_GT(note.y, headers.GetBottom());
  EXPECT_TRUE(Window().ChapterList()->GetScreenRect().Contains(note));
  EXPECT_EQ(ListTitle(1), std::string(DownloadedMark) + DecodeHtmlEntities(demo::ChapterTitle(book_, 2)));
  EXPECT_EQ(ListTitle(0), DecodeHtmlEntities(demo::ChapterTitle(book_, 1))) << "not downloaded: no mark";

  DoubleClickChapter(1);
  ASSERT_TRUE(WaitFor([this] { return ReadingPane() == Shown(ChapterBytes(book_, 2)); }));
  EXPECT_EQ(Label(reading::ChapterTitleText), DecodeHtmlEntities(demo::ChapterTitle(book_, 2)));
  EXPECT_EQ(Window().Commands().CurrentChapter(), 1);
  EXPECT_EQ(boxes_.Texts().size(), 2u) << "no box for a chapter the library has";
}

}  // namespace
}  // namespace quillmere::testing
