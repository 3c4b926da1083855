// A book downloaded into a real library file from a loopback site: a later
// download asks the site only for what is still missing, also after the
// first one was cut off with the program.
#include <gmock/gmock.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FetchFixture.h"
#include "PostedTasks.h"
#include "core/TempDirectory.h"
#include "download/BookDownload.h"
#include "library/ChapterTexts.h"
#include "library/LibraryChapterSink.h"
#include "library/LibraryStore.h"
#include "pages/ChapterText.h"

namespace quillmere::test {
namespace {

using namespace std::chrono_literals;
using quillmere::testing::Fault;
using quillmere::testing::LoopbackServer;
using quillmere::testing::ServedPage;

const std::string Book = "/book/1.html";

std::string ChapterPage(int number) {
  return "<div id=\"centercont\">\xB5\xDA" + std::to_string(number) + "\xD5\xC2&nbsp;text</div>";
}

class LibraryDownloadTest : public quillmere::testing::InTempDirectory {
 protected:
  void SetUp() override {
    InTempDirectory::SetUp();
    server.SetFallback([this](const std::string& target) -> std::optional<ServedPage> {
      const int number = std::stoi(target.substr(target.rfind('/') + 1));
      if (number > held) return Faulty(Fault::DelayHeaders, 1h, ChapterPage(number));
      return Page(ChapterPage(number));
    });
    LibraryStore(File()).AddBook(CatalogueRow{"\xCA\xE9", "", "", "", server.Base() + Book}, 1);
    for (int number = 1; number <= 20; ++number)
      index.push_back({server.Base() + "/html/1/1/" + std::to_string(number) + ".html", "t" + std::to_string(number)});
  }

  std::filesystem::path File() const { return Directory() / LibraryFileName; }

  // Downloads what the library does not have yet; true when it ended.
  bool Download(bool waitForEnd) {
    const std::vector<ChapterRow> missing = ChaptersToDownload(LibraryStore(File()).Db(), server.Base() + Book, index);
    sink = std::make_unique<LibraryChapterSink>(File(), server.Base() + Book, index);
    outcome.reset();
    download = std::make_unique<BookDownload>(missing, 2, *sink, budget, Agent, tasks.Poster(),
                                              BookDownload::Listener{{}, [this](const DownloadOutcome& end) { outcome = end; }});
    return !waitForEnd || tasks.RunUntil([this] { return outcome.has_value(); }, 30s);
  }

  std::vector<std::string> Asked() const {
    std::vector<std::string> targets;
    for (const auto& request : server.Requests()) targets.push_back(request.target);
    return targets;
  }

  LoopbackServer server;
  int held = 1000;  // chapters after this one are held back by the server
  std::vector<ChapterRow> index;
  HostBudget budget{{2, 0ms}};
  PostedTasks tasks;
  std::optional<DownloadOutcome> outcome;
  std::unique_ptr<LibraryChapterSink> sink;
  std::unique_ptr<BookDownload> download;  // last: stopped before the sink goes
};

TEST_F(LibraryDownloadTest, ALaterDownloadFetchesOnlyWhatIsMissingAfterTheProgramClosedMidWay) {
  held = 12;
  ASSERT_TRUE(Download(false));
  // Twelve chapters kept, two requests held by the server: then the program
  // goes away with its download.
  WaitFor([&] { return DownloadedChapters(LibraryStore(File()).Db(), server.Base() + Book).size() >= 12; });
  download.reset();
  sink.reset();
  EXPECT_EQ(DownloadedChapters(LibraryStore(File()).Db(), server.Base() + Book).size(), 12u);

  held = 1000;
  server.ClearRequests();
  ASSERT_TRUE(Download(true));
  EXPECT_EQ(outcome->end, DownloadEnd::Finished);
  EXPECT_EQ(outcome->progress.toFetch, 8);
  std::vector<std::string> expected;
  for (int number = 13; number <= 20; ++number) expected.push_back("/html/1/1/" + std::to_string(number) + ".html");
  EXPECT_THAT(Asked(), ::testing::UnorderedElementsAreArray(expected));

  LibraryStore store(File());
  for (int number = 1; number <= 20; ++number)
    EXPECT_EQ(LoadChapterText(store.Db(), server.Base() + Book, index[number - 1].address),
              ExtractChapterText(ChapterPage(number)));
  EXPECT_EQ(SearchChapters(store.Db(), "\xE7\xAC\xAC" "17\xE7\xAB\xA0", 10).size(), 1u);  // "第17章"

  // Nothing is left: a third download asks the site for nothing.
  server.ClearRequests();
  ASSERT_TRUE(Download(true));
  EXPECT_EQ(outcome->progress.toFetch, 0);
  EXPECT_TRUE(Asked().empty());
}

TEST_F(LibraryDownloadTest, ABookTakenOffTheShelfPausesItsDownloadWithTheReason) {
  LibraryStore(File()).RemoveBook(server.Base() + Book);
  ASSERT_TRUE(Download(true));
  EXPECT_EQ(outcome->end, DownloadEnd::Paused);
  EXPECT_THAT(outcome->reason, ::testing::HasSubstr("这本书已不在书架上"));
}

}  // namespace
}  // namespace quillmere::test
