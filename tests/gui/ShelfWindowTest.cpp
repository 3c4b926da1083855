// The bookshelf window: opened from the catalogue window's menu (Ctrl+B),
// listing the library's books with their marks once the check has run,
// Enter, a double-click and Delete on its list, and a book downloaded whole.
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
#include "PageBuilders.h"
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

  // The book's first `count` chapters of its stored index downloaded, each
  // with text, straight into the library file.
  void Download(const demo::Book& book, std::size_t count, const std::string& text) {
    LibraryStore store(TheLibrary().File());
    const std::vector<ChapterRow> index = store.Index(Address(book)).chapters;
    for (std::size_t k = 0; k < count; ++k)
      StoreChapterText(store.Db(), Address(book), index[k], static_cast<std::int64_t>(k), text, LibraryNow());
  }

  // A shelf window, shown (not modal), with its check run to the end.
  ShelfWindow& OpenShelf() {
    shelf_ = new ShelfWindow(TheSession(), &Window());
    shelf_->Show();
    EXPECT_TRUE(WaitFor([this] { return !shelf_->Commands().Rows().empty() && !shelf_->Commands().Checking(); }));
    return *shelf_;
  }
  ShelfListCtrl& ShelfList() { return *shelf_->BookList(); }
  std::string Cell(long row, int column) { return ShelfList().GetItemText(row, column).utf8_string(); }
  std::string Progress() { return ControlOf<wxStaticText>(*shelf_, shelf::ProgressText).GetLabel().utf8_string(); }
  std::string DownloadStatus() {
    return ControlOf<wxStaticText>(*shelf_, shelf::DownloadText).GetLabel().utf8_string();
  }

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
  ShelfWindow probe(TheSession(), &Window());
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
  EXPECT_EQ(Progress().rfind("检查完毕：2 本书中 1 本有更新；查询 2 本，其中 0 本目录未变（304），收到 ", 0), 0u) << Progress();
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

  // The question comes once the library has counted the book's downloads.
  PressKey(*shelf_, WXK_DELETE);
  ASSERT_TRUE(WaitFor([this] { return boxes_.Boxes().size() == 1; }));
  EXPECT_TRUE(boxes_.Boxes()[0].question);
  EXPECT_TRUE(boxes_.Boxes()[0].buttons.empty()) << "nothing downloaded: yes or no";
  EXPECT_EQ(ShelfList().GetItemCount(), 1) << "no: kept";
  boxes_.AnswerQuestions(true);
  ShelfList().SetFocus();
  ClickListRow(ShelfList(), 0);
  PressKey(*shelf_, WXK_DELETE);
  EXPECT_TRUE(WaitFor([this] { return ShelfList().GetItemCount() == 0; }));
}

// Delete on a book with downloaded chapters asks with three buttons; kept,
// the chapters stay in the library while the book leaves the shelf.
TEST_F(ShelfWindowTest, DeleteOnADownloadedBookOffersToKeepItsChapters) {
  const demo::Book book = Book(1);
  Read(book, 3);
  SettleLibrary();
  Download(book, 2, "text");
  OpenShelf();
  ShelfList().SetFocus();
  boxes_.AnswerButton(0);
  PressKey(*shelf_, WXK_DELETE);
  ASSERT_TRUE(WaitFor([this] { return ShelfList().GetItemCount() == 0; }));
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].owner, shelf_.get());
  std::vector<std::string> buttons;
  for (const wxString& button : boxes_.Boxes()[0].buttons) buttons.push_back(button.utf8_string());
  EXPECT_EQ(buttons, (std::vector<std::string>{"保留已下载章节", "全部删除", "取消"}));
  EXPECT_NE(boxes_.Texts()[0].find("已下载了 2 章"), std::string::npos) << boxes_.Texts()[0];
  SettleLibrary();
  LibraryStore store(TheLibrary().File());
  EXPECT_EQ(DownloadedChapters(store.Db(), Address(book)).size(), 2u);
}

