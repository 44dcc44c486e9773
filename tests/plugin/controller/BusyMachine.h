#pragma once

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "plugin/engine/EngineBuilder.h"

// A busy machine, made the same way every run: the instance pinned to one
// processor beside threads that spin there, its builder at a low priority.
// What a change sounds like, and when, must not depend on it.
namespace busy {

// The builders' threads (every instance's) at a nice level: at 10 a tenth
// of the processor beside a thread of the default level, at 19 about a
// seventieth.
inline void LowerBuilders(int nice) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == EngineBuilder::kBuilderThreadName) {
      setpriority(PRIO_PROCESS, static_cast<id_t>(std::stoi(task.path().filename().string())), nice);
    }
  }
}

// This thread and those it starts on the first processor it may use, until
// destroyed.
class OnOneProcessor {
 public:
  OnOneProcessor() {
    if (sched_getaffinity(0, sizeof mAll, &mAll) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c) {
      if (CPU_ISSET(c, &mAll)) {
        CPU_SET(c, &one);
        break;
      }
    }
    mPinned = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OnOneProcessor() {
    if (mPinned) sched_setaffinity(0, sizeof mAll, &mAll);
  }
  OnOneProcessor(const OnOneProcessor&) = delete;
  OnOneProcessor& operator=(const OnOneProcessor&) = delete;
  bool Pinned() const { return mPinned; }

 private:
  cpu_set_t mAll{};
  bool mPinned = false;
};

// Threads that spin on this thread's processors until destroyed (started
// inside an OnOneProcessor, they share its one processor).
class Spinners {
 public:
  explicit Spinners(int count) {
    for (int i = 0; i < count; ++i) {
      mThreads.emplace_back([this] {
        while (!mStop.load(std::memory_order_relaxed)) {
        }
      });
    }
  }
  ~Spinners() {
    mStop.store(true);
    for (std::thread& t : mThreads) t.join();
  }
  Spinners(const Spinners&) = delete;
  Spinners& operator=(const Spinners&) = delete;

 private:
  std::atomic<bool> mStop{false};
  std::vector<std::thread> mThreads;
};

}  // namespace busy
