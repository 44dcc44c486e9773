#pragma once

#include <atomic>
#include <cstdint>

#include "simd/KernelFamily.h"

// The audio path's last guard against NaN and infinity. The designs keep
// every setting finite and the engine clears non-finite input, so nothing
// should ever trip it; but a sample that went non-finite inside a
// recursive band, a converter or a convolution would stay in that stage's
// state for good and go on to the host, and from there to everything
// downstream. A stage checks what it produced once per block; when a
// sample is not finite the block is silenced and counted, and the stage
// clears its state, so the next block is clean.
//
// Checked and counted on the audio thread; the count may be read from any
// thread.
class NonFiniteGuard {
 public:
  // Whether all n samples are finite: a few integer steps per sample and
  // no branch, so the steady path pays next to nothing. The best variant,
  // chosen once.
  static bool AllFinite(const double* samples, int n);
  using Scan = bool (*)(const double* samples, int n);
  // kPortable (the plain loop, the reference), kSse2 (four samples a step)
  // and kAvx2 (eight); each gives the plain loop's answer.
  static const simd::KernelFamily<Scan>& Variants();

  // When a sample of first or second (null: none) is not finite, both are
  // set to 0.0, the block is counted and true returned: the caller then
  // clears the state of the stage that produced them.
  bool Silence(double* first, double* second, int n);

  // Blocks silenced so far.
  int64_t GetSilencedBlocks() const { return mSilencedBlocks.load(std::memory_order_relaxed); }

 private:
  std::atomic<int64_t> mSilencedBlocks{0};
};
