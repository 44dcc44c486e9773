#pragma once

#include <semaphore.h>

#include <atomic>
#include <chrono>

// Wakes a worker thread from a thread that holds the plug mutex. Posting
// never waits on a lock: a condition variable's mutex, held for a moment
// by a worker the scheduler has put aside, would make the poster wait
// there, and with it the audio thread that waits for the plug mutex, which
// no priority inheritance reaches through a plain mutex. Posts that come
// before the worker wakes are one wake-up.
class WakeSignal {
 public:
  WakeSignal();
  ~WakeSignal();
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;

  void Post();
  // True when woken by a post, false when the time ran out first.
  bool WaitFor(std::chrono::nanoseconds timeout);
  void Wait();

 private:
  sem_t mSemaphore;
  std::atomic<bool> mPosted{false};
};
