#pragma once

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <thread>

// Keeps the calling thread's processor from going idle while it lives: the
// thread is held to the processor it runs on and a spinner of the lowest
// priority (SCHED_IDLE) runs there whenever it sleeps. In a virtual
// machine a processor that halts between two blocks is woken by the host,
// and the timer that ends the audio thread's sleep can arrive milliseconds
// late (traced on this project's CI guest: up to 2.7 ms on an idle vCPU,
// with the thread running 25 us after the timer fired). A machine's own
// audio interrupt does not wait for that; keeping the processor busy at
// idle priority takes the guest's wake-up out of the figures without
// taking any time from the thread that plays.
class CpuKeepAwake {
 public:
  CpuKeepAwake() {
    const int cpu = sched_getcpu();
    if (cpu < 0 || pthread_getaffinity_np(pthread_self(), sizeof mOldMask, &mOldMask) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) != 0) return;
    mPinned = true;
    mSpinner = std::thread([this, one] {
      pthread_setaffinity_np(pthread_self(), sizeof one, &one);
      sched_param param{};
      pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
      while (!mStop.load(std::memory_order_relaxed)) Relax();
    });
  }
  ~CpuKeepAwake() {
    mStop.store(true);
    if (mSpinner.joinable()) mSpinner.join();
    if (mPinned) pthread_setaffinity_np(pthread_self(), sizeof mOldMask, &mOldMask);
  }
  CpuKeepAwake(const CpuKeepAwake&) = delete;
  CpuKeepAwake& operator=(const CpuKeepAwake&) = delete;

 private:
  static void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  cpu_set_t mOldMask{};
  bool mPinned = false;
  std::atomic<bool> mStop{false};
  std::thread mSpinner;
};
