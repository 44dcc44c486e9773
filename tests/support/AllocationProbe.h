#pragma once

// Counts the heap calls and mutex locks of the threads that arm it: every
// form of malloc, calloc, realloc, free, aligned_alloc, posix_memalign and
// memalign, and of operator new and delete (plain, array, sized, aligned,
// nothrow). The executable must be linked with the wrap options that
// AllocationProbe.cmake adds; the counts then cover every call made from
// the project's own code (a call inside a shared system library is not
// seen). Works under the sanitizers, whose allocators the wrappers call.
namespace AllocationProbe {

struct Counts {
  long allocations = 0;
  long frees = 0;
  long locks = 0;
};

// From now on the calling thread's calls are counted, until Disarm.
void Arm();
void Disarm();
// The totals of every armed thread since the last Clear.
Counts Taken();
void Clear();

}  // namespace AllocationProbe
