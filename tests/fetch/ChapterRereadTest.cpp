// A book found updated by the shelf's check has its last downloaded
// chapters read again: a real library file, the session's own wiring of the
// check to the re-read, and the demo site's pages from a loopback server
// whose book grows by a chapter while the site rewrites the last one kept.
#include "jobs/ChapterReread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "DemoSite.h"
#include "PageBuilders.h"
#include "SiteContent.h"
#include "SitePaths.h"
#include "commands/ShelfCommands.h"
#include "core/LibraryFixture.h"
#include "fetch/PostedTasks.h"
#include "fetch/RecordingShelfView.h"
#include "library/ChapterTexts.h"
#include "pages/ChapterText.h"
#include "pages/SuspectChapter.h"
#include "session/Session.h"
#include "support/LoopbackServer.h"
#include "text/GbkText.h"

namespace quillmere::testing {
namespace {

using namespace std::chrono_literals;

class ChapterRereadTest : public InTempDirectory {
 protected:
  void SetUp() override {
    InTempDirectory::SetUp();
    ASSERT_GE(book_.chapterCount, 5);
    server_.SetFallback([this](const std::string& target) -> std::optional<ServedPage> {
      ServedPage served;
      if (target == ChapterPath(book_.chapterCount) && rewritten_) {
        // A chapter's worth of text: a few lines would be suspect, and not
        // replace anything.
        std::vector<std::string> paragraphs = demo::ChapterParagraphs(book_, 1);
        paragraphs.front() = Rewritten;
        served.body = demo::ChapterPage(server_.Base(), book_, book_.chapterCount, paragraphs);
        return served;
      }
      const demo::DemoPage page = demo::RenderDemoPage(target, server_.Base(), grown_);
      served.status = page.status;
      served.body = page.body;
      served.contentType = page.contentType;
      return served;
    });
    settings_.politeness = {2, 0ms};
  }
  void TearDown() override {
    commands_.reset();
    session_.reset();
    InTempDirectory::TearDown();
  }

  std::filesystem::path File() const { return Directory() / "library" / LibraryFileName; }
  std::string Address() const { return server_.Base() + demo::BookPath(book_.id); }
  std::string ChapterPath(int chapter) const { return demo::BookDirectory(book_.id) + demo::ChapterFileName(chapter); }
  std::string PageText(const std::string& target) const {
    return demo::AsPageText(demo::RenderDemoPage(target, server_.Base(), grown_).body);
  }

  // The book on the shelf, its index seen and its last four chapters
  // downloaded as the site had them then.
  void ShelveWithTheLastChaptersDownloaded() {
    std::filesystem::create_directories(File().parent_path());
    LibraryStore store(File());
    store.AddBook({Utf8ToGbk(book_.title), "", Utf8ToGbk(book_.author), "", Address()}, LibraryNow());
    const std::string indexAddress = server_.Base() + demo::IndexPath(book_.id);
    index_ = ParseChapterIndex(indexAddress, PageText(demo::IndexPath(book_.id)));
    ASSERT_EQ(index_.size(), static_cast<std::size_t>(book_.chapterCount));
    store.RecordIndex(Address(), indexAddress, index_);
    for (int chapter = book_.chapterCount - 3; chapter <= book_.chapterCount; ++chapter)
      StoreChapterText(store.Db(), Address(), index_[static_cast<std::size_t>(chapter - 1)], chapter - 1,
                       ExtractChapterText(PageText(ChapterPath(chapter))), LibraryNow());
  }

  void OpenShelf() {
    session_.emplace(tasks_.Poster(), settings_, File(), Directory() / "no-history", "reread-test",
                     [](const std::string&) {});
    commands_.emplace(view_, session_->TheLibrary(), session_->Check(), session_->Download(), session_->Reread());
    commands_->Open();
  }

  // Until the check and the re-read it set going have ended.
  void CheckToTheEnd() {
    ASSERT_TRUE(tasks_.RunUntil(
        [&] { return !view_.books.empty() && !commands_->Checking() && !session_->Reread().Busy(); }, test::TestPatience));
  }

  std::vector<std::string> ChaptersAsked() const {
    std::vector<std::string> asked;
    for (const auto& request : server_.Requests())
      if (request.target.starts_with(demo::BookDirectory(book_.id)) && request.target != demo::IndexPath(book_.id))
        asked.push_back(request.target);
    return asked;
  }

  static constexpr const char* Rewritten = "作者把这一章整个重写了，比原来的占位文字长得多。";
  const demo::Book book_ = demo::BookOf(demo::Categories()[1], 3);
  LoopbackServer server_;
  std::atomic<int> grown_{0};
  std::atomic<bool> rewritten_{false};
  std::vector<ChapterRow> index_;
  test::PostedTasks tasks_;
  Settings settings_;
  RecordingShelfView view_;
  std::optional<Session> session_;
  std::optional<ShelfCommands> commands_;  // last: gone before the session
};

TEST_F(ChapterRereadTest, ABookFoundUpdatedHasItsLastThreeChaptersReadAgainAndAChangedOneReplaced) {
  ShelveWithTheLastChaptersDownloaded();
  const int last = book_.chapterCount;
  const std::string before = ExtractChapterText(PageText(ChapterPath(last)));
  grown_ = 1;
  rewritten_ = true;
  OpenShelf();
  ASSERT_TRUE(tasks_.RunUntil([&] { return !view_.downloads.empty() && view_.downloads[0].ends_with("，1 章已更新"); },
                              test::TestPatience))
      << (view_.downloads.empty() ? "" : view_.downloads[0]);
  CheckToTheEnd();
  EXPECT_EQ(ChaptersAsked(), (std::vector<std::string>{ChapterPath(last - 2), ChapterPath(last - 1), ChapterPath(last)}));
  {
    LibraryStore store(File());
    const std::string now = *LoadChapterText(store.Db(), Address(), index_.back().address);
    EXPECT_NE(GbkToUtf8(now).find(Rewritten), std::string::npos);
    Statement record(store.Db(), "SELECT old_length FROM chapter_texts WHERE address = ?");
    record.Bind(1, index_.back().address);
    ASSERT_TRUE(record.Step());
    EXPECT_EQ(record.Integer(0), ChapterTextLength(before));
    EXPECT_EQ(LoadChapterText(store.Db(), Address(), index_[static_cast<std::size_t>(last - 2)].address),
              ExtractChapterText(PageText(ChapterPath(last - 1))))
        << "an unchanged chapter stays as it was";
  }

  // Checked again with nothing new, nothing is read again.
  server_.ClearRequests();
  commands_->CheckAll();
  CheckToTheEnd();
  EXPECT_TRUE(ChaptersAsked().empty());
  EXPECT_TRUE(view_.downloads[0].ends_with("，1 章已更新")) << view_.downloads[0];
}

}  // namespace
}  // namespace quillmere::testing
