/*
 * Checks that KernelFamily picks the widest registered variant this machine runs, and hands that
 * kernel out for any variant it lacks or cannot run.
 */
#include "simd/KernelFamily.h"

#include <gtest/gtest.h>

namespace {

using simd::Variant;

// Each kernel returns the integer value of its Variant, so calling the returned pointer tells
// which one was chosen. kAvx2 has no kernel here, which exercises the fallback.
int Portable() { return 0; }
int Sse2() { return 1; }
int Avx2Fma() { return 3; }
int Avx512() { return 4; }

using Kernel = int (*)();

TEST(KernelFamily, TheBestIsTheWidestVariantThatRunsAndOthersFallBackToIt) {
  const simd::KernelFamily<Kernel> family{{Variant::kPortable, Portable},
                                          {Variant::kSse2, Sse2},
                                          {Variant::kAvx2Fma, Avx2Fma},
                                          {Variant::kAvx512, Avx512}};
  Variant want = Variant::kPortable;
  // The registered variants go from narrow to wide, so the last one that runs is the expected
  // best. If none runs, kPortable stays.
  for (Variant v : {Variant::kSse2, Variant::kAvx2Fma, Variant::kAvx512}) {
    if (simd::Runs(v)) want = v;
  }
  EXPECT_EQ(family.Best(), want);
  EXPECT_EQ(family.GetBest()(), static_cast<int>(want));
  EXPECT_TRUE(family.IsAvailable(Variant::kPortable));
  EXPECT_EQ(family.Get(Variant::kPortable)(), 0);
  // A variant the family lacks is never available, whatever the processor.
  EXPECT_FALSE(family.IsAvailable(Variant::kAvx2));
  EXPECT_EQ(family.Get(Variant::kAvx2)(), static_cast<int>(want));
  for (Variant v : simd::kAllVariants) {
    if (family.IsAvailable(v)) {
      EXPECT_EQ(family.Get(v)(), static_cast<int>(v));
    } else {
      // Compares the pointers themselves, so an unavailable variant must map to exactly the best
      // kernel.
      EXPECT_EQ(family.Get(v), family.GetBest()) << simd::NameOf(v);
    }
  }
}

TEST(KernelFamily, AReferenceAloneIsItsOwnBest) {
  const simd::KernelFamily<Kernel> family{{Variant::kPortable, Portable}};
  EXPECT_EQ(family.Best(), Variant::kPortable);
  EXPECT_EQ(family.Get(Variant::kAvx512)(), 0);
}

}  // namespace
