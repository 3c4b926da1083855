// The queue that stands in for an event loop on the command line: tasks
// posted from other threads run on the waiting thread, in the order posted.
#include "site/TaskQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace quillmere {
namespace {

using namespace std::chrono_literals;

TEST(TaskQueue, RunsTasksPostedFromOtherThreadsOnTheWaitingThreadInOrder) {
  TaskQueue queue;
  std::vector<int> ran;
  std::vector<std::thread::id> threads;
  std::thread poster([post = queue.Poster(), &ran, &threads] {
    for (int k = 0; k < 100; ++k)
      post([k, &ran, &threads] {
        ran.push_back(k);
        threads.push_back(std::this_thread::get_id());
      });
  });
  EXPECT_TRUE(queue.RunUntil([&] { return ran.size() == 100; }));
  poster.join();
  for (int k = 0; k < 100; ++k) EXPECT_EQ(ran[k], k);
  for (const std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(queue.Waiting(), 0u);
}

TEST(TaskQueue, AWaitWithALimitEndsWithoutTheConditionWhenNothingComes) {
  TaskQueue queue;
  int ran = 0;
  queue.Poster()([&ran] { ++ran; });
  EXPECT_EQ(queue.Waiting(), 1u);
  EXPECT_FALSE(queue.RunUntil([&ran] { return ran == 2; }, 20ms));
  EXPECT_EQ(ran, 1);
  // A condition that holds already runs nothing.
  queue.Poster()([&ran] { ++ran; });
  EXPECT_TRUE(queue.RunUntil([] { return true; }, 20ms));
  EXPECT_EQ(queue.Waiting(), 1u);
  queue.RunFor(0ms);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(queue.Waiting(), 0u);
}

}  // namespace
}  // namespace quillmere
