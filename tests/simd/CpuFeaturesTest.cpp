/*
 * Checks the parser for SIMD level names, the rule that admits a variant given processor features
 * and a cap, the cap this process actually runs under, and that detected features agree with one
 * another. The tests call free functions only and share no state. The environment test reads
 * BRIMLOW_SIMD_MAX itself to predict what Cap() returns.
 */
#include "simd/CpuFeatures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using simd::Level;
using simd::Variant;

TEST(CpuFeatures, ParsesTheFourCapsAndNothingElse) {
  const struct {
    const char* text;
    bool ok;
    Level level;
  } cases[] = {{"portable", true, Level::kPortable}, {"sse2", true, Level::kSse2},   {"avx2", true, Level::kAvx2},
               {"avx512", true, Level::kAvx512},     {"AVX2", false, Level::kAvx2},  {"avx2fma", false, Level::kAvx2},
               {"", false, Level::kAvx2},            {"avx", false, Level::kAvx2},   {"sse2 ", false, Level::kAvx2},
               {nullptr, false, Level::kAvx2}};
  for (const auto& c : cases) {
    // Each case starts from kAvx2, so a rejected text must leave the output untouched: every
    // failing case, including the uppercase, suffixed, trailing-space and null ones, expects kAvx2
    // back.
    Level level = Level::kAvx2;
    EXPECT_EQ(simd::ParseLevel(c.text, &level), c.ok) << (c.text ? c.text : "(null)");
    EXPECT_EQ(level, c.level) << (c.text ? c.text : "(null)");
  }
}

// Rows: the features a processor has; columns: the cap. A variant runs only
// with every instruction it needs and a level within the cap.
TEST(CpuFeatures, AVariantRunsOnlyWithItsInstructionsAndWithinTheCap) {
  // A default CpuFeatures has no instructions, and each later set adds to the one before. So most
  // failing cases below lack just one instruction, or have a cap below the variant's level.
  const simd::CpuFeatures none{}, sse2{true, false, false, false}, avx2{true, true, false, false},
      avx2fma{true, true, true, false}, avx512{true, true, true, true};
  const struct {
    Variant v;
    const simd::CpuFeatures& f;
    Level cap;
    bool runs;
  } cases[] = {
      {Variant::kPortable, none, Level::kPortable, true},  {Variant::kSse2, none, Level::kAvx512, false},
      {Variant::kSse2, sse2, Level::kPortable, false},     {Variant::kSse2, sse2, Level::kSse2, true},
      {Variant::kAvx2, sse2, Level::kAvx512, false},       {Variant::kAvx2, avx2, Level::kSse2, false},
      {Variant::kAvx2, avx2, Level::kAvx2, true},          {Variant::kAvx2Fma, avx2, Level::kAvx512, false},
      {Variant::kAvx2Fma, avx2fma, Level::kAvx2, true},    {Variant::kAvx2Fma, avx2fma, Level::kSse2, false},
      {Variant::kAvx512, avx2fma, Level::kAvx512, false},  {Variant::kAvx512, avx512, Level::kAvx2, false},
      {Variant::kAvx512, avx512, Level::kAvx512, true},    {Variant::kPortable, avx512, Level::kPortable, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(simd::Admits(c.v, c.f, c.cap), c.runs)
        << simd::NameOf(c.v) << " under cap " << static_cast<int>(c.cap);
  }
}

// The cap this process runs under is the one the environment names, so a
// run of the suites with BRIMLOW_SIMD_MAX set really is held to it.
TEST(CpuFeatures, TheCapIsTheEnvironments) {
  const char* text = std::getenv("BRIMLOW_SIMD_MAX");
  Level want = Level::kAvx512;
  // Unset or empty means no cap (kAvx512). Text the parser rejects, such as "AVX2", drops the cap
  // to kPortable rather than being ignored.
  if (text && *text && !simd::ParseLevel(text, &want)) want = Level::kPortable;
  EXPECT_EQ(simd::Cap(), want);
  // Whatever the processor, no variant that runs may sit above the cap, and the portable one must
  // run even under a cap of kPortable.
  for (Variant v : simd::kAllVariants) {
    if (simd::Runs(v)) {
      EXPECT_LE(static_cast<int>(simd::LevelOf(v)), static_cast<int>(want)) << simd::NameOf(v);
    }
  }
  EXPECT_TRUE(simd::Runs(Variant::kPortable));
}

TEST(CpuFeatures, AProcessorWithAWiderSetHasTheNarrowerOnes) {
  const simd::CpuFeatures& f = simd::ProcessorFeatures();
  if (f.avx2) {
    EXPECT_TRUE(f.sse2);
  }
#if defined(__x86_64__)
  EXPECT_TRUE(f.sse2) << "every x86-64 processor has SSE2";
#endif
}

}  // namespace
