/*
 * Reports which vector instruction sets the processor has and which of them this process may use
 * under a cap read from BRIMLOW_SIMD_MAX. ProcessorFeatures and Cap each compute their value once
 * into a function-local static, so later calls only read it. Runs joins the two through Admits,
 * which first compares the variant's level with the cap and then checks the feature flags the
 * variant needs.
 */
#include "simd/CpuFeatures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace simd {

const char* NameOf(Variant v) {
  switch (v) {
    case Variant::kSse2: return "sse2";
    case Variant::kAvx2: return "avx2";
    case Variant::kAvx2Fma: return "avx2fma";
    case Variant::kAvx512: return "avx512";
    default: return "portable";
  }
}

const CpuFeatures& ProcessorFeatures() {
  static const CpuFeatures features = [] {
    CpuFeatures f;
#if defined(__x86_64__) || defined(__i386__)
    // The compiler's query also checks that the system saves the wide
    // registers (XGETBV), so a feature it reports is one that can be used.
    __builtin_cpu_init();
    f.sse2 = __builtin_cpu_supports("sse2") != 0;
    f.avx2 = __builtin_cpu_supports("avx2") != 0;
    f.fma = __builtin_cpu_supports("fma") != 0;
    f.avx512f = __builtin_cpu_supports("avx512f") != 0;
#endif
    // Off x86 every flag keeps its false default, so Admits passes only kPortable.
    return f;
  }();
  return features;
}

bool ParseLevel(const char* text, Level* level) {
  static const struct {
    const char* name;
    Level level;
  } kNames[] = {{"portable", Level::kPortable}, {"sse2", Level::kSse2}, {"avx2", Level::kAvx2},
                {"avx512", Level::kAvx512}};
  if (!text) return false;
  for (const auto& n : kNames) {
    if (std::strcmp(text, n.name) == 0) {
      *level = n.level;
      return true;
    }
  }
  return false;
}

Level Cap() {
  static const Level cap = [] {
    const char* text = std::getenv("BRIMLOW_SIMD_MAX");
    if (!text || !*text) return Level::kAvx512;
    // A value that fails to parse leaves level at kPortable, so a typo such as "avx" runs only the
    // plain loops rather than lifting the cap.
    Level level = Level::kPortable;
    if (!ParseLevel(text, &level)) {
      std::fprintf(stderr,
                   "brimlow: BRIMLOW_SIMD_MAX=%s is not portable, sse2, avx2 or avx512: the plain loops run\n",
                   text);
    }
    return level;
  }();
  return cap;
}

bool Admits(Variant v, const CpuFeatures& f, Level cap) {
  // Example: kAvx2Fma is at level 2, so under a cap of sse2 (1) it is refused before its flags are
  // looked at.
  if (static_cast<int>(LevelOf(v)) > static_cast<int>(cap)) return false;
  switch (v) {
    case Variant::kPortable: return true;
    case Variant::kSse2: return f.sse2;
    case Variant::kAvx2: return f.sse2 && f.avx2;
    case Variant::kAvx2Fma: return f.sse2 && f.avx2 && f.fma;
    case Variant::kAvx512: return f.sse2 && f.avx2 && f.avx512f;
  }
  return false;
}

bool Runs(Variant v) { return Admits(v, ProcessorFeatures(), Cap()); }

}  // namespace simd
