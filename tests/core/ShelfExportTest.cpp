// The shelf's export behind a recording view, on a real library file: the
// book read and written by the session's export worker, the question asked
// when chapters are not downloaded, the file offered and the box that says
// where it went or why it did not; and the worker itself.
#include "commands/ShelfExport.h"

#include <sys/stat.h>

#include <gmock/gmock.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/TempDirectory.h"
#include "fetch/PostedTasks.h"
#include "library/ChapterTexts.h"
#include "library/LibraryStore.h"

namespace quillmere::testing {
namespace {

using ::testing::HasSubstr;

const std::string Book = "http://127.0.0.1:1/book/1.html";

class RecordingExportView : public ShelfExportView {
 public:
  std::optional<std::filesystem::path> ChooseExportFile(const std::filesystem::path& file, ExportFormat format) override {
    offered.push_back(file);
    formats.push_back(format);
    return chosen;
  }
  bool Confirm(const std::string& text) override {
    questions.push_back(text);
    return yes;
  }
  void Message(const std::string& text, BoxIcon icon) override { messages.push_back({text, icon}); }

  std::optional<std::filesystem::path> chosen;  // the user's choice; nullopt: cancelled
  bool yes = true;
  std::vector<std::filesystem::path> offered;
  std::vector<ExportFormat> formats;
  std::vector<std::string> questions;
  std::vector<std::pair<std::string, BoxIcon>> messages;
};

class ShelfExportTest : public InTempDirectory {
 protected:
  void SetUp() override {
    InTempDirectory::SetUp();
    worker_.emplace(LibraryFile(), tasks_.Poster());
    exporter_.emplace(view_, *worker_, Directory());
  }
  void TearDown() override {
    exporter_.reset();
    worker_.reset();
    InTempDirectory::TearDown();
  }

  std::filesystem::path LibraryFile() const { return Directory() / LibraryFileName; }

  // A book of `chapters` chapters ("A/B" as its title), the first
  // `downloaded` of them kept with their text.
  ShelfBook Shelve(int chapters, int downloaded) {
    LibraryStore store(LibraryFile());
    store.AddBook({"A/B", "", "\xD7\xF7\xD5\xDF", "", Book}, LibraryNow());
    std::vector<ChapterRow> index;
    for (int k = 1; k <= chapters; ++k) index.push_back({Book + "/" + std::to_string(k), "t" + std::to_string(k)});
    store.RecordIndex(Book, Book + "/index", index);
    for (int k = 1; k <= downloaded; ++k)
      StoreChapterText(store.Db(), Book, index[k - 1], k - 1, "text " + std::to_string(k) + "\r\nline", LibraryNow());
    return store.Shelf().front();
  }

  // Runs the export until it has said its last.
  void Export(const std::optional<ShelfBook>& book, ExportFormat format) {
    exporter_->Export(book, format);
    ASSERT_TRUE(tasks_.RunUntil([this] { return !exporter_->Busy(); }, test::TestPatience));
  }

