#include "plugin/engine/builder/WakeSignal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

TEST(WakeSignal, PostsBeforeAWaitWakeItOnceAndANewPostWakesAgain) {
  WakeSignal signal;
  EXPECT_FALSE(signal.WaitFor(1ms));
  signal.Post();
  signal.Post();
  signal.Post();
  EXPECT_TRUE(signal.WaitFor(0ms));
  // The three posts were one wake-up.
  EXPECT_FALSE(signal.WaitFor(1ms));
  signal.Post();
  EXPECT_TRUE(signal.WaitFor(0ms));
}

TEST(WakeSignal, AWaitThatRunsOutHasWaitedItsTime) {
  WakeSignal signal;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(signal.WaitFor(20ms));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
}

// A worker that takes what has been posted, as the engine builder does: no
// post is lost, whether it comes while the worker waits or while it works.
TEST(WakeSignal, NoPostIsLostBetweenAWorkerAndItsPosters) {
  WakeSignal signal;
  constexpr int kPosts = 20000;
  std::atomic<int> posted{0};
  std::atomic<bool> stalled{false};
  std::thread worker([&] {
    int seen = 0;
    while (seen < kPosts) {
      if (!signal.WaitFor(5s)) {
        stalled = true;
        return;
      }
      seen = posted.load();
    }
  });
  std::thread otherPoster([&] {
    for (int i = 0; i < kPosts / 2; ++i) {
      posted.fetch_add(1);
      signal.Post();
    }
  });
  for (int i = 0; i < kPosts / 2; ++i) {
    posted.fetch_add(1);
    signal.Post();
  }
  otherPoster.join();
  worker.join();
  EXPECT_FALSE(stalled.load());
}

TEST(WakeSignal, AWaitWithoutTimeEndsOnAPostFromAnotherThread) {
  WakeSignal signal;
  std::atomic<bool> woken{false};
  std::thread worker([&] {
    signal.Wait();
    woken = true;
  });
  std::this_thread::sleep_for(5ms);
  EXPECT_FALSE(woken.load());
  signal.Post();
  worker.join();
  EXPECT_TRUE(woken.load());
}
