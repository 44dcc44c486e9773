#pragma once

#include <pthread.h>

// The recursive mutex used throughout: locked paths call virtual
// operations that take the same lock again. It inherits priority: a
// real-time thread (the host's audio thread) waiting on it lifts whichever
// thread holds it to its own priority until it lets go, so a holder that
// the scheduler would put aside cannot keep the audio waiting.
class WDL_Mutex {
 public:
  WDL_Mutex() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    mInherits = pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT) == 0;
    // A system without the protocol still gets a recursive lock.
    if (pthread_mutex_init(&mMutex, &attributes) != 0 && mInherits) {
      mInherits = false;
      pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_NONE);
      pthread_mutex_init(&mMutex, &attributes);
    }
    pthread_mutexattr_destroy(&attributes);
  }
  ~WDL_Mutex() { pthread_mutex_destroy(&mMutex); }
  WDL_Mutex(const WDL_Mutex&) = delete;
  WDL_Mutex& operator=(const WDL_Mutex&) = delete;

  void Enter() {
    pthread_mutex_lock(&mMutex);
    ++mDepth;
  }
  void Leave() {
    --mDepth;
    pthread_mutex_unlock(&mMutex);
  }
  bool TryEnter() {
    if (pthread_mutex_trylock(&mMutex) != 0) return false;
    ++mDepth;
    return true;
  }

  // For a holder that waits for another thread which needs the lock (an
  // offline render waiting at its block edge for the builder): leaves every
  // hold the calling thread has, however deeply nested, and returns their
  // number; EnterAgain(that number) takes them back. The caller must hold
  // the lock.
  int LeaveAll() {
    const int depth = mDepth;
    for (int i = 0; i < depth; ++i) Leave();
    return depth;
  }
  void EnterAgain(int depth) {
    for (int i = 0; i < depth; ++i) Enter();
  }

  // Whether the lock was made with priority inheritance (it is wherever the
  // system offers it).
  bool InheritsPriority() const { return mInherits; }

 private:
  pthread_mutex_t mMutex;
  bool mInherits = false;
  // Holds the owner has: only the owner changes it, under the lock.
  int mDepth = 0;
};

class WDL_MutexLock {
 public:
  explicit WDL_MutexLock(WDL_Mutex* mutex) : mMutex(mutex) {
    if (mMutex) mMutex->Enter();
  }
  ~WDL_MutexLock() {
    if (mMutex) mMutex->Leave();
  }
  WDL_MutexLock(const WDL_MutexLock&) = delete;
  WDL_MutexLock& operator=(const WDL_MutexLock&) = delete;

 private:
  WDL_Mutex* mMutex;
};
