// The ad panes: which address each pane is sent to and when, how the light
// pane decodes what it fetched, and what the WebKit panes cost.
#include <dirent.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>
#include <wx/html/htmlwin.h>

#include "ReadingFixture.h"
#include "windows/ChapterList.h"
#include "text/GbkText.h"
#include "adpane/AdPageText.h"
#include "text/DeclaredCharset.h"
#include "adpane/AdPane.h"

namespace quillmere::testing {
namespace {

using Navigation = std::pair<int, std::string>;

class AdPanes : public ReadingWindowTest {
 protected:
  void SetUp() override {
    ReadingWindowTest::SetUp();
    SetNavigationObserver([this](wxWindowID id, const std::string& address) {
      navigations_.emplace_back(id, address);
      // The panes are the last step of the start: facts and columns are up.
      readyWhenNavigated_ = readyWhenNavigated_ && window_->ChapterList()->GetColumnCount() == 2 &&
                            Label(1024) != "Static";
    });
  }
  void TearDown() override {
    SetNavigationObserver({});
    ReadingWindowTest::TearDown();
  }

  std::vector<Navigation> Expected() const {
    const std::string base = site_.Base();
    return {{1033, base + "/rjgg/guge1.html"},
            {1035, base + "/rjgg/guge2.html"},
            {1042, base + "/rjgg/taobao1.html"},
            {1004, base + "/rjgg/guge3.html"},
            {1034, base + "/rjgg/taobao2.html"}};
  }

  std::vector<Navigation> navigations_;
  bool readyWhenNavigated_ = true;
};

TEST_F(AdPanes, NavigateOnceEachInOrderAtTheEndOfTheStartAndAgainAtTheNextOpening) {
  HandOff(DemoBook(demo::Awkward::EntityTitles));
  window_ = new ReadingWindow(TheSession());
  EXPECT_TRUE(navigations_.empty()) << "building the window navigates nothing";
  window_->Show();
  EXPECT_EQ(navigations_, Expected());
  EXPECT_TRUE(readyWhenNavigated_);

  ClickButton(*window_, 1009);
  ClickButton(*window_, 1006);
  EXPECT_EQ(navigations_.size(), 5u) << "no command navigates a pane again";

  DestroyWindow(window_);
  window_ = new ReadingWindow(TheSession());
  window_->Show();
  ASSERT_EQ(navigations_.size(), 10u);
  EXPECT_EQ(std::vector<Navigation>(navigations_.begin() + 5, navigations_.end()), Expected());
  EXPECT_TRUE(boxes_.Texts().empty());
}

struct CharsetCase {
  const char* name;
  std::string page;
  std::string declared;
};

class AdPageCharset : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(AdPageCharset, IsReadFromTheMarkup) { EXPECT_EQ(DeclaredCharset(GetParam().page), GetParam().declared); }

INSTANTIATE_TEST_SUITE_P(
    Pages, AdPageCharset,
    ::testing::Values(CharsetCase{"MetaCharset", "<meta charset=gbk><p>x</p>", "gbk"},
                      CharsetCase{"QuotedUpperCase", "<META CHARSET=\"GB2312\">", "gb2312"},
                      CharsetCase{"HttpEquiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
                                  "utf-8"},
                      CharsetCase{"SpacedOut", "<meta charset = 'gb18030' >", "gb18030"},
                      CharsetCase{"None", "<html><p>charset is a word</p></html>", ""},
                      CharsetCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<CharsetCase>& info) { return std::string(info.param.name); });

TEST(AdPageText, DecodesByTheDeclaredCharset) {
  EXPECT_EQ(DecodeAdPage(Utf8ToGbk("<meta charset=gbk>广告位招租")).utf8_string(), "<meta charset=gbk>广告位招租");
  EXPECT_EQ(DecodeAdPage(Utf8ToGbk("<meta charset=gb2312>精选好物")).utf8_string(), "<meta charset=gb2312>精选好物");
  EXPECT_EQ(DecodeAdPage("<meta charset=utf-8>精选好物").utf8_string(), "<meta charset=utf-8>精选好物");
  EXPECT_EQ(DecodeAdPage("no charset 精选").utf8_string(), "no charset 精选");
  // A byte that fits no charset costs that byte, never the page.
  const wxString broken = DecodeAdPage("<meta charset=utf-8>ok \xFF then more");
  EXPECT_TRUE(broken.utf8_string().starts_with("<meta charset=utf-8>ok "));
  EXPECT_TRUE(broken.utf8_string().ends_with(" then more"));
  const wxString brokenGbk = DecodeAdPage("<meta charset=gbk>ok \x81 then more");
  EXPECT_TRUE(brokenGbk.utf8_string().ends_with("then more"));
}

#ifdef QUILLMERE_WEBPANE_LIGHT
// The light pane shows the page's text, decoded from GBK, once its fetch,
// done off the user-interface thread, has come back.
TEST_F(AdPanes, LightPaneShowsTheDecodedAdPage) {
  HandOff(DemoBook(demo::Awkward::EntityTitles));
  OpenWindow();
  auto& pane = ControlOf<AdPane>(*window_, 1035);
  ASSERT_EQ(pane.GetChildren().size(), 1u);
  auto* html = dynamic_cast<wxHtmlWindow*>(pane.GetChildren().front());
  ASSERT_NE(html, nullptr);
  WaitForInput([&] { return html->ToText().Contains(wxString::FromUTF8("广告位招租")); });
  EXPECT_TRUE(html->ToText().Contains(wxString::FromUTF8("广告位招租 联系站长，guge2.html"))) << html->ToText();
}
#else
// All panes of the program share one WebKit web process: the seven panes
// would otherwise cost a process each.
int WebProcessesOfThisProgram() {
  int count = 0;
  DIR* proc = opendir("/proc");
  while (dirent* entry = readdir(proc)) {
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string pid, name, state;
    long parent = 0;
    if (stat >> pid >> name >> state >> parent && parent == getpid() && name == "(WebKitWebProces)") ++count;
  }
  closedir(proc);
  return count;
}

TEST_F(AdPanes, WebKitPanesShareOneWebProcess) {
  HandOff(DemoBook(demo::Awkward::EntityTitles));
  OpenWindow();
  WaitForInput([] { return WebProcessesOfThisProgram() > 0; });
  for (int round = 0; round < 50; ++round) LetWindowsSettle();
  EXPECT_EQ(WebProcessesOfThisProgram(), 1);
}
#endif

}  // namespace
}  // namespace quillmere::testing
