#pragma once

// The instruction sets a vector kernel may be written for, and the ordered
// levels that BRIMLOW_SIMD_MAX caps them at. A variant runs only where the
// processor has every instruction it uses and its level is within the cap.
namespace simd {

// Each level includes the ones below it: a processor with AVX2 has SSE2.
enum class Level { kPortable = 0, kSse2 = 1, kAvx2 = 2, kAvx512 = 3 };

// kAvx2Fma is AVX2 with fused multiply-adds: at the AVX2 level, but only
// where the processor has FMA too.
enum class Variant { kPortable = 0, kSse2 = 1, kAvx2 = 2, kAvx2Fma = 3, kAvx512 = 4 };

constexpr Variant kAllVariants[] = {Variant::kPortable, Variant::kSse2, Variant::kAvx2, Variant::kAvx2Fma,
                                    Variant::kAvx512};

constexpr Level LevelOf(Variant v) {
  switch (v) {
    case Variant::kSse2: return Level::kSse2;
    case Variant::kAvx2:
    case Variant::kAvx2Fma: return Level::kAvx2;
    case Variant::kAvx512: return Level::kAvx512;
    default: return Level::kPortable;
  }
}

// "portable", "sse2", "avx2", "avx2fma", "avx512": test names and messages.
const char* NameOf(Variant v);

}  // namespace simd
