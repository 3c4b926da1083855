#include "userfiles/ReadingHistory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileChecks.h"
#include "TempDirectory.h"

namespace quillmere {
namespace {

using namespace testing;
namespace fs = std::filesystem;

const std::string Version = "quillmere reading history 1\n";

// What the action writes on standard error.
template <typename Action>
std::string StandardError(Action action) {
  ::testing::internal::CaptureStderr();
  action();
  return ::testing::internal::GetCapturedStderr();
}

bool OneLine(const std::string& text) {
  return !text.empty() && text.back() == '\n' && std::count(text.begin(), text.end(), '\n') == 1;
}

// Books "b0", "b1", ..., least recently used first, each with chapters
// "c0", "c1", ..., least recently opened first.
std::vector<HistoryBook> NumberedBooks(std::size_t books, std::size_t chaptersEach) {
  std::vector<HistoryBook> numbered(books);
  for (std::size_t b = 0; b < books; ++b) {
    numbered[b].address = "b" + std::to_string(b);
    for (std::size_t c = 0; c < chaptersEach; ++c) numbered[b].chapters.push_back("c" + std::to_string(c));
  }
  return numbered;
}

// A history in a state folder that does not exist yet.
class History : public InTempDirectory {
 protected:
  fs::path Folder() const { return Directory() / "state" / "quillmere"; }
  fs::path File() const { return Folder() / HistoryFileName; }
  fs::path Damaged() const { return Folder() / DamagedHistoryFileName; }
  void PutHistory(const std::vector<HistoryBook>& books) const {
    fs::create_directories(Folder());
    PutFile(File(), FormatHistory(books));
  }
};

// --- remembering and reading back ---------------------------------------------------------

TEST_F(History, MissingFolderOrFileIsAnEmptyHistoryAndLoadingWritesNothing) {
  for (const bool folderExists : {false, true}) {
    if (folderExists) fs::create_directories(Folder());
    const std::string said = StandardError([&] {
      const ReadingHistory history(Folder());
      EXPECT_EQ(history.LastChapter("b"), std::nullopt);
      EXPECT_FALSE(history.WasOpened("b", "c"));
    });
    EXPECT_EQ(said, "");
    EXPECT_EQ(fs::exists(Folder()), folderExists);
    if (folderExists) {
      EXPECT_TRUE(Names(Folder()).empty());
    }
  }
}

TEST_F(History, LaterInstanceSeesWhatWasRecordedAndTheFolderIsPrivate) {
  const std::string said = StandardError([&] {
    ReadingHistory first(Folder());
    first.RecordOpened("book A", "A1");
    first.RecordOpened("book A", "A2");
    first.RecordOpened("book B", "B7");
    EXPECT_EQ(first.LastChapter("book A"), "A2");

    ReadingHistory second(Folder());
    EXPECT_EQ(second.LastChapter("book A"), "A2");
    EXPECT_EQ(second.LastChapter("book B"), "B7");
    EXPECT_EQ(second.LastChapter("book C"), std::nullopt);
    EXPECT_TRUE(second.WasOpened("book A", "A1"));
    EXPECT_TRUE(second.WasOpened("book A", "A2"));
    EXPECT_FALSE(second.WasOpened("book A", "B7"));
    EXPECT_FALSE(second.WasOpened("book B", "A1"));
    EXPECT_FALSE(second.WasOpened("book C", "A1"));

    // Opening an earlier chapter again makes it the last one and forgets none.
    second.RecordOpened("book A", "A1");
    const ReadingHistory third(Folder());
    EXPECT_EQ(third.LastChapter("book A"), "A1");
    EXPECT_TRUE(third.WasOpened("book A", "A2"));
  });
  EXPECT_EQ(said, "");
  EXPECT_EQ(Mode(Directory() / "state"), 0700u);
  EXPECT_EQ(Mode(Folder()), 0700u);
  EXPECT_EQ(Mode(File()), 0600u);
  EXPECT_EQ(Names(Folder()), std::vector<std::string>{HistoryFileName}) << "a temporary file was left";
}

TEST_F(History, FileHoldsTheBooksLeastRecentFirstWithTheirChaptersLeastRecentFirst) {
  ReadingHistory history(Folder());
  history.RecordOpened("/book/1 %", "\xB5\xDA\xD2\xBB.html");
  history.RecordOpened("B", "b1");
  history.RecordOpened("/book/1 %", "two\nlines");
  history.RecordOpened("/book/1 %", "\xB5\xDA\xD2\xBB.html");
  EXPECT_EQ(FileContent(File()), Version +
                                     "book B\n"
                                     "chapter b1\n"
                                     "book /book/1%20%25\n"
                                     "chapter two%0Alines\n"
                                     "chapter \xB5\xDA\xD2\xBB.html\n"
                                     "end\n");
}

TEST_F(History, AddressesOfAnyBytesRoundTrip) {
  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
  const std::vector<std::string> addresses = {
      "\xB5\xDA\xD2\xBB\xD5\xC2",  // GBK
      "%", "%25", "%%G", " blanks around ", "\t", "line\nfeed", "\r\n", "\x7F", std::string("nul\0byte", 8), "",
      "book x", "chapter y", "end", everyByte,
      std::string(ReadingHistory::MaxAddressBytes, '\n'),  // the longest, every byte escaped
  };
  {
    ReadingHistory history(Folder());
    for (const std::string& address : addresses) {
      history.RecordOpened(address, address);
      history.RecordOpened("one book", address);
    }
  }
  const ReadingHistory later(Folder());
  for (const std::string& address : addresses) {
    EXPECT_EQ(later.LastChapter(address), address) << address;
    EXPECT_TRUE(later.WasOpened("one book", address)) << address;
  }
  EXPECT_EQ(later.LastChapter("one book"), addresses.back());
  // After the version line, every address stays on its own line, after its
  // tag and one blank.
  const std::string content = FileContent(File());
  for (std::size_t start = Version.size(), end; (end = content.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = content.substr(start, end - start);
    for (const char c : line.substr(line.find(' ') + 1)) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte > 0x20 && byte != 0x7F) << static_cast<int>(byte) << " in " << line;
    }
  }
}

TEST_F(History, AddressesPastTheBoundAreNotRemembered) {
  const std::string tooLong(ReadingHistory::MaxAddressBytes + 1, 'x');
  ReadingHistory history(Folder());
  history.RecordOpened(tooLong, "c");
  history.RecordOpened("b", tooLong);
  EXPECT_EQ(history.LastChapter(tooLong), std::nullopt);
  EXPECT_EQ(history.LastChapter("b"), std::nullopt);
  EXPECT_FALSE(fs::exists(Folder()));
}

// --- the bounds ---------------------------------------------------------------------------

TEST_F(History, BookPastTheBoundForgetsTheLeastRecentlyUsedBook) {
  PutHistory(NumberedBooks(ReadingHistory::MaxBooks, 1));
  ReadingHistory history(Folder());
  history.RecordOpened("b0", "again");  // b0 is now the most recent, b1 the least
  history.RecordOpened("new", "c");
  const ReadingHistory later(Folder());
  for (const ReadingHistory* seen : {static_cast<const ReadingHistory*>(&history), &later}) {
    EXPECT_EQ(seen->LastChapter("b1"), std::nullopt);
    EXPECT_EQ(seen->LastChapter("b0"), "again");
    EXPECT_TRUE(seen->WasOpened("b0", "c0"));
    EXPECT_EQ(seen->LastChapter("b2"), "c0");
    EXPECT_EQ(seen->LastChapter("new"), "c");
  }
  std::vector<HistoryBook> saved;
  ASSERT_EQ(ParseHistory(FileContent(File()), saved), std::nullopt);
  EXPECT_EQ(saved.size(), ReadingHistory::MaxBooks);
}

TEST_F(History, ChapterPastTheBoundOfABookForgetsItsLeastRecentlyOpenedChapter) {
  PutHistory(NumberedBooks(1, ReadingHistory::MaxChaptersPerBook));
  ReadingHistory history(Folder());
  history.RecordOpened("b0", "c0");  // c1 is now the least recent
  history.RecordOpened("b0", "new");
  const ReadingHistory later(Folder());
  EXPECT_FALSE(later.WasOpened("b0", "c1"));
  EXPECT_TRUE(later.WasOpened("b0", "c0"));
  EXPECT_TRUE(later.WasOpened("b0", "c2"));
  EXPECT_TRUE(later.WasOpened("b0", "new"));
  EXPECT_EQ(later.LastChapter("b0"), "new");
}

TEST_F(History, ChapterPastTheBoundOfAllBooksForgetsTheLeastRecentlyUsedBook) {
  constexpr std::size_t books = ReadingHistory::MaxChapters / ReadingHistory::MaxChaptersPerBook;
  static_assert(books * ReadingHistory::MaxChaptersPerBook == ReadingHistory::MaxChapters);
  PutHistory(NumberedBooks(books, ReadingHistory::MaxChaptersPerBook));
  ReadingHistory(Folder()).RecordOpened("new", "c");
  const ReadingHistory later(Folder());
  EXPECT_EQ(later.LastChapter("b0"), std::nullopt);
  EXPECT_FALSE(later.WasOpened("b0", "c0"));
  EXPECT_TRUE(later.WasOpened("b1", "c0"));
  EXPECT_EQ(later.LastChapter("new"), "c");
}

// Distinct chapter addresses of the longest kind, every byte escaped.
std::string LongChapter(std::size_t number) {
  std::string address(ReadingHistory::MaxAddressBytes, '\x01');
  for (std::size_t i = 0; i < 3; ++i, number /= 33) address[i] = static_cast<char>(number % 33);
  return address;
}

std::vector<std::string> LongChapters(std::size_t count) {
  std::vector<std::string> chapters;
  for (std::size_t n = 0; n < count; ++n) chapters.push_back(LongChapter(n));
  return chapters;
}

TEST_F(History, FilePastItsBoundForgetsTheLeastRecentlyUsedBook) {
  const std::size_t lineBytes = FormatHistory({{"b", {LongChapter(0)}}}).size() - FormatHistory({{"b", {}}}).size();
  std::vector<HistoryBook> books{{"old", LongChapters(ReadingHistory::MaxChaptersPerBook)}, {"recent", {}}};
  // As many chapters of the recent book as the file can hold: one more is too many.
  books[1].chapters = LongChapters((ReadingHistory::MaxFileBytes - FormatHistory(books).size()) / lineBytes);
  const std::string content = FormatHistory(books);
  ASSERT_LE(content.size(), ReadingHistory::MaxFileBytes);
  ASSERT_GT(content.size() + lineBytes, ReadingHistory::MaxFileBytes);
  fs::create_directories(Folder());
  PutFile(File(), content);
  const std::string next = LongChapter(books[1].chapters.size());
  const std::string said = StandardError([&] {
    ReadingHistory history(Folder());
    EXPECT_TRUE(history.WasOpened("old", LongChapter(0)));
    history.RecordOpened("recent", next);
    const ReadingHistory later(Folder());
    EXPECT_EQ(later.LastChapter("old"), std::nullopt);
    EXPECT_EQ(later.LastChapter("recent"), next);
    EXPECT_TRUE(later.WasOpened("recent", LongChapter(0)));
  });
  EXPECT_EQ(said, "");
  EXPECT_LE(fs::file_size(File()), ReadingHistory::MaxFileBytes);
}

// --- files that cannot be used -----------------------------------------------------------

struct DamagedCase {
  const char* name;
  std::string content;
  const char* reason;
  // Puts something else than the content at the file's name; null puts the content.
  void (*plant)(const fs::path& file) = nullptr;
};

void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

std::vector<DamagedCase> DamagedCases() {
  std::vector<DamagedCase> cases = {
      {"Empty", "", "文件是空的"},
      {"OtherVersion", "quillmere reading history 2\nend\n", "第 1 行"},
      {"NoVersionLine", "book b\nchapter c\nend\n", "第 1 行"},
      {"WindowsLineEnds", "quillmere reading history 1\r\nend\r\n", "第 1 行"},
      {"CutAtALineEnd", Version + "book b\nchapter c\n", "没有结束行"},
      {"CutInsideALine", Version + "book b\nchapter c", "第 3 行：没有换行"},
      {"CutInsideAnEscape", Version + "book b%2", "第 2 行：没有换行"},
      {"ShortEscape", Version + "book b%2\nchapter c\nend\n", "第 2 行：“%”后面不是两位十六进制数字"},
      {"EscapeOfNoHexDigits", Version + "book b\nchapter %G1\nend\n", "第 3 行：“%”后面不是两位十六进制数字"},
      {"RawTab", Version + "book b\tx\nchapter c\nend\n", "第 2 行：字节 0x09"},
      {"RawNul", Version + std::string("book b\0\nchapter c\nend\n", 21), "第 2 行：字节 0x00"},
      {"UnknownLine", Version + "book b\nchapters c\nend\n", "第 3 行：无法识别"},
      {"ChapterBeforeAnyBook", Version + "chapter c\nend\n", "第 2 行：章节前面没有书"},
      {"BookWithoutChapters", Version + "book a\nbook b\nchapter c\nend\n", "第 3 行：前一本书没有章节"},
      {"LastBookWithoutChapters", Version + "book b\nend\n", "第 3 行：前一本书没有章节"},
      {"BookTwice", Version + "book b\nchapter c\nbook b\nchapter d\nend\n", "第 4 行：这本书前面已经有了"},
      {"ChapterTwiceInABook", Version + "book b\nchapter c\nchapter c\nend\n", "第 4 行：这一章在这本书里前面已经有了"},
      {"AfterTheEnd", Version + "end\nbook b\n", "第 3 行：在结束行“end”之后"},
      {"AddressTooLong", Version + "book " + std::string(ReadingHistory::MaxAddressBytes + 1, 'b') + "\nchapter c\nend\n",
       "第 2 行：地址超过"},
      {"TooManyBooks", FormatHistory(NumberedBooks(ReadingHistory::MaxBooks + 1, 1)), "书超过 1000 本"},
      {"TooManyChaptersInABook", FormatHistory(NumberedBooks(1, ReadingHistory::MaxChaptersPerBook + 1)),
       "一本书的章节超过"},
      {"TooManyChaptersInAll",
       FormatHistory(NumberedBooks(ReadingHistory::MaxChapters / ReadingHistory::MaxChaptersPerBook + 1,
                                   ReadingHistory::MaxChaptersPerBook)),
       "章节总数超过"},
  };
  const auto other = [](const char* name, const char* reason, void (*plant)(const fs::path&)) {
    return DamagedCase{name, "", reason, plant};
  };
  cases.push_back(other("Directory", "不是普通文件", [](const fs::path& file) {
    fs::create_directory(file);
    PutFile(file / "inside", "x");
  }));
  cases.push_back(other("Fifo", "不是普通文件", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }));
  // The link is set aside, not what it points to.
  cases.push_back(other("Symlink", "符号链接", [](const fs::path& file) {
    PutFile(file.parent_path().parent_path() / "target", Version + "end\n");
    fs::create_symlink(file.parent_path().parent_path() / "target", file);
  }));
  // Sparse: its length is refused before a byte is read.
  cases.push_back(other("TooLarge", "MiB", [](const fs::path& file) {
    PutFile(file, Version);
    fs::resize_file(file, ReadingHistory::MaxFileBytes + 1);
  }));
  return cases;
}

