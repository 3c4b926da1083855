// The library as the windows use it: on its own thread, answering through
// posted tasks; what it says when its file cannot be used; and two programs
// writing one library at once.
#include "library/Library.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileChecks.h"
#include "LibraryFixture.h"
#include "library/ChapterTexts.h"
#include "userfiles/UserFolders.h"

namespace quillmere {
namespace {

using namespace testing;
namespace fs = std::filesystem;

template <typename Action>
std::string StandardError(Action action) {
  ::testing::internal::CaptureStderr();
  action();
  return ::testing::internal::GetCapturedStderr();
}

class LibraryThread : public InTempLibrary {
 protected:
  BookHistory History(const std::string& book) {
    BookHistory history;
    bool done = false;
    TheLibrary().LoadHistory(book, [&](BookHistory loaded) {
      history = std::move(loaded);
      done = true;
    });
    EXPECT_TRUE(tasks_.RunUntil([&done] { return done; }, test::TestPatience));
    return history;
  }
};

TEST_F(LibraryThread, RecordsInTheOrderAskedAndAnswersOnThePostingThread) {
  TheLibrary().AddBook({"T", "L", "A", "U", "b"});
  TheLibrary().RecordIndex("b", "b/index.html", {{"1.html", "one"}, {"2.html", "two"}});
  TheLibrary().RecordOpened("b", {"2.html", "two"});
  const BookHistory history = History("b");
  EXPECT_EQ(history.opened, (std::unordered_set<std::string>{"2.html"}));
  EXPECT_EQ(history.lastChapter, "2.html");
  const std::vector<ShelfBook> shelf = Shelf();
  ASSERT_EQ(shelf.size(), 1u);
  EXPECT_EQ(shelf[0].title, "T");
  EXPECT_EQ(shelf[0].indexAddress, "b/index.html");
  EXPECT_EQ(Mode(LibraryFile().parent_path()), 0700u);
  EXPECT_TRUE(reports_.empty());
}

// What the reading window reads without the site: the book's index as last
// seen, which chapters were downloaded, and their texts as they were kept.
TEST_F(LibraryThread, AnswersTheStoredIndexAndTheDownloadedTexts) {
  const std::vector<ChapterRow> index = {{"3.html", "\xB5\xDA\xC8\xFD"}, {"1.html", "one"}, {"2.html", "two"}};
  TheLibrary().AddBook({"T", "L", "A", "U", "b"});
  TheLibrary().RecordIndex("b", "b/index.html", index);
  Settle();
  {
    LibraryStore writer(LibraryFile());  // as a download keeps them, beside the library's own connection
    StoreChapterText(writer.Db(), "b", index[0], 0, std::string_view("\xB5\xDA\r\n\xFF"), 1);
    StoreChapterText(writer.Db(), "b", index[1], 1, std::nullopt, 1);
  }
  EXPECT_EQ(History("b").downloaded, (std::unordered_set<std::string>{"3.html"})) << "not the page without text";

  StoredIndex stored, none{"x", {{"x", "x"}}};
  std::optional<std::string> kept, missing{"x"}, never{"x"};
  int answers = 0;
  const auto count = [&answers](auto& into) {
    return [&into, &answers](auto value) {
      into = std::move(value);
      ++answers;
    };
  };
  TheLibrary().LoadIndex("b", count(stored));
  TheLibrary().LoadIndex("nobody", count(none));
  TheLibrary().LoadChapterText("b", "3.html", count(kept));
  TheLibrary().LoadChapterText("b", "1.html", count(missing));
  TheLibrary().LoadChapterText("b", "2.html", count(never));
  ASSERT_TRUE(tasks_.RunUntil([&answers] { return answers == 5; }, test::TestPatience));
  EXPECT_EQ(stored, (StoredIndex{"b/index.html", index})) << "in the index's order";
  EXPECT_EQ(none, StoredIndex{});
  EXPECT_EQ(kept, std::optional<std::string>("\xB5\xDA\r\n\xFF"));
  EXPECT_EQ(missing, std::nullopt);
  EXPECT_EQ(never, std::nullopt);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(LibraryThread, WritesAskedJustBeforeClosingAreKept) {
  for (int k = 0; k < 200; ++k) TheLibrary().RecordOpened("b", {std::to_string(k), ""});
  ReopenLibrary();
  EXPECT_EQ(History("b").opened.size(), 200u);
}

TEST_F(LibraryThread, ImportsTheOldHistoryOnceAtTheStart) {
  library_.reset();
  fs::create_directories(OldHistoryFile().parent_path());
  PutFile(OldHistoryFile(), "quillmere reading history 1\nbook b\nchapter c1\nchapter c2\nend\n");
  const std::string said = StandardError([&] {
    ReopenLibrary();
    Settle();
  });
  EXPECT_NE(said.find("已导入"), std::string::npos) << said;
  EXPECT_EQ(History("b").lastChapter, "c2");
  EXPECT_TRUE(fs::exists(OldHistoryFile().string() + ".imported"));
}

// A damaged file is set aside, never over an earlier one, with one box; the
// write that found it is kept in the new library.
TEST_F(LibraryThread, ADamagedFileIsSetAsideUnderANewNameAndANewLibraryStarted) {
  library_.reset();
  fs::create_directories(LibraryFile().parent_path());
  PutFile(LibraryFile(), std::string(8192, 'x'));
  PutFile(LibraryFile().string() + ".damaged", "set aside before");
  const std::string said = StandardError([&] {
    ReopenLibrary();
    TheLibrary().RecordOpened("b", {"1.html", "one"});
    Settle();
  });
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("已损坏"), std::string::npos) << reports_[0];
  EXPECT_NE(reports_[0].find(LibraryFile().string() + ".damaged-2"), std::string::npos) << reports_[0];
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(FileContent(LibraryFile().string() + ".damaged"), "set aside before");
  EXPECT_EQ(FileContent(LibraryFile().string() + ".damaged-2"), std::string(8192, 'x'));
  EXPECT_EQ(History("b").lastChapter, "1.html");
}

// A library that cannot be written is said once; the reader reads on, and
// what it asks is answered as if nothing were recorded. Nothing is set aside.
TEST_F(LibraryThread, AnUnusableLibraryIsSaidOnceAndReadingGoesOn) {
  library_.reset();
  fs::create_directories(LibraryFile().parent_path().parent_path());
  PutFile(LibraryFile().parent_path(), "a file where the folder should be");
  const std::string said = StandardError([&] {
    ReopenLibrary();
    for (int k = 0; k < 5; ++k) TheLibrary().RecordOpened("b", {std::to_string(k), ""});
    EXPECT_TRUE(History("b").opened.empty());
    EXPECT_TRUE(Shelf().empty());
  });
  ASSERT_EQ(reports_.size(), 1u) << "said once, not at every chapter";
  EXPECT_NE(reports_[0].find("阅读可以继续"), std::string::npos) << reports_[0];
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(FileContent(LibraryFile().parent_path()), "a file where the folder should be");
}

// The library folder is the user's: a mode of the user's choice is kept, and
// a folder that is a symbolic link is used through the link, which stays.
TEST_F(LibraryThread, TheUsersFolderKeepsItsModeAndItsLink) {
  const struct {
    const char* name;
    void (*make)(const fs::path& folder, const fs::path& elsewhere);
  } table[] = {
      {"OwnMode", [](const fs::path& folder, const fs::path&) {
         fs::create_directories(folder);
         fs::permissions(folder, fs::perms(0750));
       }},
      {"ReadOnlyForOthersToo", [](const fs::path& folder, const fs::path&) {
         fs::create_directories(folder);
         fs::permissions(folder, fs::perms(0755));
       }},
      {"Link", [](const fs::path& folder, const fs::path& elsewhere) {
         fs::create_directories(elsewhere);
         fs::permissions(elsewhere, fs::perms(0750));
         fs::create_directories(folder.parent_path());
         fs::create_directory_symlink(elsewhere, folder);
       }},
  };
  for (const auto& row : table) {
    library_.reset();
    const fs::path folder = LibraryFile().parent_path(), elsewhere = Directory() / "elsewhere";
    fs::remove_all(folder.parent_path());
    fs::remove_all(elsewhere);
    row.make(folder, elsewhere);
    const fs::file_status before = fs::symlink_status(folder);
    ReopenLibrary();
    TheLibrary().AddBook({"T", "L", "A", "U", row.name});
    EXPECT_EQ(Shelf().size(), 1u) << row.name;
    EXPECT_EQ(fs::symlink_status(folder).type(), before.type()) << row.name;
    EXPECT_EQ(fs::symlink_status(folder).permissions(), before.permissions()) << row.name;
    if (fs::is_symlink(folder)) {
      EXPECT_EQ(Mode(elsewhere), 0750u) << row.name;
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(elsewhere / LibraryFileName))) << row.name;
    }
    EXPECT_TRUE(reports_.empty()) << row.name;
  }
}

