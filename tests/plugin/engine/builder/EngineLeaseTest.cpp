// A thread that holds the plug mutex parks and lends what it guards to the
// builder's thread: the builder works on it without the mutex, and a
// builder already on its way into the mutex is let through once rather
// than waited for for ever.
#include "plugin/engine/builder/EngineLease.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/containers/WDL_Mutex.h"

namespace {

using Clock = std::chrono::steady_clock;

// The builder's side: serves a park when one waits, else takes the mutex
// for a look, as EngineBuilder's thread does.
struct Builder {
  Builder(EngineLease& lease, WakeSignal& wake) : lease(lease), wake(wake) {}
  void Run() {
    while (!stop.load()) {
      if (lease.IsPosted()) {
        if (lease.IsParked()) {
          lease.Serve();
          // Unlocked: the parked thread lends it.
          ++guarded;
          served.fetch_add(1);
          lease.Done();
        } else {
          wake.WaitFor(std::chrono::milliseconds(1));
        }
        continue;
      }
      if (lease.Enter()) {
        ++guarded;
        looks.fetch_add(1);
        lease.Leave();
      } else {
        refused.fetch_add(1);
      }
      wake.WaitFor(std::chrono::microseconds(200));
    }
  }
  EngineLease& lease;
  WakeSignal& wake;
  int guarded = 0;  // what the mutex guards
  std::atomic<int> served{0}, looks{0}, refused{0};
  std::atomic<bool> stop{false};
};

// Parks amid a builder that looks under the mutex and another thread that
// takes it all along: each park is served once; the other thread comes
// between only where the park let the mutex go, which it does only for a
// builder on its way into the mutex (which then moved what the mutex
// guards twice, its look and its service, unless it gave way after all:
// a builder kept from running past the park's wait for it, as under a
// sanitizer on a loaded machine).
TEST(EngineLease, AParkedThreadIsServedOnceAndLetsTheMutexGoOnlyForTheBuilder) {
  WDL_Mutex mutex;
  EngineLease lease(mutex);
  WakeSignal wake;
  Builder builder(lease, wake);
  std::thread thread([&] { builder.Run(); });
  std::atomic<bool> stop{false}, parked{false};
  int between = 0;
  std::thread other([&] {
    while (!stop.load()) {
      WDL_MutexLock lock(&mutex);
      if (parked.load()) ++between;
    }
  });
  for (int park = 0; park < 200; ++park) {
    // Now and then the builder looks between two parks, however slowly its
    // thread is scheduled: the parks then meet it on its way in.
    if (park % 10 == 0) {
      const int looks = builder.looks.load();
      const auto end = Clock::now() + std::chrono::seconds(60);
      while (builder.looks.load() == looks && Clock::now() < end) std::this_thread::sleep_for(std::chrono::microseconds(100));
      EXPECT_GT(builder.looks.load(), looks) << "the builder never took the mutex between the parks";
      if (builder.looks.load() == looks) break;
    }
    WDL_MutexLock lock(&mutex);
    const int before = builder.guarded, betweenBefore = between;
    const int served = builder.served.load(), letGo = lease.TimesLetGo();
    parked.store(true);
    lease.Park(wake, builder.stop);
    parked.store(false);
    EXPECT_EQ(builder.served.load(), served + 1);
    const int moved = builder.guarded - before;
    EXPECT_TRUE(moved == 1 || moved == 2) << moved;
    if (between != betweenBefore) {
      EXPECT_GT(lease.TimesLetGo(), letGo) << "another thread came between a park that kept the mutex";
    }
    if (moved == 2) {
      EXPECT_GT(lease.TimesLetGo(), letGo) << "the builder came through a park that kept the mutex";
    }
  }
  stop.store(true);
  other.join();
  builder.stop.store(true);
  wake.Post();
  thread.join();
}

// A builder waiting for the mutex when the park comes is let through once;
// once the park is posted it asks no more, and the park is served.
TEST(EngineLease, ABuilderWaitingForTheMutexIsLetThroughOnce) {
  WDL_Mutex mutex;
  EngineLease lease(mutex);
  WakeSignal wake;
  std::atomic<bool> stop{false};
  std::atomic<pid_t> tid{0};
  std::atomic<bool> entered{false};
  std::atomic<int> served{0};
  WDL_MutexLock lock(&mutex);
  std::thread builder([&] {
    tid.store(static_cast<pid_t>(syscall(SYS_gettid)));
    // Blocks: the test's thread holds the mutex.
    if (lease.Enter()) {
      entered.store(true);
      lease.Leave();
    }
    // The park waits now; a second look is refused.
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (!lease.IsParked() && Clock::now() < end) wake.WaitFor(std::chrono::milliseconds(1));
    EXPECT_FALSE(lease.Enter());
    lease.Serve();
    served.fetch_add(1);
    lease.Done();
  });
  // Until the builder sleeps in the mutex's wait, as the kernel holds it.
  while (tid.load() == 0) std::this_thread::yield();
  const std::string stat = "/proc/self/task/" + std::to_string(tid.load()) + "/stat";
  const auto end = Clock::now() + std::chrono::seconds(30);
  for (std::string line; Clock::now() < end;) {
    std::ifstream in(stat);
    std::getline(in, line);
    const size_t at = line.rfind(')');
    if (at != std::string::npos && at + 2 < line.size() && line[at + 2] == 'S') break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  lease.Park(wake, stop);
  EXPECT_TRUE(entered.load()) << "the builder was not let through";
  EXPECT_EQ(served.load(), 1);
  builder.join();
}

// A park whose builder stops is let go.
TEST(EngineLease, AParkIsLetGoWhenTheBuilderStops) {
  WDL_Mutex mutex;
  EngineLease lease(mutex);
  WakeSignal wake;
  std::atomic<bool> stop{false};
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    stop.store(true);
    lease.Abandon();
  });
  WDL_MutexLock lock(&mutex);
  const auto start = Clock::now();
  lease.Park(wake, stop);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  stopper.join();
  EXPECT_FALSE(lease.IsPosted());
}

}  // namespace
