// The bookshelf window: opened from the catalogue window's menu (Ctrl+B),
// listing the library's books with their marks once the check has run, and
// Enter, a double-click and Delete on its list.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/testing.h>

#include "CatalogueWindowFixture.h"
#include "DemoSite.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "text/GbkText.h"
#include "text/HtmlEntities.h"
#include "library/ChapterTexts.h"
#include "library/LibraryStore.h"
#include "ui/Resources.h"
#include "ui/SaveFileDialog.h"
#include "userfiles/HandOff.h"
#include "windows/ReadingWindow.h"
#include "windows/ShelfControls.h"
#include "windows/ShelfList.h"
#include "windows/ShelfWindow.h"

namespace quillmere::testing {
namespace {

class ShelfWindowTest : public CatalogueWindowTest {
 protected:
  demo::Book Book(int ordinal) const { return demo::BookOf(*demo::FindCategory(2), ordinal); }
  std::string Address(const demo::Book& book) const { return site_.Base() + demo::BookPath(book.id); }

  // Read before, with the index seen as it was when the book had `seen`
  // chapters.
  void Read(const demo::Book& book, int seen) {
    const std::string address = Address(book);
    TheLibrary().AddBook({Utf8ToGbk(book.title), "", Utf8ToGbk(book.author), "", address});
    std::vector<ChapterRow> chapters;
    for (int k = 1; k <= seen; ++k)
      chapters.push_back({site_.Base() + demo::BookDirectory(book.id) + demo::ChapterFileName(k),
                          Utf8ToGbk("第" + std::to_string(k) + "章")});
    TheLibrary().RecordIndex(address, site_.Base() + demo::IndexPath(book.id), chapters);
    TheLibrary().RecordOpened(address, chapters.back());
  }

  // A shelf window, shown (not modal), with its check run to the end.
  ShelfWindow& OpenShelf() {
    shelf_ = new ShelfWindow(settings_, TheLibrary(), TextSizeSetting(), &Window());
    shelf_->Show();
    EXPECT_TRUE(WaitFor([this] { return !shelf_->Commands().Books().empty() && !shelf_->Commands().Checking(); }));
    return *shelf_;
  }
  ShelfListCtrl& ShelfList() { return *shelf_->BookList(); }
  std::string Cell(long row, int column) { return ShelfList().GetItemText(row, column).utf8_string(); }
  std::string Progress() { return ControlOf<wxStaticText>(*shelf_, shelf::ProgressText).GetLabel().utf8_string(); }

  void TearDown() override {
    DestroyWindow(shelf_.get());
    CatalogueWindowTest::TearDown();
  }

