#pragma once

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "plugin/engine/builder/EngineBuilder.h"

// A busy machine, made the same way every run: the instance pinned to one
// processor beside threads that spin there, its builder at a low priority.
// What a change sounds like, and when, must not depend on it.
namespace busy {

// The thread ids of the builders (every instance's).
inline std::vector<pid_t> Builders() {
  std::vector<pid_t> ids;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == EngineBuilder::kBuilderThreadName) ids.push_back(std::stoi(task.path().filename().string()));
  }
  return ids;
}

// The builders' threads at a nice level: at 10 a tenth of the processor
// beside a thread of the default level, at 19 about a seventieth.
inline void LowerBuilders(int nice) {
  for (pid_t id : Builders()) setpriority(PRIO_PROCESS, static_cast<id_t>(id), nice);
}

// This thread and those it starts on one processor, until destroyed: the
// one it runs on (so that tests run side by side do not all crowd one), or
// the first it may use.
class OnOneProcessor {
 public:
  OnOneProcessor() {
    if (sched_getaffinity(0, sizeof mAll, &mAll) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    const int current = sched_getcpu();
    if (current >= 0 && current < CPU_SETSIZE && CPU_ISSET(current, &mAll)) {
      CPU_SET(current, &one);
    } else {
      for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &mAll)) {
          CPU_SET(c, &one);
          break;
        }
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

// The deterministic busy machine: this thread and every builder on one
// processor beside three spinning threads, the builders at nice 19, until
// destroyed (the builders then go back to every processor, at nice 0).
// The builders made after it are left as they are made.
class StarvedBuilder {
 public:
  StarvedBuilder() {
    cpu_set_t mine;
    if (!mPinned.Pinned() || sched_getaffinity(0, sizeof mine, &mine) != 0) return;
    for (pid_t id : Builders()) {
      cpu_set_t before;
      if (sched_getaffinity(id, sizeof before, &before) == 0) mBefore.emplace_back(id, before);
      sched_setaffinity(id, sizeof mine, &mine);
    }
    LowerBuilders(19);
    mSpinners = std::make_unique<Spinners>(3);
    mOk = true;
  }
  ~StarvedBuilder() {
    mSpinners.reset();
    if (!mOk) return;
    LowerBuilders(0);
    for (const auto& [id, before] : mBefore) sched_setaffinity(id, sizeof before, &before);
  }
  StarvedBuilder(const StarvedBuilder&) = delete;
  StarvedBuilder& operator=(const StarvedBuilder&) = delete;
  bool Ok() const { return mOk; }

 private:
  OnOneProcessor mPinned;
  std::vector<std::pair<pid_t, cpu_set_t>> mBefore;
  std::unique_ptr<Spinners> mSpinners;
  bool mOk = false;
};

}  // namespace busy
