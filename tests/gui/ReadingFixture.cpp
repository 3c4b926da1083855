#include "ReadingFixture.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/utils.h>
#include <wx/stattext.h>

#include "DemoSite.h"
#include "SitePaths.h"
#include "userfiles/HandOff.h"
#include "windows/ChapterList.h"
#include "pages/ChapterText.h"
#include "text/GbkText.h"
#include "ui/GbkDisplay.h"

namespace quillmere::testing {

demo::Book DemoBook(demo::Awkward kind) { return demo::BookOf(demo::Categories()[0], static_cast<int>(kind)); }

void ReadingWindowTest::TearDown() {
  DestroyWindow(window_);
  window_ = nullptr;
  WindowTest::TearDown();
}

void ReadingWindowTest::HandOff(const demo::Book& book) {
  WriteHandOffFiles({Utf8ToGbk(book.title), Utf8ToGbk(demo::LatestChapter(book)), Utf8ToGbk(book.author),
                     Utf8ToGbk(book.updateTime), BookAddress(book)});
}

std::string ReadingWindowTest::BookAddress(const demo::Book& book) const {
  return site_.Base() + demo::BookPath(book.id);
}

std::string ReadingWindowTest::IndexAddress(const demo::Book& book) const {
  return site_.Base() + demo::IndexPath(book.id);
}

ReadingWindow& ReadingWindowTest::OpenWindow() {
  window_ = new ReadingWindow(TheSession());
  window_->Show();
  LetWindowsSettle();
  return *window_;
}

std::string ReadingWindowTest::Label(int id) const {
  return ControlOf<wxControl>(*window_, id).GetLabelText().utf8_string();
}

std::string ReadingWindowTest::ReadingPane() const {
  return ControlOf<wxTextCtrl>(*window_, reading::ReadingPane).GetValue().utf8_string();
}

bool ReadingWindowTest::ResizeWindow(const wxRect& rect) {
  window_->SetSize(rect);
  const bool resized = WindowBecomes(rect);
  LetWindowsSettle();
  return resized && WindowRect() == rect;
}

bool ReadingWindowTest::WindowBecomes(const wxRect& rect) const {
  return WaitForInput([&] { return WindowRect() == rect; });
}

std::string ReadingWindowTest::Shown(const std::string& gbk) {
  wxString text = ToDisplay(gbk);
  text.Replace("\r\n", "\n");
  return text.utf8_string();
}

wxRect ReadingWindowTest::ToggleRect() const { return ControlOf<wxButton>(*window_, reading::TogglePaneButton).GetScreenRect(); }

void ReadingWindowTest::DoubleClickChapter(int row) { DoubleClickList(*window_->ChapterList(), row); }

std::vector<std::string> ReadingWindowTest::SiteTargets() const {
  std::vector<std::string> targets;
  for (const RecordedRequest& request : site_.Requests())
    if (request.target.rfind("/rjgg/", 0) != 0) targets.push_back(request.target);
  return targets;
}

std::string ReadingWindowTest::ChapterBytes(const demo::Book& book, int chapter) const {
  std::string page =
      demo::RenderDemoPage(demo::BookDirectory(book.id) + demo::ChapterFileName(chapter), site_.Base()).body;
  page.erase(std::remove_if(page.begin(), page.end(), [](char c) { return c == '\r' || c == '\n'; }), page.end());
  return ExtractChapterText(page);
}

}  // namespace quillmere::testing
