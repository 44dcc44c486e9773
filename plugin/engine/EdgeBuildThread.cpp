/*
 * Runs each Work's Build once on its own thread while the caller waits; the destructor sets mStop
 * and wakes the loop so it returns.
 */
#include "plugin/engine/EdgeBuildThread.h"

EdgeBuildThread::EdgeBuildThread() {
  mThread = std::thread([this] { Loop(); });
}

EdgeBuildThread::~EdgeBuildThread() {
  mStop.store(true);
  mAsked.Post();
  if (mThread.joinable()) mThread.join();
}

void EdgeBuildThread::Run(Work& work) {
  mWork = &work;
  mAsked.Post();
  mDone.Wait();
}

void EdgeBuildThread::Loop() {
  for (;;) {
    mAsked.Wait();
    if (mStop.load()) return;
    mWork->Build();
    mDone.Post();
  }
}
