#pragma once

#include <atomic>
#include <thread>

#include "plugin/engine/WakeSignal.h"

// Builds an offline render's own changes at its block edge: the thread
// that plays the blocks made them between two blocks, and its next render
// call waits here while a thread of the plug-in's own builds them, once,
// for the settings as they stand then. So the render gives the same bytes
// every time however long the build takes, and the render call itself
// still neither allocates nor frees. The render call holds the plug mutex
// throughout: the work may touch what the mutex guards, and must not take
// the mutex itself.
class EdgeBuildThread {
 public:
  class Work {
   public:
    virtual ~Work() = default;
    virtual void Build() = 0;
  };

  EdgeBuildThread();
  // Joins the thread (it is idle whenever no Run is under way).
  ~EdgeBuildThread();
  EdgeBuildThread(const EdgeBuildThread&) = delete;
  EdgeBuildThread& operator=(const EdgeBuildThread&) = delete;

  // work.Build() on the thread; returns once it is done. Neither allocates
  // nor frees.
  void Run(Work& work);

 private:
  void Loop();

  Work* mWork = nullptr;
  WakeSignal mAsked;
  WakeSignal mDone;
  std::atomic<bool> mStop{false};
  std::thread mThread;
};
