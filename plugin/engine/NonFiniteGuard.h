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
// What leaves for the host also has to fit its 32-bit floats: a finite
// double beyond the largest float would turn into infinity on the way.
// Settings inside their ranges can ask for that much (twelve shelves at
// +48 dB and Q 100), from stages that are stable and hold what they were
// asked for. Those samples are limited to the largest float of their sign,
// as an integer file clips at full scale: the output stays the one the
// settings make wherever it fits, and only the samples that cannot be
// carried change. Silencing would be no safer (a finite sample can always
// be made infinite by the next gain downstream) and would cut out the
// signal around them.
//
// Checked and counted on the audio thread; the counts may be read from any
// thread.
class NonFiniteGuard {
 public:
  // Magnitude bits (the sign cleared) of the largest double and of the
  // largest float as a double; NaN and the infinities lie above both.
  static constexpr uint64_t kLargestDouble = 0x7fefffffffffffffULL;
  static constexpr uint64_t kLargestFloat = 0x47efffffe0000000ULL;

  // Whether all n samples are finite: a few integer steps per sample and
  // no branch, so the steady path pays next to nothing. The best variant,
  // chosen once.
  static bool AllFinite(const double* samples, int n);
  // Whether all n samples would be finite as 32-bit floats, at the same cost.
  static bool AllWithinFloatRange(const double* samples, int n);
  // Whether the magnitude bits of all n samples are at most `largest`.
  using Scan = bool (*)(const double* samples, int n, uint64_t largest);
  // kPortable (the plain loop, the reference), kSse2 (four samples a step)
  // and kAvx2 (eight); each gives the plain loop's answer.
  static const simd::KernelFamily<Scan>& Variants();

  // When a sample of first or second (null: none) is not finite, both are
  // set to 0.0, the block is counted and true returned: the caller then
  // clears the state of the stage that produced them.
  bool Silence(double* first, double* second, int n);
  // The last step before the host's floats: a block with a sample that is
  // not finite is silenced as Silence does it; finite samples beyond the
  // largest float are set to it, with their sign, and counted. True when
  // anything changed.
  bool LimitToFloat(double* first, double* second, int n);

  // Blocks silenced so far.
  int64_t GetSilencedBlocks() const { return mSilencedBlocks.load(std::memory_order_relaxed); }
  // Samples limited to the largest float so far.
  int64_t GetLimitedSamples() const { return mLimitedSamples.load(std::memory_order_relaxed); }

 private:
  static void Add(std::atomic<int64_t>& count, int64_t n) {
    count.store(count.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
  }

  std::atomic<int64_t> mSilencedBlocks{0};
  std::atomic<int64_t> mLimitedSamples{0};
};
