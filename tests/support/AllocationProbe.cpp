/*
 * Counts heap and mutex calls by standing in for them at link time. With the linker's --wrap
 * options, each call to malloc, free, operator new and the like reaches a __wrap_ function here.
 * That function bumps a counter when the calling thread is armed, then forwards to the __real_
 * function, the original. Arm and Disarm set a thread-local flag. The counters are process-wide
 * atomics shared by every armed thread, read by Taken and zeroed by Clear.
 */
#include "tests/support/AllocationProbe.h"

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <new>

namespace {

// The executable's own thread-local: reached without any allocation, so
// the wrappers may read it from inside the allocator.
thread_local bool tArmed = false;
// Relaxed increments are enough because the counts order nothing else. Taken reads them with
// sequentially consistent loads.
std::atomic<long> gAllocations{0};
std::atomic<long> gFrees{0};
std::atomic<long> gLocks{0};

inline void Allocated() {
  if (tArmed) gAllocations.fetch_add(1, std::memory_order_relaxed);
}
// Freeing a null pointer is not counted. Every allocation call is counted before it is forwarded,
// even one that then fails.
inline void Freed(void* p) {
  if (tArmed && p) gFrees.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

namespace AllocationProbe {

void Arm() { tArmed = true; }
void Disarm() { tArmed = false; }

// Each counter is loaded on its own, so while armed threads are still running the three totals are
// not one snapshot.
Counts Taken() {
  Counts c;
  c.allocations = gAllocations.load();
  c.frees = gFrees.load();
  c.locks = gLocks.load();
  return c;
}

// Zeroes the totals only; which threads are armed is unchanged.
void Clear() {
  gAllocations.store(0);
  gFrees.store(0);
  gLocks.store(0);
}

}  // namespace AllocationProbe

using std::align_val_t;
using std::nothrow_t;
using std::size_t;

extern "C" {
void* __real_malloc(size_t n);
void* __real_calloc(size_t count, size_t n);
void* __real_realloc(void* p, size_t n);
void __real_free(void* p);
void* __real_aligned_alloc(size_t alignment, size_t n);
int __real_posix_memalign(void** p, size_t alignment, size_t n);
void* __real_memalign(size_t alignment, size_t n);
int __real_pthread_mutex_lock(pthread_mutex_t* mutex);

void* __wrap_malloc(size_t n) {
  Allocated();
  return __real_malloc(n);
}
void* __wrap_calloc(size_t count, size_t n) {
  Allocated();
  return __real_calloc(count, n);
}
// Every realloc counts as one allocation and never as a free, whatever p and n are.
void* __wrap_realloc(void* p, size_t n) {
  Allocated();
  return __real_realloc(p, n);
}
void __wrap_free(void* p) {
  Freed(p);
  __real_free(p);
}
void* __wrap_aligned_alloc(size_t alignment, size_t n) {
  Allocated();
  return __real_aligned_alloc(alignment, n);
}
int __wrap_posix_memalign(void** p, size_t alignment, size_t n) {
  Allocated();
  return __real_posix_memalign(p, alignment, n);
}
void* __wrap_memalign(size_t alignment, size_t n) {
  Allocated();
  return __real_memalign(alignment, n);
}
int __wrap_pthread_mutex_lock(pthread_mutex_t* mutex) {
  if (tArmed) gLocks.fetch_add(1, std::memory_order_relaxed);
  return __real_pthread_mutex_lock(mutex);
}
}

// operator new and delete in every form, by their linker names.
#define BRIMLOW_WRAP_NEW(name, params, args) \
  extern "C" void* __real_##name params;     \
  extern "C" void* __wrap_##name params {    \
    Allocated();                             \
    return __real_##name args;               \
  }
// The body passes p to Freed, so every parameter list given to this macro must name its pointer p.
#define BRIMLOW_WRAP_DELETE(name, params, args) \
  extern "C" void __real_##name params;         \
  extern "C" void __wrap_##name params {        \
    Freed(p);                                   \
    __real_##name args;                         \
  }

// These are Itanium C++ ABI names: Znw and Zna are new and new[], Zdl and Zda are delete and
// delete[]. The m stands for size_t as unsigned long, so they match only where size_t is unsigned
// long, as on 64-bit Linux.
BRIMLOW_WRAP_NEW(_Znwm, (size_t n), (n))
BRIMLOW_WRAP_NEW(_Znam, (size_t n), (n))
BRIMLOW_WRAP_NEW(_ZnwmRKSt9nothrow_t, (size_t n, const nothrow_t& t), (n, t))
BRIMLOW_WRAP_NEW(_ZnamRKSt9nothrow_t, (size_t n, const nothrow_t& t), (n, t))
BRIMLOW_WRAP_NEW(_ZnwmSt11align_val_t, (size_t n, align_val_t a), (n, a))
BRIMLOW_WRAP_NEW(_ZnamSt11align_val_t, (size_t n, align_val_t a), (n, a))
BRIMLOW_WRAP_NEW(_ZnwmSt11align_val_tRKSt9nothrow_t, (size_t n, align_val_t a, const nothrow_t& t), (n, a, t))
BRIMLOW_WRAP_NEW(_ZnamSt11align_val_tRKSt9nothrow_t, (size_t n, align_val_t a, const nothrow_t& t), (n, a, t))

BRIMLOW_WRAP_DELETE(_ZdlPv, (void* p), (p))
BRIMLOW_WRAP_DELETE(_ZdaPv, (void* p), (p))
BRIMLOW_WRAP_DELETE(_ZdlPvm, (void* p, size_t n), (p, n))
BRIMLOW_WRAP_DELETE(_ZdaPvm, (void* p, size_t n), (p, n))
BRIMLOW_WRAP_DELETE(_ZdlPvRKSt9nothrow_t, (void* p, const nothrow_t& t), (p, t))
BRIMLOW_WRAP_DELETE(_ZdaPvRKSt9nothrow_t, (void* p, const nothrow_t& t), (p, t))
BRIMLOW_WRAP_DELETE(_ZdlPvSt11align_val_t, (void* p, align_val_t a), (p, a))
BRIMLOW_WRAP_DELETE(_ZdaPvSt11align_val_t, (void* p, align_val_t a), (p, a))
BRIMLOW_WRAP_DELETE(_ZdlPvmSt11align_val_t, (void* p, size_t n, align_val_t a), (p, n, a))
BRIMLOW_WRAP_DELETE(_ZdaPvmSt11align_val_t, (void* p, size_t n, align_val_t a), (p, n, a))
BRIMLOW_WRAP_DELETE(_ZdlPvSt11align_val_tRKSt9nothrow_t, (void* p, align_val_t a, const nothrow_t& t), (p, a, t))
BRIMLOW_WRAP_DELETE(_ZdaPvSt11align_val_tRKSt9nothrow_t, (void* p, align_val_t a, const nothrow_t& t), (p, a, t))
