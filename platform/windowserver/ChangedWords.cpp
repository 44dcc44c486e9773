/*
 * Picks once the fastest available way to copy masked 32-bit words over a target wherever they
 * differ, and tracks the range of word indices written. The SSE2 and AVX2 variants run the shared
 * vector steps and then finish the remaining words with the same scalar loop the portable variant
 * uses.
 */
#include "platform/windowserver/ChangedWords.h"

#include <cstddef>
#include <cstring>

#include "simd/TargetRegion.h"
#include "simd/WordLanes.h"

namespace platform {

namespace {

void StoreChangedWordsFrom(const uint8_t* in, uint8_t* out, int i, int n, uint32_t keep, int* first, int* last) {
  for (; i < n; ++i) {
    uint32_t word, old;
    // memcpy reads a word at any alignment, in memory order.
    std::memcpy(&word, in + static_cast<size_t>(i) * 4, 4);
    std::memcpy(&old, out + static_cast<size_t>(i) * 4, 4);
    word &= keep;
    // Words equal to what the target holds are skipped, so unchanged words leave the range alone.
    if (word == old) continue;
    std::memcpy(out + static_cast<size_t>(i) * 4, &word, 4);
    // first only ever moves down; last becomes the index of the latest word stored in this loop.
    if (*first > i) *first = i;
    *last = i;
  }
}

void StoreChangedWordsPlain(const uint8_t* in, uint8_t* out, int n, uint32_t keep, int* first, int* last) {
  StoreChangedWordsFrom(in, out, 0, n, keep, first, last);
}

}  // namespace

#ifdef BRIMLOW_SIMD_X86

BRIMLOW_SIMD_BEGIN_SSE2
namespace sse2 {
namespace {
#include "platform/windowserver/ChangedWordsSteps.h"
}  // namespace
}  // namespace sse2
BRIMLOW_SIMD_END

BRIMLOW_SIMD_BEGIN_AVX2
namespace avx2 {
namespace {
#include "platform/windowserver/ChangedWordsSteps.h"
}  // namespace
}  // namespace avx2
BRIMLOW_SIMD_END

namespace {

void StoreChangedWordsSse2(const uint8_t* in, uint8_t* out, int n, uint32_t keep, int* first, int* last) {
  // The vector steps return the first word they did not cover; the scalar loop finishes the tail.
  const int i = sse2::StoreChangedWordSteps<simd::WordLanesSse2>(in, out, 0, n, keep, first, last);
  StoreChangedWordsFrom(in, out, i, n, keep, first, last);
}

// Eight words a step, then four, then one.
void StoreChangedWordsAvx2(const uint8_t* in, uint8_t* out, int n, uint32_t keep, int* first, int* last) {
  int i = avx2::StoreChangedWordSteps<simd::WordLanesAvx2>(in, out, 0, n, keep, first, last);
  // After the eight-word steps fewer than eight words remain, so at most one four-word step runs
  // before the scalar tail.
  i = avx2::StoreChangedWordSteps<simd::WordLanesSse2>(in, out, i, n, keep, first, last);
  StoreChangedWordsFrom(in, out, i, n, keep, first, last);
}

}  // namespace

#endif

namespace {

}  // namespace

const simd::KernelFamily<ChangedWordsKernel>& ChangedWordsVariants() {
  static const simd::KernelFamily<ChangedWordsKernel> family{
      {simd::Variant::kPortable, StoreChangedWordsPlain},
#ifdef BRIMLOW_SIMD_X86
      {simd::Variant::kSse2, StoreChangedWordsSse2},
      {simd::Variant::kAvx2, StoreChangedWordsAvx2},
#endif
  };
  return family;
}

void StoreChangedWords(const uint8_t* in, uint8_t* out, int n, uint32_t keep, int* first, int* last) {
  // Chosen on the first call and kept for the life of the process.
  static const ChangedWordsKernel kBest = ChangedWordsVariants().GetBest();
  kBest(in, out, n, keep, first, last);
}

}  // namespace platform