  wxWeakRef<ShelfWindow> shelf_;
};

// Ctrl+B is the menu command's shortcut; the command opens the window
// modally, captioned 我的书架.
TEST_F(ShelfWindowTest, TheMenuCommandWithCtrlBOpensMyShelf) {
  wxMenuItem* item = Window().GetMenuBar()->FindItem(MenuItemId(catalogue::ShelfCommand));
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->GetAccel(), nullptr);
  EXPECT_EQ(item->GetAccel()->GetFlags(), wxACCEL_CTRL);
  EXPECT_EQ(item->GetAccel()->GetKeyCode(), 'B');
  wxTEST_DIALOG(ChooseMenuCommand(Window(), MenuItemId(catalogue::ShelfCommand)),
                wxExpectDismissableModal<ShelfWindow>(wxID_CANCEL));
  ShelfWindow probe(settings_, TheLibrary(), TextSizeSetting(), &Window());
  EXPECT_EQ(probe.GetTitle().utf8_string(), "我的书架");
}

TEST_F(ShelfWindowTest, ListsMostRecentlyReadFirstWithWhereTheReaderIsAndWhatIsNew) {
  const demo::Book older = Book(1), newer = Book(2);
  Read(older, older.chapterCount - 2);
  Read(newer, newer.chapterCount);
  OpenShelf();
  ASSERT_EQ(ShelfList().GetItemCount(), 2);
  EXPECT_EQ(Cell(0, shelf::TitleColumn), newer.title);
  EXPECT_EQ(Cell(0, shelf::AuthorColumn), newer.author);
  EXPECT_EQ(Cell(0, shelf::ReadToColumn), "第" + std::to_string(newer.chapterCount) + "章");
  EXPECT_EQ(Cell(0, shelf::MarkColumn), "");
  EXPECT_EQ(Cell(1, shelf::TitleColumn), older.title);
  EXPECT_EQ(Cell(1, shelf::MarkColumn), "有 2 章更新");
  EXPECT_EQ(Cell(1, shelf::LatestColumn), DecodeHtmlEntities(demo::ChapterTitle(older, older.chapterCount)));
  EXPECT_EQ(Progress(), "检查完毕：2 本书中 1 本有更新");
  EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(ShelfWindowTest, EnterOpensTheBookInTheReadingWindowAndDeleteRemovesItAfterAYes) {
  const demo::Book book = Book(1);
  Read(book, 3);
  OpenShelf();
  ShelfList().SetFocus();
  ClickListRow(ShelfList(), 0);
  wxTEST_DIALOG(PressKey(*shelf_, WXK_RETURN), wxExpectDismissableModal<ReadingWindow>(wxID_CANCEL));
  EXPECT_EQ(ReadBookAddress(), Address(book));

  PressKey(*shelf_, WXK_DELETE);
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_TRUE(boxes_.Boxes()[0].question);
  EXPECT_EQ(ShelfList().GetItemCount(), 1) << "no: kept";
  boxes_.AnswerQuestions(true);
  ShelfList().SetFocus();
  ClickListRow(ShelfList(), 0);
  PressKey(*shelf_, WXK_DELETE);
  EXPECT_EQ(ShelfList().GetItemCount(), 0);
}

// Typing in the filter edit narrows the list at once; Enter then opens the
// book on the filtered row.
TEST_F(ShelfWindowTest, TypingInTheFilterEditShowsTheMatchingBooksAndEnterOpensTheShownOne) {
  const demo::Book older = Book(1), newer = Book(2);
  Read(older, 3);
  Read(newer, 3);
  OpenShelf();
  ASSERT_EQ(ShelfList().GetItemCount(), 2);
  wxTextCtrl& filter = ControlOf<wxTextCtrl>(*shelf_, shelf::FilterEdit);
  filter.SetValue(wxString::FromUTF8(older.title));  // raises wxEVT_TEXT, as typing does
  ASSERT_EQ(ShelfList().GetItemCount(), 1);
  EXPECT_EQ(Cell(0, shelf::TitleColumn), older.title);

  ShelfList().SetFocus();
  ClickListRow(ShelfList(), 0);
  wxTEST_DIALOG(PressKey(*shelf_, WXK_RETURN), wxExpectDismissableModal<ReadingWindow>(wxID_CANCEL));
  EXPECT_EQ(ReadBookAddress(), Address(older));

  filter.SetValue(wxString());
  EXPECT_EQ(ShelfList().GetItemCount(), 2);
  EXPECT_TRUE(boxes_.Texts().empty());
}

// 导出 EPUB and 导出 TXT: a book with a chapter not downloaded asks first;
// the save dialog offers the title in the documents folder; once written
// off this thread, a box says where the file went.
TEST_F(ShelfWindowTest, TheExportButtonsAskOfferTheTitleAndSayWhereTheFileWent) {
  const demo::Book book = Book(1);
  Read(book, 3);
  SettleLibrary();
  {
    LibraryStore store(TheLibrary().File());
    const std::vector<ChapterRow> index = store.Index(Address(book)).chapters;
    for (std::size_t k = 0; k < 2; ++k)
      StoreChapterText(store.Db(), Address(book), index[k], static_cast<std::int64_t>(k), "text\r\nline", LibraryNow());
  }
  std::vector<SaveFileRequest> offered;
  SetSaveFileSink([&](const SaveFileRequest& request) -> std::optional<wxString> {
    offered.push_back(request);
    return wxString::FromUTF8((Directory() / ("out" + request.name.AfterLast('.').utf8_string())).string());
  });
  boxes_.AnswerQuestions(true);
  OpenShelf();
  ShelfList().SetFocus();
  ClickListRow(ShelfList(), 0);
  struct Case {
    int button;
    const char* extension;
  };
  for (const Case c : {Case{shelf::ExportEpubButton, "epub"}, Case{shelf::ExportTxtButton, "txt"}}) {
    const std::size_t before = boxes_.Boxes().size();
    ClickButton(*shelf_, c.button);
    ASSERT_TRUE(WaitFor([&] { return boxes_.Boxes().size() == before + 2; })) << c.extension;
    EXPECT_TRUE(boxes_.Boxes()[before].question);
    EXPECT_NE(boxes_.Texts()[before].find("还有 1 章没有下载"), std::string::npos) << boxes_.Texts()[before];
    ASSERT_EQ(offered.size(), c.button == shelf::ExportEpubButton ? 1u : 2u);
    EXPECT_EQ(offered.back().name.utf8_string(), book.title + "." + c.extension);
    EXPECT_EQ(offered.back().owner, shelf_.get());
    EXPECT_EQ(offered.back().folder, wxStandardPaths::Get().GetDocumentsDir());
    const std::filesystem::path file = Directory() / (std::string("out") + c.extension);
    EXPECT_EQ(boxes_.Texts()[before + 1], "已导出到 " + file.string());
    EXPECT_TRUE(std::filesystem::exists(file));
  }
  SetSaveFileSink({});
}

}  // namespace
}  // namespace quillmere::testing
