#pragma once

// Every function defined between BRIMLOW_SIMD_BEGIN_<SET> and
// BRIMLOW_SIMD_END, function templates and their instantiations included, is
// compiled for that instruction set. A kernel written once as a template
// over a lane type (DoubleLanes.h) is brought into each set's region, in a
// namespace of its own, and instantiated there: the compilers refuse to
// inline a vector set's intrinsics into a template compiled for less.
//
// Include every header before the first region: an inline function a
// header defines inside one would be compiled for the region's set, and the
// linker may then hand that copy to code that runs anywhere.

#if defined(__x86_64__) || defined(__i386__)
#define BRIMLOW_SIMD_X86 1
#endif

#if defined(__clang__)
#define BRIMLOW_SIMD_BEGIN_SSE2 _Pragma("clang attribute push(__attribute__((target(\"sse2\"))), apply_to = function)")
#define BRIMLOW_SIMD_BEGIN_AVX2 _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define BRIMLOW_SIMD_BEGIN_AVX2_FMA \
  _Pragma("clang attribute push(__attribute__((target(\"avx2,fma\"))), apply_to = function)")
#define BRIMLOW_SIMD_BEGIN_AVX512 \
  _Pragma("clang attribute push(__attribute__((target(\"avx512f\"))), apply_to = function)")
#define BRIMLOW_SIMD_END _Pragma("clang attribute pop")
#else
#define BRIMLOW_SIMD_BEGIN_SSE2 _Pragma("GCC push_options") _Pragma("GCC target(\"sse2\")")
#define BRIMLOW_SIMD_BEGIN_AVX2 _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define BRIMLOW_SIMD_BEGIN_AVX2_FMA _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,fma\")")
#define BRIMLOW_SIMD_BEGIN_AVX512 _Pragma("GCC push_options") _Pragma("GCC target(\"avx512f\")")
#define BRIMLOW_SIMD_END _Pragma("GCC pop_options")
#endif
