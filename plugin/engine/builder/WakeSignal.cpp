#include "plugin/engine/builder/WakeSignal.h"

#include <cerrno>
#include <ctime>

WakeSignal::WakeSignal() { sem_init(&mSemaphore, 0, 0); }

WakeSignal::~WakeSignal() { sem_destroy(&mSemaphore); }

void WakeSignal::Post() {
  // Only the first post since the last wake-up counts; the semaphore stays
  // at one at most.
  if (!mPosted.exchange(true)) sem_post(&mSemaphore);
}

bool WakeSignal::WaitFor(std::chrono::nanoseconds timeout) {
  timespec until{};
  clock_gettime(CLOCK_MONOTONIC, &until);
  const long long ns = until.tv_nsec + static_cast<long long>(timeout.count());
  until.tv_sec += static_cast<time_t>(ns / 1000000000);
  until.tv_nsec = static_cast<long>(ns % 1000000000);
  for (;;) {
    if (sem_clockwait(&mSemaphore, CLOCK_MONOTONIC, &until) == 0) break;
    if (errno != EINTR) return false;
  }
  // Cleared after the wake-up: a post from here on wakes the next wait, and
  // one made before was seen by whatever the worker now looks at.
  mPosted.store(false);
  return true;
}

void WakeSignal::Wait() {
  while (sem_wait(&mSemaphore) != 0) {
  }
  mPosted.store(false);
}