class DamagedHistory : public History, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedHistory, IsSetAsideWithOneLineAndAnEmptyHistoryCarriesOn) {
  fs::create_directories(Folder());
  if (GetParam().plant) {
    GetParam().plant(File());
  } else {
    PutFile(File(), GetParam().content);
  }
  std::optional<ReadingHistory> history;
  const std::string said = StandardError([&] { history.emplace(Folder()); });
  EXPECT_TRUE(OneLine(said)) << said;
  EXPECT_NE(said.find(File().string()), std::string::npos) << said;
  EXPECT_NE(said.find(Damaged().string()), std::string::npos) << said;
  EXPECT_NE(said.find(GetParam().reason), std::string::npos) << said;
  EXPECT_EQ(Names(Folder()), std::vector<std::string>{DamagedHistoryFileName});
  if (!GetParam().plant) {
    EXPECT_EQ(FileContent(Damaged()), GetParam().content);
  }
  if (fs::exists(Directory() / "state" / "target")) {
    EXPECT_EQ(FileContent(Directory() / "state" / "target"), Version + "end\n");
  }
  EXPECT_EQ(history->LastChapter("b"), std::nullopt);
  EXPECT_FALSE(history->WasOpened("b", "c"));

  const std::string laterSaid = StandardError([&] {
    history->RecordOpened("b", "c");
    EXPECT_EQ(ReadingHistory(Folder()).LastChapter("b"), "c");
  });
  EXPECT_EQ(laterSaid, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedHistory, ::testing::ValuesIn(DamagedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(History, DamagedFileReplacesAnOlderDamagedFile) {
  fs::create_directories(Folder());
  PutFile(Damaged(), "older");
  PutFile(File(), "newer");
  const std::string said = StandardError([&] { ReadingHistory history(Folder()); });
  EXPECT_TRUE(OneLine(said)) << said;
  EXPECT_EQ(FileContent(Damaged()), "newer");
  EXPECT_FALSE(fs::exists(File()));
}

// --- folders that cannot be written ------------------------------------------------------

struct UnwritableCase {
  const char* name;
  void (*plant)(const fs::path& directory);  // makes Directory()/"state"/"quillmere" unusable
  bool needsPermissions;                     // the superuser is not held back by them
};

void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.name; }

class UnwritableFolder : public History, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableFolder, SavingFailsWithOneLineAndTheHistoryStaysInMemory) {
  if (GetParam().needsPermissions && geteuid() == 0) GTEST_SKIP() << "the superuser writes anywhere";
  GetParam().plant(Directory());
  std::optional<ReadingHistory> history;
  const std::string loadSaid = StandardError([&] { history.emplace(Folder()); });
  EXPECT_LE(std::count(loadSaid.begin(), loadSaid.end(), '\n'), 1) << loadSaid;

