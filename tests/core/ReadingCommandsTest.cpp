// The reading commands without a window: what they hand the browser, and
// the geometry they ask for, seen through a view that records every call.
#include <fstream>

#include <gtest/gtest.h>

#include "core/TempDirectory.h"
#include "commands/ReadingCommands.h"
#include "site/GbkText.h"

namespace quillmere::testing {
namespace {

// A window that answers every fetch with one book page and remembers what it
// was asked to do.
class RecordingView : public ReadingView {
 public:
  std::string bookPage;
  std::vector<std::string> fetched, opened;
  std::vector<std::string> messages;
  ScreenRect window{100, 50, 1000, 700}, toggle{600, 640, 80, 24};
  std::vector<ScreenRect> moves;

  int RowCount() const override { return 0; }
  void DeleteAllRows() override {}
  void AppendRows(const std::vector<ChapterRow>&) override {}
  ChapterRow Row(int) const override { return {}; }
  int SelectionMark() const override { return -1; }
  void ShowBookFacts(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  void ShowChapterTitle(const std::string&) override {}
  void ShowChapterText(const std::string&) override {}
  ScreenRect WindowRect() const override { return window; }
  ScreenRect ToggleButtonRect() const override { return toggle; }
  void MoveWindow(const ScreenRect& rect) override {
    moves.push_back(rect);
    window = rect;
  }
  void SetToggleCaption(const std::string&) override {}
  std::optional<std::string> Fetch(const std::string& address) override {
    fetched.push_back(address);
    return bookPage;
  }
  void Message(const std::string& text, BoxIcon) override { messages.push_back(text); }
  void OpenInBrowser(const std::string& address) override { opened.push_back(address); }
};

std::string BookPageWithTxt(const std::string& target) {
  return "<li><a class=\"btnlink\" href=\"http://h/i/index.html\">a</a></li>"
         "<li><a class=\"btnlink\" href=\"http://h/add\">b</a></li>"
         "<li><a class=\"btnlink\" href=\"http://h/vote\">c</a></li>"
         "<li><a class=\"btnlink\" href=\"" +
         target + "\">" + Utf8ToGbk("TXT全文下载") + "</a></li>";
}

struct TxtCase {
  const char* name;
  std::string target;
  bool opened;
};

class TxtDownload : public InTempDirectory, public ::testing::WithParamInterface<TxtCase> {};

TEST_P(TxtDownload, HandsOnlyWebAddressesToTheBrowser) {
  std::ofstream("Address.txt", std::ios::binary) << "http://h/book/1.html";
  RecordingView view;
  view.bookPage = BookPageWithTxt(GetParam().target);
  ReadingCommands commands(view);
  commands.DownloadTxt();
  EXPECT_EQ(view.fetched, std::vector<std::string>{"http://h/book/1.html"});
  EXPECT_EQ(view.opened, GetParam().opened ? std::vector<std::string>{GetParam().target} : std::vector<std::string>{});
  EXPECT_TRUE(view.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, TxtDownload,
    ::testing::Values(TxtCase{"Http", "http://h/modules/article/txtarticle.php?id=1", true},
                      TxtCase{"Https", "https://h/book.txt", true},
                      TxtCase{"SchemeInCapitals", "HTTP://h/book.txt", true},
                      TxtCase{"File", "file:///etc/passwd", false},
                      TxtCase{"Script", "javascript:alert(1)", false},
                      TxtCase{"Ftp", "ftp://h/book.txt", false},
                      TxtCase{"Relative", "/modules/article/txtarticle.php?id=1", false},
                      TxtCase{"HttpWithoutSlashes", "http:book.txt", false},
                      TxtCase{"Program", "xterm -e sh", false},
                      TxtCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<TxtCase>& info) { return std::string(info.param.name); });

// The first collapse ends the window at the button's right edge; later
// widths are fixed. Left, top and height are never touched.
TEST(ReadingGeometry, CollapseEndsAtTheToggleButtonThenWidthsAreFixed) {
  RecordingView view;
  ReadingCommands commands(view);
  commands.CollapseToToggleButton();
  EXPECT_EQ(view.window, (ScreenRect{100, 50, 580, 700}));
  EXPECT_TRUE(commands.Collapsed());
  commands.TogglePane();
  EXPECT_EQ(view.window, (ScreenRect{100, 50, 1155, 700}));
  commands.TogglePane();
  EXPECT_EQ(view.window, (ScreenRect{100, 50, 660, 700}));
  EXPECT_EQ(view.moves.size(), 3u);
}

}  // namespace
}  // namespace quillmere::testing
