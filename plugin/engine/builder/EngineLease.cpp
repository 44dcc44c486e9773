#include "plugin/engine/builder/EngineLease.h"

#include <chrono>

#include "framework/containers/WDL_Mutex.h"

namespace {

// How long a park lets a builder on its way into the mutex give way before
// it lets the mutex go for it.
constexpr std::chrono::milliseconds kGiveWay{1};
// A parked thread looks this often whether the builder stopped.
constexpr std::chrono::milliseconds kLook{20};

}  // namespace

bool EngineLease::Enter() {
  if (mPosted.load()) return false;
  int expected = kFree;
  if (!mState.compare_exchange_strong(expected, kEntering)) return false;
  // A park posted meanwhile: its thread holds the mutex and waits for this
  // one, so this one gives way rather than wait for the mutex.
  if (mPosted.load()) {
    mState.store(kFree);
    mLeft.Post();
    return false;
  }
  mMutex.Enter();
  return true;
}

void EngineLease::Leave() {
  mMutex.Leave();
  mState.store(kFree);
  mLeft.Post();
}

bool EngineLease::IsParked() const {
  // Served already: the parked thread is on its way out, and the engine is
  // its own again.
  return mState.load(std::memory_order_acquire) == kParked && !mDone.load();
}

void EngineLease::Done() {
  mServing = false;
  mDone.store(true, std::memory_order_release);
  mServed.Post();
}

void EngineLease::Park(WakeSignal& builderWake, const std::atomic<bool>& stop) {
  for (;;) {
    // Armed afresh each time this thread holds the mutex again: while it let
    // the mutex go, another thread may have parked, been served and cleared
    // the park.
    mDone.store(false);
    mPosted.store(true);
    int expected = kFree;
    if (mState.compare_exchange_strong(expected, kParked)) break;
    // The builder was on its way into the mutex when the park was posted:
    // it gives way at once, or it already waits for the mutex this thread
    // holds and is let through, once.
    const auto end = std::chrono::steady_clock::now() + kGiveWay;
    while (mState.load() == kEntering && std::chrono::steady_clock::now() < end) mLeft.WaitFor(kGiveWay);
    if (mState.load() != kEntering) continue;
    mLetGo.fetch_add(1);
    const int holds = mMutex.LeaveAll();
    while (mState.load() == kEntering) mLeft.WaitFor(kLook);
    mMutex.EnterAgain(holds);
  }
  builderWake.Post();
  while (!mDone.load(std::memory_order_acquire) && !stop.load()) mServed.WaitFor(kLook);
  // Free before the park is withdrawn, so a builder that sees no park finds
  // the way in open.
  mState.store(kFree, std::memory_order_release);
  mPosted.store(false);
}
