#pragma once

#include <sys/resource.h>

// Pages the calling thread has had mapped in so far (minor and major
// faults): a buffer the audio thread fills must have been written through
// once when it was made, or each new page it reaches stops the thread.
inline long ThreadPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// A sanitizer's allocator and shadow memory fault pages of their own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRIMLOW_COUNTS_OWN_PAGE_FAULTS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define BRIMLOW_COUNTS_OWN_PAGE_FAULTS 0
#else
#define BRIMLOW_COUNTS_OWN_PAGE_FAULTS 1
#endif
#else
#define BRIMLOW_COUNTS_OWN_PAGE_FAULTS 1
#endif
