# Links the allocation probe into a target: its source and the linker's
# wraps of every allocation, free and lock entry it counts.
function(brimlow_link_allocation_probe target)
  target_sources(${target} PRIVATE ${BRIMLOW_ROOT}/tests/support/AllocationProbe.cpp)
  set(wrapped malloc calloc realloc free aligned_alloc posix_memalign memalign pthread_mutex_lock
      _Znwm _Znam _ZnwmRKSt9nothrow_t _ZnamRKSt9nothrow_t
      _ZnwmSt11align_val_t _ZnamSt11align_val_t _ZnwmSt11align_val_tRKSt9nothrow_t _ZnamSt11align_val_tRKSt9nothrow_t
      _ZdlPv _ZdaPv _ZdlPvm _ZdaPvm _ZdlPvRKSt9nothrow_t _ZdaPvRKSt9nothrow_t
      _ZdlPvSt11align_val_t _ZdaPvSt11align_val_t _ZdlPvmSt11align_val_t _ZdaPvmSt11align_val_t
      _ZdlPvSt11align_val_tRKSt9nothrow_t _ZdaPvSt11align_val_tRKSt9nothrow_t)
  list(TRANSFORM wrapped PREPEND "--wrap=")
  list(JOIN wrapped "," options)
  target_link_options(${target} PRIVATE "-Wl,${options}")
endfunction()