// A damaged library file reached through a symbolic link: the file behind
// the link is set aside beside itself, and the link, kept, leads to the new
// library.
TEST_F(LibraryThread, ADamagedFileBehindALinkIsSetAsideBesideItAndTheLinkKept) {
  library_.reset();
  const fs::path elsewhere = Directory() / "elsewhere", target = elsewhere / "mine.sqlite3";
  fs::create_directories(elsewhere);
  fs::create_directories(LibraryFile().parent_path());
  PutFile(target, std::string(8192, 'x'));
  fs::create_symlink(target, LibraryFile());
  const std::string said = StandardError([&] {
    ReopenLibrary();
    TheLibrary().RecordOpened("b", {"1.html", "one"});
    Settle();
  });
  ASSERT_EQ(reports_.size(), 1u) << said;
  EXPECT_NE(reports_[0].find(target.string() + ".damaged"), std::string::npos) << reports_[0];
  EXPECT_TRUE(fs::is_symlink(LibraryFile()));
  EXPECT_EQ(fs::read_symlink(LibraryFile()), target);
  EXPECT_EQ(FileContent(target.string() + ".damaged"), std::string(8192, 'x'));
  EXPECT_EQ(History("b").lastChapter, "1.html");
  library_.reset();
  EXPECT_EQ(LibraryStore(target).History("b").lastChapter, "1.html") << "the new library is behind the link";
  EXPECT_EQ(Names(LibraryFile().parent_path()), std::vector<std::string>{LibraryFileName});
}

// Two programs reading at once, each with a library of its own on the same
// file: neither loses a chapter of the other's.
TEST_F(LibraryThread, TwoProgramsAtOnceBothKeepEverything) {
  library_.reset();
  constexpr int Chapters = 300;
  std::vector<pid_t> programs;
  for (int program = 0; program < 2; ++program) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      {
        Library library(LibraryFile(), OldHistoryFile(), [](std::function<void()>) {}, [](const std::string&) {});
        for (int k = 0; k < Chapters; ++k) {
          const std::string chapter = std::to_string(program) + "-" + std::to_string(k);
          library.RecordOpened("shared", {chapter, chapter});
          library.RecordOpened("own" + std::to_string(program), {chapter, chapter});
        }
      }
      _exit(0);
    }
    programs.push_back(pid);
  }
  for (const pid_t pid : programs) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  ReopenLibrary();
  EXPECT_EQ(History("shared").opened.size(), 2u * Chapters);
  EXPECT_EQ(History("own0").opened.size(), static_cast<std::size_t>(Chapters));
  EXPECT_EQ(History("own1").opened.size(), static_cast<std::size_t>(Chapters));
  EXPECT_TRUE(reports_.empty());
}

}  // namespace
}  // namespace quillmere