  static std::string Content(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  RecordingExportView view_;
  test::PostedTasks tasks_;
  std::optional<ExportWorker> worker_;
  std::optional<ShelfExport> exporter_;
};

TEST_F(ShelfExportTest, ADownloadedBookIsOfferedUnderItsTitleWrittenAndWhereItWentIsSaid) {
  const ShelfBook book = Shelve(3, 3);
  for (const ExportFormat format : {ExportFormat::Epub, ExportFormat::Txt}) {
    const std::filesystem::path file = Directory() / (format == ExportFormat::Epub ? "out.epub" : "out.txt");
    view_.chosen = file;
    view_.messages.clear();
    Export(book, format);
    EXPECT_TRUE(view_.questions.empty());
    EXPECT_EQ(view_.offered.back(), Directory() / (format == ExportFormat::Epub ? "A_B.epub" : "A_B.txt"));
    ASSERT_EQ(view_.messages.size(), 1u);
    EXPECT_EQ(view_.messages[0].first, "已导出到 " + file.string());
    EXPECT_EQ(view_.messages[0].second, BoxIcon::None);
    ASSERT_TRUE(std::filesystem::exists(file));
  }
  const std::string txt = Content(Directory() / "out.txt");
  EXPECT_EQ(txt, "t1\ntext 1\nline\n\nt2\ntext 2\nline\n\nt3\ntext 3\nline\n");
  EXPECT_TRUE(Content(Directory() / "out.epub").starts_with("PK"));
}

// Chapters kept with a suspect text are written as they are, and the box
// that says where the file went names them.
TEST_F(ShelfExportTest, TheFinishedBoxNamesTheChaptersWrittenWithASuspectText) {
  const ShelfBook book = Shelve(3, 1);
  {
    LibraryStore store(LibraryFile());
    for (int k : {2, 3})
      StoreChapterText(store.Db(), Book, {Book + "/" + std::to_string(k), "t" + std::to_string(k)}, k - 1,
                       "\xD1\xE9\xD6\xA4\xC2\xEB", LibraryNow(), true);  // 验证码
  }
  const std::filesystem::path file = Directory() / "out.txt";
  view_.chosen = file;
  Export(book, ExportFormat::Txt);
  EXPECT_TRUE(view_.questions.empty()) << "nothing is missing";
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_EQ(view_.messages[0].first, "已导出到 " + file.string() +
                                         "\n其中 2 章可疑（看来是网站的拦截页或不完整的正文，用“下载全书”可以重新下载）："
                                         "\nt2\nt3");
  EXPECT_EQ(view_.messages[0].second, BoxIcon::Exclamation);
  EXPECT_NE(Content(file).find("t2\n验证码\n"), std::string::npos);
}

TEST_F(ShelfExportTest, ChaptersNotDownloadedAreExportedOnlyAfterAYesThatSuggestsDownloadingTheBook) {
  struct Case {
    int downloaded;
    const char* asked;
  };
  for (const Case& c : {Case{1, "还有 2 章没有下载"}, Case{0, "还没有下载任何章节"}}) {
    std::filesystem::remove(LibraryFile());
    const ShelfBook book = Shelve(3, c.downloaded);
    const std::filesystem::path file = Directory() / "out.txt";
    std::filesystem::remove(file);
    view_.chosen = file;
    view_.questions.clear();
    view_.offered.clear();
    view_.messages.clear();

    view_.yes = false;
    Export(book, ExportFormat::Txt);
    ASSERT_EQ(view_.questions.size(), 1u);
    EXPECT_THAT(view_.questions[0], HasSubstr(c.asked));
    EXPECT_THAT(view_.questions[0], HasSubstr("下载全书"));
    EXPECT_TRUE(view_.offered.empty());
    EXPECT_TRUE(view_.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(file));

    view_.yes = true;
    Export(book, ExportFormat::Txt);
    EXPECT_EQ(view_.offered.size(), 1u);
    EXPECT_THAT(Content(file), HasSubstr("t3\n"));
    EXPECT_EQ(Content(file).find("text 2"), std::string::npos);
  }
}

TEST_F(ShelfExportTest, ACancelledDialogWritesNothingAndSaysNothing) {
  const ShelfBook book = Shelve(2, 2);
  view_.chosen.reset();
  Export(book, ExportFormat::Epub);
  EXPECT_EQ(view_.offered.size(), 1u);
  EXPECT_TRUE(view_.messages.empty());
  EXPECT_FALSE(std::filesystem::exists(Directory() / "A_B.epub"));
}

// The save dialog lets the user pick any name; what the export will not
// write over is said in the window's box as on the command line.
TEST_F(ShelfExportTest, AChosenFileThatIsNoPlaceForABookIsRefusedInTheBox) {
  const ShelfBook book = Shelve(2, 2);
  const std::filesystem::path pipe = Directory() / "pipe.txt", readOnly = Directory() / "read-only.txt";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  std::ofstream(readOnly) << "kept";
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
  for (const auto& [file, why] : {std::pair{pipe, "命名管道"}, std::pair{readOnly, "只读"}}) {
    view_.chosen = file;
    view_.messages.clear();
    Export(book, ExportFormat::Txt);
    ASSERT_EQ(view_.messages.size(), 1u);
    EXPECT_THAT(view_.messages[0].first, HasSubstr(file.string()));
    EXPECT_THAT(view_.messages[0].first, HasSubstr(why));
    EXPECT_EQ(view_.messages[0].second, BoxIcon::Exclamation);
  }
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_EQ(Content(readOnly), "kept");
}

TEST_F(ShelfExportTest, WhatCannotBeExportedIsSaidInChinese) {
  const ShelfBook book = Shelve(2, 2);
  // A folder that is not there; no book selected; a book with no index
  // recorded; a book no longer on the shelf.
  view_.chosen = Directory() / "gone" / "out.epub";
  Export(book, ExportFormat::Epub);
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_EQ(view_.messages.back().second, BoxIcon::Exclamation);
  EXPECT_THAT(view_.messages.back().first, HasSubstr("gone"));
  EXPECT_FALSE(std::filesystem::exists(Directory() / "gone"));
  view_.messages.clear();

  Export(std::nullopt, ExportFormat::Epub);
  EXPECT_THAT(view_.messages.back().first, HasSubstr("请先在书架上选择一本书"));

  {
    // Shelved anew: no index recorded, nothing downloaded.
    LibraryStore store(LibraryFile());
    store.RemoveBook(Book);
    store.AddBook({"A/B", "", "", "", Book}, LibraryNow());
  }
  Export(book, ExportFormat::Epub);
  EXPECT_THAT(view_.messages.back().first, HasSubstr("章节目录还不在书库里"));
  EXPECT_EQ(view_.messages.back().second, BoxIcon::Exclamation);

  LibraryStore(LibraryFile()).RemoveBook(Book);
  Export(book, ExportFormat::Epub);
  EXPECT_THAT(view_.messages.back().first, HasSubstr("这本书已不在书架上"));
}

// The worker is one thread for the session: its jobs are done one after
// the other in the order asked, also those asked before it goes, and each
// answer comes back in turn.
TEST_F(ShelfExportTest, TheWorkerDoesItsJobsInTheOrderAskedAndFinishesThemBeforeItGoes) {
  Shelve(3, 3);
  std::vector<std::string> answers;
  std::shared_ptr<const ExportedBook> book;
  worker_->ReadBook(Book, [&](const ExportWorker::Read& read) {
    book = read.book;
    answers.push_back(read.book ? "read" : "not read: " + read.failure);
  });
  ASSERT_TRUE(tasks_.RunUntil([&] { return !answers.empty(); }, test::TestPatience));
  ASSERT_TRUE(book);
  const auto written = [&](const std::string& name) {
    return [&answers, name](const std::string& failure) { answers.push_back(name + (failure.empty() ? "" : ": " + failure)); };
  };
  worker_->WriteBook(book, ExportFormat::Epub, Directory() / "1.epub", written("1.epub"));
  worker_->ReadBook("http://127.0.0.1:1/book/2.html", [&](const ExportWorker::Read& read) {
    answers.push_back(read.book ? "read" : "not on the shelf" + read.failure);
  });
  worker_->WriteBook(book, ExportFormat::Txt, Directory() / "2.txt", written("2.txt"));
  exporter_.reset();
  worker_.reset();
  EXPECT_TRUE(Content(Directory() / "1.epub").starts_with("PK"));
  EXPECT_EQ(Content(Directory() / "2.txt"), "t1\ntext 1\nline\n\nt2\ntext 2\nline\n\nt3\ntext 3\nline\n");
  ASSERT_TRUE(tasks_.RunUntil([&] { return answers.size() == 4; }, test::TestPatience));
  EXPECT_EQ(answers, (std::vector<std::string>{"read", "1.epub", "not on the shelf", "2.txt"}));
}

// The shelf window closed while its book is written: the worker, which is
// the session's, still writes the whole file, and nothing is told to the
// export that is gone.
TEST_F(ShelfExportTest, AnExportWhoseWindowIsGoneIsWrittenWholeAndTellsNothing) {
  Shelve(3, 3);
  const ShelfBook book = LibraryStore(LibraryFile()).Shelf().front();
  view_.chosen = Directory() / "out.txt";
  exporter_->Export(book, ExportFormat::Txt);
  ASSERT_TRUE(tasks_.RunUntil([this] { return !view_.offered.empty(); }, test::TestPatience));
  exporter_.reset();
  worker_.reset();
  EXPECT_EQ(Content(Directory() / "out.txt"), "t1\ntext 1\nline\n\nt2\ntext 2\nline\n\nt3\ntext 3\nline\n");
  // The worker has posted every answer before it went.
  ASSERT_TRUE(tasks_.RunUntil([this] { return tasks_.Waiting() == 0; }, test::TestPatience));
  EXPECT_TRUE(view_.messages.empty());
}

}  // namespace
}  // namespace quillmere::testing
