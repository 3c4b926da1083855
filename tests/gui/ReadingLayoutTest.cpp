// The reading window as built from its layout: every control where the layout
// puts it, in dialog units of the dialog font, in layout (tab) order.
#include <gtest/gtest.h>
#include <wx/fontenum.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "ReadingFixture.h"
#include "userfiles/Settings.h"
#include "adpane/AdPane.h"

namespace quillmere::testing {
namespace {

struct Placed {
  int id;  // 0: a control without an id of its own
  const char* text;
  int x, y, width, height;
};

// Template order; texts as the template gives them (the notice, 1038 and the
// panes have none to compare).
const Placed Template[] = {
    {0, "文章信息", 3, 6, 265, 64},      {1024, "Static", 3, 13, 258, 8},
    {1029, "Static", 149, 29, 89, 9},    {0, "最新章节：", 5, 52, 40, 8},
    {1030, "Static", 43, 45, 218, 19},   {0, "更新时间:", 5, 28, 45, 8},
    {1032, "Static", 55, 28, 58, 11},    {1033, nullptr, 6, 73, 254, 44},
    {1034, nullptr, 270, 11, 131, 34},   {1035, nullptr, 8, 187, 257, 57},
    {0, nullptr, 7, 247, 255, 49},       {1002, "TXT下载", 39, 122, 41, 11},
    {1003, "在线阅读", 193, 122, 37, 11}, {0, "小说目录", 269, 52, 101, 286},
    {0, "内容介绍", 3, 137, 256, 46},    {1037, "", 6, 146, 247, 32},
    {1038, nullptr, 271, 60, 95, 273},   {1005, "退出", 272, 342, 30, 14},
    {1006, "查看目录", 111, 122, 40, 11}, {0, "文章内容", 505, 11, 58, 11},
    {1041, "Static", 407, 25, 227, 11},  {1040, "", 375, 45, 276, 302},
    {1007, "上一页", 379, 364, 38, 11},  {1008, "下一页", 378, 350, 39, 11},
    {1009, "展开阅读页", 321, 342, 50, 14}, {1004, nullptr, 421, 350, 225, 35},
    {1042, nullptr, 5, 309, 260, 66},
    {1044, "离线阅读", 271, 60, 95, 10},
    {1051, "", 375, 36, 230, 9},          {1052, "重新下载", 608, 35, 43, 10},
};

class ReadingLayout : public ReadingWindowTest {
 protected:
  void SetUp() override {
    ReadingWindowTest::SetUp();
    window_ = new ReadingWindow(TheSession());  // as built, before its start has run
  }
};

TEST_F(ReadingLayout, EveryControlStandsWhereTheTemplatePutsIt) {
  wxWindow& panel = *window_->FindWindow("panel");
  const wxWindowList& children = panel.GetChildren();
  ASSERT_EQ(children.size(), std::size(Template));
  std::size_t index = 0;
  for (const wxWindow* child : children) {
    const Placed& placed = Template[index++];
    SCOPED_TRACE(::testing::Message() << "control " << index << " id " << placed.id);
    // A pane stands in the placeholder the template made for it.
    const bool placeholder = child->GetName().EndsWith("_container");
    const wxWindow* control = placeholder ? child->GetChildren().front() : child;
    if (placeholder) {
      EXPECT_NE(dynamic_cast<const AdPane*>(control), nullptr);
      EXPECT_EQ(control->GetSize(), child->GetSize());
    }
    if (placed.id != 0) {
      EXPECT_EQ(control->GetId(), placed.id);
    }
    EXPECT_EQ(child->GetPosition(), panel.ConvertDialogToPixels(wxPoint(placed.x, placed.y)));
    EXPECT_EQ(child->GetSize(), panel.ConvertDialogToPixels(wxSize(placed.width, placed.height)));
    if (placed.text) {
      EXPECT_EQ(child->GetLabel().utf8_string(), placed.text);
    }
  }
  EXPECT_EQ(panel.GetClientSize(), panel.ConvertDialogToPixels(wxSize(659, 392)));
}

TEST_F(ReadingLayout, IsAResizableToolWindowInTheTemplateFont) {
  EXPECT_EQ(window_->GetTitle().utf8_string(), "章节页");
  EXPECT_TRUE(window_->HasFlag(wxRESIZE_BORDER));
  EXPECT_TRUE(window_->HasFlag(wxFRAME_TOOL_WINDOW));
  EXPECT_TRUE(window_->HasFlag(wxFRAME_NO_TASKBAR));
  EXPECT_TRUE(window_->HasFlag(wxCLOSE_BOX));
  EXPECT_FALSE(window_->HasFlag(wxMINIMIZE_BOX));
  EXPECT_FALSE(window_->HasFlag(wxMAXIMIZE_BOX));

  const wxFont font = window_->FindWindow(1040)->GetFont();
  EXPECT_EQ(font.GetPointSize(), 10);
  // 宋体 where it is installed, else the first CJK face of the template's
  // list that is.
  std::string expected;
  for (const char* face : {"宋体", "SimSun", "NSimSun", "Noto Serif CJK SC", "Noto Sans CJK SC", "WenQuanYi Micro Hei",
                           "WenQuanYi Zen Hei", "AR PL UMing CN", "Droid Sans Fallback"}) {
    if (wxFontEnumerator::IsValidFacename(wxString::FromUTF8(face))) {
      expected = face;
      break;
    }
  }
  ASSERT_FALSE(expected.empty()) << "no CJK font installed";
  EXPECT_EQ(font.GetFaceName().utf8_string(), expected);
}

TEST_F(ReadingLayout, AdvertisingNoticeNamesTheContactSettings) {
  wxString shown = XRCCTRL(*window_, "notice", wxStaticText)->GetLabelText();
  shown.Replace("\n", "");  // the lines it is wrapped into
  EXPECT_EQ(shown.utf8_string(),
            "广告位招商:有希望申请广告位的商家或者网站主以及卖家，请联系本软件作者QQ：" + settings_.contactNumber +
                "，或者联系发送邮件到作者邮箱：" + settings_.contactMail +
                "，邮件内容必须注明广告投放时间，广告位尺寸，小说网站优先，小说网站要注明是以什么形式投放，主要有文字连"
                "接形式，以及图片形式，文字连接形式在本软件的搜索结果中会显示，具体价格联系作者后详谈，如果希望合作，请QQ"
                "或者邮件联系");
}

}  // namespace
}  // namespace quillmere::testing
