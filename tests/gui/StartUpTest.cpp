// The start-up order and the refusal to start without networking.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/MessageBoxes.h"
#include "app/StartUp.h"

namespace quillmere {
namespace {

using ::testing::ElementsAre;

class StartUpTest : public ::testing::Test {
 protected:
  StartUpTest() {
    SetMessageBoxSink([this](const ShownBox& box) {
      boxes_.push_back(box);
      return false;
    });
    SetApplicationName("Quillmere");
  }
  ~StartUpTest() override { SetMessageBoxSink({}); }

  StartUpSteps Steps(bool networkingStarts) {
    StartUpSteps steps;
    steps.startNetworking = [this, networkingStarts] {
      ran_.push_back("networking");
      return networkingStarts;
    };
    steps.prepareWebPanes = [this] { ran_.push_back("web panes"); };
    steps.runCatalogueWindow = [this] { ran_.push_back("catalogue window"); };
    return steps;
  }

  std::vector<ShownBox> boxes_;
  std::vector<std::string> ran_;
};

TEST_F(StartUpTest, RunsNetworkingWebPanesThenTheCatalogueWindow) {
  EXPECT_EQ(RunStartUp(Steps(true)), 0);
  EXPECT_THAT(ran_, ElementsAre("networking", "web panes", "catalogue window"));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(StartUpTest, WithoutNetworkingShowsOneBoxAndNoWindow) {
  EXPECT_NE(RunStartUp(Steps(false)), 0);
  EXPECT_THAT(ran_, ElementsAre("networking"));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text.utf8_string(), "Windows 通信端口初始化失败。");
  EXPECT_EQ(boxes_[0].icon, BoxIcon::Exclamation);
  EXPECT_EQ(boxes_[0].owner, nullptr);
  EXPECT_EQ(boxes_[0].caption, "Quillmere");
}

}  // namespace
}  // namespace quillmere
