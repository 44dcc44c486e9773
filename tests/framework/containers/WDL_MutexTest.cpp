#include "framework/containers/WDL_Mutex.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Whether another thread can take the lock now (it lets it go again).
bool AnotherThreadTakes(WDL_Mutex& mutex) {
  bool taken = false;
  std::thread([&] {
    taken = mutex.TryEnter();
    if (taken) mutex.Leave();
  }).join();
  return taken;
}

TEST(WDL_Mutex, TheOwnerEntersAgainAndOthersWaitForTheLastLeave) {
  WDL_Mutex mutex;
  mutex.Enter();
  mutex.Enter();
  EXPECT_FALSE(AnotherThreadTakes(mutex));
  mutex.Leave();
  EXPECT_FALSE(AnotherThreadTakes(mutex)) << "still held once";
  mutex.Leave();
  EXPECT_TRUE(AnotherThreadTakes(mutex));
}

// A holder nested three deep lets every hold go at once: another thread
// takes the lock meanwhile, and the holder gets all three back, so that
// three leaves free it and not one fewer.
TEST(WDL_Mutex, LeaveAllLetsEveryNestedHoldGoAndEnterAgainTakesThemBack) {
  WDL_Mutex mutex;
  for (int i = 0; i < 3; ++i) mutex.Enter();
  const int depth = mutex.LeaveAll();
  EXPECT_EQ(depth, 3);
  EXPECT_TRUE(AnotherThreadTakes(mutex)) << "a hold was kept";
  mutex.EnterAgain(depth);
  for (int i = 0; i < 2; ++i) mutex.Leave();
  EXPECT_FALSE(AnotherThreadTakes(mutex)) << "fewer holds taken back";
  mutex.Leave();
  EXPECT_TRUE(AnotherThreadTakes(mutex));
}

// The kernel's view of a thread's priority now, boosts included: 20 plus
// its nice value for a normal thread, -1 - p for a real-time one at
// priority p.
int EffectivePriority(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command's closing parenthesis; priority is field 18.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 18; ++i) fields >> field;
  return std::stoi(field);
}

// A normal thread holding the lock runs at the priority of the real-time
// thread that waits for it, and drops back when it lets go.
TEST(WDL_Mutex, AHolderRunsAtThePriorityOfARealTimeWaiter) {
  WDL_Mutex mutex;
  ASSERT_TRUE(mutex.InheritsPriority());
  std::atomic<pid_t> holderTid{0};
  std::atomic<bool> release{false}, left{false}, finish{false};
  std::thread holder([&] {
    mutex.Enter();
    holderTid.store(static_cast<pid_t>(syscall(SYS_gettid)));
    while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mutex.Leave();
    left.store(true);
    while (!finish.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (holderTid.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const int before = EffectivePriority(holderTid.load());

  std::atomic<bool> realTime{false}, waiting{false};
  std::thread waiter([&] {
    sched_param param{};
    param.sched_priority = 10;
    realTime.store(pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0);
    waiting.store(true);
    if (!realTime.load()) return;
    mutex.Enter();
    mutex.Leave();
  });
  while (!waiting.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!realTime.load()) {
    release.store(true);
    finish.store(true);
    holder.join();
    waiter.join();
    GTEST_SKIP() << "no real-time scheduling here";
  }
  int during = before;
  for (int i = 0; i < 2000 && during == before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    during = EffectivePriority(holderTid.load());
  }
  release.store(true);
  waiter.join();
  while (!left.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const int after = EffectivePriority(holderTid.load());
  finish.store(true);
  holder.join();
  EXPECT_GE(before, 0) << "a normal thread";
  EXPECT_EQ(during, -11);
  EXPECT_EQ(after, before);
}

}  // namespace
