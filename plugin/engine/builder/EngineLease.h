#pragma once

#include <atomic>

#include "plugin/engine/builder/WakeSignal.h"

class WDL_Mutex;

// How the builder's thread reaches the engine, which the plug mutex guards.
// While the blocks go on it takes the mutex for each look (Enter, Leave). A
// thread that holds the mutex and must have a build before it goes on (an
// offline render at a block edge, a reset) parks instead (Park): it keeps
// the mutex, so no other thread's change comes between the park and its
// block, and lends the engine as it stands to the builder, which reads it
// and stages what it built without locking (Serve) until it reports back
// (Done), one build later.
//
// Nobody waits on the mutex a parked thread holds while that thread waits
// for them: once a park is posted the builder no longer asks for the mutex
// (Enter refuses), and a park that finds the builder already on its way in
// lets it through first, the one moment a parked thread lets the mutex go
// (and so the one moment another thread's change, or park, can come first).
//
// Memory: the parked thread's writes (and whatever other threads wrote
// under the mutex before) reach the builder through the park, and the
// builder's through Done; no two threads touch the engine at once.
class EngineLease {
 public:
  explicit EngineLease(WDL_Mutex& mutex) : mMutex(mutex) {}
  EngineLease(const EngineLease&) = delete;
  EngineLease& operator=(const EngineLease&) = delete;

  // ---- The builder's thread ---------------------------------------------------
  // Takes the mutex; false, taking nothing, once a park is posted.
  bool Enter();
  void Leave();
  // A thread is parked and waits for this one: from Serve to Done the
  // engine is this thread's, without the mutex.
  bool IsParked() const;
  bool IsPosted() const { return mPosted.load(); }
  void Serve() { mServing = true; }
  void Done();
  bool Serving() const { return mServing; }

  // ---- A thread that holds the mutex -------------------------------------------
  // Posts the park, wakes the builder and waits until it is done or `stop`
  // is set (the builder then never serves it).
  void Park(WakeSignal& builderWake, const std::atomic<bool>& stop);
  // A builder that stops wakes whoever is parked.
  void Abandon() { mServed.Post(); }
  // How often a park let the mutex go for a builder on its way in (which
  // may then give way instead of coming through).
  int TimesLetGo() const { return mLetGo.load(); }

 private:
  enum State { kFree, kEntering, kParked };

  WDL_Mutex& mMutex;
  std::atomic<int> mState{kFree};
  std::atomic<bool> mPosted{false};
  std::atomic<bool> mDone{false};
  std::atomic<int> mLetGo{0};
  // The builder left the mutex, or served the park.
  WakeSignal mLeft;
  WakeSignal mServed;
  bool mServing = false;
};