// The shelf opens on the book read last, its list taking the keys; the
// buttons that act on a book are usable only while one is selected.
TEST_F(ShelfWindowTest, TheShelfOpensOnTheBookReadLastAndItsBookButtonsNeedASelectedBook) {
  const demo::Book older = Book(1), newer = Book(2);
  Read(older, 3);
  Read(newer, 3);
  OpenShelf();
  EXPECT_EQ(ShelfList().SelectedRow(), 0);
  EXPECT_EQ(Cell(0, shelf::TitleColumn), newer.title);
  const wxWindow* focus = wxWindow::FindFocus();
  EXPECT_TRUE(focus == &ShelfList() || (focus && focus->GetParent() == &ShelfList()));
  const auto usable = [this] {
    std::vector<bool> enabled;
    for (const int button : {shelf::OpenButton, shelf::RemoveButton, shelf::DownloadButton, shelf::ExportEpubButton,
                             shelf::ExportTxtButton})
      enabled.push_back(ControlOf<wxWindow>(*shelf_, button).IsEnabled());
    return enabled;
  };
  const std::vector<bool> all(5, true), none(5, false);
  EXPECT_EQ(usable(), all);

  wxTextCtrl& filter = ControlOf<wxTextCtrl>(*shelf_, shelf::FilterEdit);
  filter.SetValue(wxString::FromUTF8("没有这本书"));
  EXPECT_EQ(ShelfList().GetItemCount(), 0);
  EXPECT_EQ(usable(), none);
  EXPECT_TRUE(ControlOf<wxWindow>(*shelf_, shelf::CheckButton).IsEnabled());
  filter.SetValue(wxString());
  ASSERT_EQ(ShelfList().GetItemCount(), 2);
  EXPECT_EQ(ShelfList().SelectedRow(), -1) << "the book selected was hidden";
  EXPECT_EQ(usable(), none);
  ClickListRow(ShelfList(), 1);
  EXPECT_EQ(usable(), all);
  EXPECT_TRUE(boxes_.Texts().empty());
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

// The line under the list names the book being checked and how many are
// still to come; Esc stops the check, not the window: the book whose index
// never came keeps the mark it had, and the line says the check stopped.
TEST_F(ShelfWindowTest, TheLineNamesTheBookBeingCheckedAndEscStopsTheCheck) {
  const demo::Book hanging = Book(1), answered = Book(2);
  Read(hanging, hanging.chapterCount - 1);
  Read(answered, answered.chapterCount - 1);  // read last: checked first
  ServedPage hang;
  hang.body = "x";
  hang.fault = Fault::DelayHeaders;
  hang.pause = std::chrono::hours(1);
  site_.Server().Serve(demo::IndexPath(hanging.id), hang);
  shelf_ = new ShelfWindow(TheSession(), &Window());
  shelf_->Show();
  const std::string waiting = "正在检查《" + hanging.title + "》，还有 0 本（1/2，Esc 停止）";
  ASSERT_TRUE(WaitFor([&] { return Progress() == waiting; })) << Progress();
  EXPECT_EQ(Cell(0, shelf::MarkColumn), "有 1 章更新");
  ShelfList().SetFocus();
  PressKey(*shelf_, WXK_ESCAPE);
  EXPECT_FALSE(IsClosed(shelf_.get())) << "Esc stopped the check, not the window";
  EXPECT_FALSE(shelf_->Commands().Checking());
  EXPECT_EQ(Progress().rfind("已停止检查更新（1/2）；查询 1 本，其中 0 本目录未变（304）", 0), 0u) << Progress();
  EXPECT_EQ(Cell(1, shelf::MarkColumn), "");
  LetWindowsSettle();
  EXPECT_EQ(Progress().rfind("已停止检查更新（1/2）", 0), 0u) << Progress();
}

// A book of twelve chapters, the ones after `served` held back for an
// hour: Ctrl+D and 下载全书 download it, 暂停 and Esc stop the download, and
// each later download takes up what is still missing.
TEST_F(ShelfWindowTest, CtrlDAndTheButtonDownloadTheBookWhilePauseAndEscStopIt) {
  demo::Book book = demo::SizedBook(12);
  book.id = 990001;
  const std::string address = site_.Base() + demo::BookPath(book.id);
  const auto served = [](std::string body) {
    ServedPage page;
    page.body = std::move(body);
    return page;
  };
  site_.Server().Serve(demo::BookPath(book.id), served(demo::BookPage(site_.Base(), book, demo::Introduction(book))));
  site_.Server().Serve(demo::IndexPath(book.id), served(demo::ChapterIndexPage(site_.Base(), book)));
  const auto serveUpTo = [&](int upTo) {
    for (int chapter = 1; chapter <= book.chapterCount; ++chapter) {
      ServedPage page = served(demo::ChapterPage(site_.Base(), book, chapter, demo::ChapterParagraphs(book, chapter)));
      if (chapter > upTo) {
        page.fault = Fault::DelayHeaders;
        page.pause = std::chrono::hours(1);
      }
      site_.Server().Serve(demo::BookDirectory(book.id) + demo::ChapterFileName(chapter), page);
    }
  };
  TheLibrary().AddBook({Utf8ToGbk("小书"), "", "", "", address});
  OpenShelf();
  const auto downloadCell = [this] { return Cell(0, shelf::DownloadColumn); };
  ShelfList().SetFocus();
  ClickListRow(ShelfList(), 0);

  serveUpTo(4);
  PressKey(*shelf_, 'D', wxMOD_CONTROL);
  ASSERT_TRUE(WaitFor([&] { return downloadCell() == "下载中 4/12"; })) << downloadCell();
  EXPECT_EQ(DownloadStatus().rfind("《小书》已下载 4/12 章", 0), 0u) << DownloadStatus();
  ClickButton(*shelf_, shelf::PauseButton);
  ASSERT_TRUE(WaitFor([&] { return downloadCell() == "8 章未下载"; })) << downloadCell();
  EXPECT_EQ(DownloadStatus().rfind("已暂停下载：《小书》已下载 4/12 章", 0), 0u) << DownloadStatus();

  serveUpTo(8);
  ClickButton(*shelf_, shelf::DownloadButton);
  ASSERT_TRUE(WaitFor([&] { return downloadCell() == "下载中 8/12"; })) << downloadCell();
  PressKey(*shelf_, WXK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return downloadCell() == "4 章未下载"; })) << downloadCell();
  EXPECT_FALSE(IsClosed(shelf_.get())) << "Esc stopped the download, not the window";

  serveUpTo(12);
  site_.ClearRequests();
  PressKey(*shelf_, 'D', wxMOD_CONTROL);
  ASSERT_TRUE(WaitFor([&] { return downloadCell() == "已下载"; })) << downloadCell();
  int chaptersAsked = 0;
  for (const RecordedRequest& request : site_.Requests())
    chaptersAsked += request.target.starts_with(demo::BookDirectory(book.id)) &&
                     !request.target.ends_with(demo::IndexFileName);
  EXPECT_EQ(chaptersAsked, 4) << "only the chapters still missing";
  EXPECT_TRUE(boxes_.Texts().empty());
}

// 导出 EPUB and 导出 TXT: a book with a chapter not downloaded asks first;
// the save dialog offers the title in the documents folder; once written
// off this thread, a box says where the file went.
TEST_F(ShelfWindowTest, TheExportButtonsAskOfferTheTitleAndSayWhereTheFileWent) {
  const demo::Book book = Book(1);
  Read(book, 3);
  SettleLibrary();
  Download(book, 2, "text\r\nline");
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