  const std::string said = StandardError([&] {
    EXPECT_NO_THROW({
      history->RecordOpened("b", "c1");
      history->RecordOpened("b", "c2");
      history->RecordOpened("other", "x");
    });
  });
  EXPECT_TRUE(OneLine(said)) << said;
  EXPECT_NE(said.find(File().string()), std::string::npos) << said;
  EXPECT_EQ(history->LastChapter("b"), "c2");
  EXPECT_TRUE(history->WasOpened("b", "c1"));
  EXPECT_EQ(history->LastChapter("other"), "x");
  if (fs::is_directory(Folder())) {
    EXPECT_TRUE(Names(Folder()).empty()) << "a file was left in the folder or behind its link";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableFolder,
    ::testing::Values(UnwritableCase{"ParentIsAFile", [](const fs::path& d) { PutFile(d / "state", "x"); }, false},
                      UnwritableCase{"FolderIsASymlink",
                                     [](const fs::path& d) {
                                       fs::create_directories(d / "real");
                                       fs::create_directories(d / "state");
                                       fs::create_directory_symlink(d / "real", d / "state" / "quillmere");
                                     },
                                     false},
                      UnwritableCase{"ReadOnlyFolder",
                                     [](const fs::path& d) {
                                       fs::create_directories(d / "state" / "quillmere");
                                       fs::permissions(d / "state" / "quillmere", fs::perms(0500));
                                     },
                                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(History, SavingResumesWhenTheFolderCanBeWrittenAgainAndANewFailureIsToldAgain) {
  PutFile(Directory() / "state", "in the way");
  std::optional<ReadingHistory> history;
  StandardError([&] { history.emplace(Folder()); });
  EXPECT_TRUE(OneLine(StandardError([&] { history->RecordOpened("b", "c1"); })));

  fs::remove(Directory() / "state");
  EXPECT_EQ(StandardError([&] { history->RecordOpened("b", "c2"); }), "");
  const ReadingHistory later(Folder());
  EXPECT_TRUE(later.WasOpened("b", "c1"));
  EXPECT_EQ(later.LastChapter("b"), "c2");

  fs::remove_all(Directory() / "state");
  PutFile(Directory() / "state", "in the way again");
  EXPECT_TRUE(OneLine(StandardError([&] { history->RecordOpened("b", "c3"); })));
}

}  // namespace
}  // namespace quillmere
