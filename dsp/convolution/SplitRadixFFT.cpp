/*
 * Computes in-place complex FFTs of power-of-two sizes by conjugate-pair split radix. Each forward
 * pass of size N is followed by one transform of N/2 and two of N/4, recursing down to fixed 2-,
 * 4- and 8-point transforms; the inverse runs the same steps in reverse order. One Tables object
 * holds the twiddle tables and the bin-order permutation blocks, and each is built at most once
 * under std::call_once, so every entry point calls EnsureTwiddles before a transform reads
 * Twiddles. Kernel families pair a transform with a spectrum multiply: portable scalar code, or
 * AVX-512 on x86. Outputs are left in the scrambled order that ScrambledIndex describes.
 */
#include "dsp/convolution/SplitRadixFFT.h"

#include "dsp/convolution/SplitRadixButterflies.h"
#include "dsp/fft/SampleLanes.h"

#include <cmath>
#include <functional>
#include <mutex>
#include <vector>

namespace SplitRadixFFT {

namespace {

using namespace SplitRadixDetail;

constexpr int kMaxLog2 = 19;
// One block of n entries for each size n = 16 .. 2^19, with block n starting at offset n - 16,
// because the sizes before it sum to that (16 + 32 = 48 = 64 - 16); all of them together sum to
// 2^20 - 16.
constexpr int kPermutationEntries = (1 << (kMaxLog2 + 1)) - 16;
constexpr double kQuarterPi = 0.7853981633974483;

// Each size's twiddles (k = 4 .. 19) and the permutation blocks are made
// on first use, each exactly once: a program that never transforms more
// than 4096 points never spends the time or the memory of the 2^19 tables.
struct Tables {
  // Per size 2^k: (cos j s, sin j s) for j = 1 .. count, s = 2 pi / N.
  std::vector<double> twiddles[kMaxLog2 + 1];
  // A separate flag per size lets each table be built on its own, and concurrent callers of the
  // same size wait for the one building it.
  std::once_flag twiddlesMade[kMaxLog2 + 1];
  std::vector<int> permutation;
  std::once_flag permutationMade;
};

// step = (pi / 4) / (count + 1), doubled when asked: both give 2 pi / N for
// the counts used (N / 4 - 1 doubled, N / 8 - 1 single).
void MakeTwiddleTable(double* table, int count, bool doubled) {
  // Example N = 16: count = 3, step = (pi/4)/4 = pi/16, doubled to pi/8 = 2 pi/16. N = 1024: count
  // = 127, step = (pi/4)/128 = 2 pi/1024, not doubled.
  double step = kQuarterPi / (count + 1);
  if (doubled) step *= 2.0;
  for (int j = 1; j <= count; ++j) {
    table[2 * (j - 1)] = std::cos(j * step);
    table[2 * (j - 1) + 1] = std::sin(j * step);
  }
}

void MakeTwiddles(std::vector<double>& twiddles, int k) {
  const int n = 1 << k;
  const bool large = n >= kFirstLargeSize;
  // Below kFirstLargeSize, SmallPass reads entries 1 .. N/4 - 1. From that size on, LargePass
  // reads only the first octant and swaps cos and sin to get the second.
  const int count = large ? n / 8 - 1 : n / 4 - 1;
  twiddles.resize(2 * static_cast<size_t>(count));
  MakeTwiddleTable(twiddles.data(), count, !large);
}

// r(N, p) level by level from r(N/2, .) and r(N/4, .), then inverted into
// the permutation blocks.
void MakePermutation(std::vector<int>& permutation) {
  permutation.assign(kPermutationEntries, 0);
  std::vector<int> quarter{0, 2, 1, 3};       // r(4, .)
  std::vector<int> half{0, 4, 2, 6, 1, 5, 7, 3};  // r(8, .)
  // Builds each size's scrambled order: even bins in the first half (twice the order of N/2), bins
  // 4k+1 in the third quarter and bins 4k-1 in the last, as the forward recursion places them. For
  // n = 16 the last quarter is 15, 7, 3, 11.
  for (int n = 16; n <= kMaxSize; n *= 2) {
    std::vector<int> r(static_cast<size_t>(n));
    const int h = n / 2;
    const int q = n / 4;
    for (int p = 0; p < h; ++p) r[p] = 2 * half[p];
    for (int p = 0; p < q; ++p) r[h + p] = 4 * quarter[p] + 1;
    for (int p = 0; p < q; ++p) r[h + q + p] = (4 * quarter[p] - 1) & (n - 1);
    // Each block maps (n - bin) to the position holding that bin. Bin 0 sits at position 0, and n
    // - 0 would fall outside the block, hence the separate entry and the loop from p = 1.
    int* block = permutation.data() + (n - 16);
    block[0] = 0;
    for (int p = 1; p < n; ++p) block[n - r[p]] = p;
    // Slides the window so that quarter holds r(n/2) and half holds r(n), ready for size 2n.
    quarter.swap(half);
    half.swap(r);
  }
}

// Construct-on-first-use: the language guarantees one initialisation, and
// std::call_once that no thread sees a table before it is whole.
Tables& GetTables() {
  static Tables tables;
  return tables;
}

// Makes the twiddles of every size up to 2^log2n that the transforms of
// that size descend into.
void EnsureTwiddles(int log2n) {
  Tables& tables = GetTables();
  // Builds every size from 16 up, since the recursion descends through each one; sizes below 16
  // use fixed butterflies and need no table.
  for (int k = 4; k <= log2n; ++k) std::call_once(tables.twiddlesMade[k], MakeTwiddles, std::ref(tables.twiddles[k]), k);
}

// Only after EnsureTwiddles of this size or a larger one.
const double* Twiddles(int log2n) { return GetTables().twiddles[log2n].data(); }

// Ceiling log2, which is exact for the power-of-two sizes accepted.
int Log2(int n) {
  int k = 0;
  while ((1 << k) < n) ++k;
  return k;
}

// Two-point transform in place: (a + b, a - b).
template <class T>
inline void Butterfly2(T* x) {
  const T ar = x[0], ai = x[1];
  x[0] = ar + x[2];
  x[1] = ai + x[3];
  x[2] = ar - x[2];
  x[3] = ai - x[3];
}

// Leaves the four points in bin order 0, 2, 1, 3, the r(4) order. The +i term yields bin 1 because
// the exponent is positive.
template <class T>
void Forward4(T* x) {
  const T s0r = x[0] + x[4], s0i = x[1] + x[5];  // x0 + x2
  const T s1r = x[2] + x[6], s1i = x[3] + x[7];  // x1 + x3
  const T d0r = x[0] - x[4], d0i = x[1] - x[5];  // x0 - x2
  const T d1r = x[2] - x[6], d1i = x[3] - x[7];  // x1 - x3
  x[0] = s0r + s1r;
  x[1] = s0i + s1i;
  x[2] = s0r - s1r;
  x[3] = s0i - s1i;
  x[4] = d0r - d1i;  // (x0 - x2) + i (x1 - x3)
  x[5] = d0i + d1r;
  x[6] = d0r + d1i;  // (x0 - x2) - i (x1 - x3)
  x[7] = d0i - d1r;
}

template <class T>
void Inverse4(T* x) {
  const T e0r = x[0] + x[2], e0i = x[1] + x[3];
  const T e1r = x[0] - x[2], e1i = x[1] - x[3];
  const T sr = x[4] + x[6], si = x[5] + x[7];
  const T dr = x[4] - x[6], di = x[5] - x[7];
  x[0] = e0r + sr;
  x[1] = e0i + si;
  x[4] = e0r - sr;
  x[5] = e0i - si;
  x[2] = e1r + di;
  x[3] = e1i - dr;
  x[6] = e1r - di;
  x[7] = e1i + dr;
}

// Does one split-radix step with q = 2, using twiddles w^0 and w^1 = (sqrt half, sqrt half) for N
// = 8. Then it runs the two 2-point quarters and the 4-point half, in the same order Forward
// recurses.
template <class T>
void Forward8(T* x) {
  ForwardButterfly(x, 0, 2, 1.0, 0.0);
  ForwardButterfly(x, 1, 2, kSqrtHalf, kSqrtHalf);
  Butterfly2(x + 12);
  Butterfly2(x + 8);
  Forward4(x);
}

// Transpose of Forward8: the sub-transforms run first, then the butterflies that combine them.
template <class T>
void Inverse8(T* x) {
  Inverse4(x);
  Butterfly2(x + 8);
  Butterfly2(x + 12);
  InverseButterfly(x, 0, 2, 1.0, 0.0);
  InverseButterfly(x, 1, 2, kSqrtHalf, kSqrtHalf);
}

// The passes of one size: the scalar ones of any element type, or a vector
// variant's for plain doubles.
template <class T>
struct ScalarPasses {
  static void Forward(T* x, int n, const double* table) {
    if (n < kFirstLargeSize) {
      SmallPass<T, ForwardButterfly<T>>(x, n, table);
    } else {
      LargePass<T, ForwardButterfly<T>>(x, n, table);
    }
  }
  static void Inverse(T* x, int n, const double* table) {
    if (n < kFirstLargeSize) {
      SmallPass<T, InverseButterfly<T>>(x, n, table);
    } else {
      LargePass<T, InverseButterfly<T>>(x, n, table);
    }
  }
  static void Forward4(T* x) { SplitRadixFFT::Forward4(x); }
  static void Forward8(T* x) { SplitRadixFFT::Forward8(x); }
  static void Inverse4(T* x) { SplitRadixFFT::Inverse4(x); }
  static void Inverse8(T* x) { SplitRadixFFT::Inverse8(x); }
};

struct Avx512Passes {
  static void Forward(double* x, int n, const double* table) { ForwardPassAvx512(x, n, table); }
  static void Inverse(double* x, int n, const double* table) { InversePassAvx512(x, n, table); }
  static void Forward4(double* x) { Forward4Avx512(x); }
  static void Forward8(double* x) { Forward8Avx512(x); }
  static void Inverse4(double* x) { Inverse4Avx512(x); }
  static void Inverse8(double* x) { Inverse8Avx512(x); }
};

// x is interleaved, so x + n is point n/2 and x + 3n/2 is point 3n/4. Sizes 2, 4 and 8 end the
// recursion; larger sizes read Twiddles(log2n), which needs EnsureTwiddles first.
template <class T, class Passes>
void Forward(T* x, int n, int log2n) {
  switch (n) {
    case 2:
      Butterfly2(x);
      return;
    case 4:
      Passes::Forward4(x);
      return;
    case 8:
      Passes::Forward8(x);
      return;
    default:
      break;
  }
  Passes::Forward(x, n, Twiddles(log2n));
  Forward<T, Passes>(x + 3 * n / 2, n / 4, log2n - 2);
  Forward<T, Passes>(x + n, n / 4, log2n - 2);
  Forward<T, Passes>(x, n / 2, log2n - 1);
}

// Undoes Forward in reverse order: the three sub-transforms run first, then the pass that merges
// them.
template <class T, class Passes>
void Inverse(T* x, int n, int log2n) {
  switch (n) {
    case 2:
      Butterfly2(x);
      return;
    case 4:
      Passes::Inverse4(x);
      return;
    case 8:
      Passes::Inverse8(x);
      return;
    default:
      break;
  }
  Inverse<T, Passes>(x, n / 2, log2n - 1);
  Inverse<T, Passes>(x + n, n / 4, log2n - 2);
  Inverse<T, Passes>(x + 3 * n / 2, n / 4, log2n - 2);
  Passes::Inverse(x, n, Twiddles(log2n));
}

template <class T, class Passes>
void Run(T* data, int n, int log2n, int direction) {
  if (direction == 0) {
    Forward<T, Passes>(data, n, log2n);
  } else {
    Inverse<T, Passes>(data, n, log2n);
  }
}

void RunPortable(double* data, int n, int log2n, int direction) {
  Run<double, ScalarPasses<double>>(data, n, log2n, direction);
}

void MultiplyPortable(const double* h, const double* x, double* work, int points, bool accumulate) {
  MultiplySpectraFrom(h, x, work, 0, points, accumulate);
}

#if defined(__x86_64__) || defined(__i386__)
// Sizes below 4 take the generic template, which handles them with Butterfly2. tables[k] is filled
// only for k >= 4, the sizes that have twiddle tables.
void RunAvx512(double* data, int n, int log2n, int direction) {
  if (n < 4) {
    Run<double, Avx512Passes>(data, n, log2n, direction);
    return;
  }
  const double* tables[kMaxLog2 + 1] = {};
  for (int k = 4; k <= log2n; ++k) tables[k] = Twiddles(k);
  if (direction == 0) {
    ForwardAvx512(data, n, log2n, tables);
  } else {
    InverseAvx512(data, n, log2n, tables);
  }
}
#endif

}  // namespace

// Takes the ceiling log2 of maxSize, capped at 19: maxSize 1000 gives 10, so tables for 16 .. 1024
// are made.
void InitFFT(int maxSize) {
  int log2n = 0;
  while (log2n < kMaxLog2 && (1 << log2n) < maxSize) ++log2n;
  EnsureTwiddles(log2n);
}

bool IsSupportedSize(int n) { return n >= kMinSize && n <= kMaxSize && (n & (n - 1)) == 0; }

const simd::KernelFamily<FFTKernels>& Kernels() {
  static const simd::KernelFamily<FFTKernels> family{
      {FFTKernel::kPortable, {RunPortable, MultiplyPortable}},
#if defined(__x86_64__) || defined(__i386__)
      {FFTKernel::kAvx512, {RunAvx512, MultiplySpectraAvx512}},
#endif
  };
  return family;
}

bool IsFFTKernelAvailable(FFTKernel kernel) { return Kernels().IsAvailable(kernel); }

FFTKernel BestFFTKernel() { return Kernels().Best(); }

// Null data and unsupported sizes are rejected before any table is built.
bool RunFFTWith(FFTKernel kernel, double* data, int n, int direction) {
  if (!data || !IsSupportedSize(n)) return false;
  const int log2n = Log2(n);
  EnsureTwiddles(log2n);
  Kernels().Get(kernel).transform(data, n, log2n, direction);
  return true;
}

bool RunFFT(double* data, int n, int direction) {
  if (!data || !IsSupportedSize(n)) return false;
  // The best kernel is picked on the first call and then kept; RunFFTWith chooses per call
  // instead.
  static const FFTKernels kBest = Kernels().GetBest();
  const int log2n = Log2(n);
  EnsureTwiddles(log2n);
  kBest.transform(data, n, log2n, direction);
  return true;
}

void MultiplySpectraWith(FFTKernel kernel, const double* h, const double* x, double* work, int points,
                         bool accumulate) {
  Kernels().Get(kernel).multiply(h, x, work, points, accumulate);
}

void MultiplySpectra(const double* h, const double* x, double* work, int points, bool accumulate) {
  static const FFTKernels kBest = Kernels().GetBest();
  kBest.multiply(h, x, work, points, accumulate);
}

// Runs the same recursion over the scalar passes with SampleLanes as the element type; the
// twiddles stay doubles.
bool RunFFTPair(double* pairs, int n, int direction) {
  if (!pairs || !IsSupportedSize(n)) return false;
  const int log2n = Log2(n);
  EnsureTwiddles(log2n);
  Run<SampleLanes, ScalarPasses<SampleLanes>>(reinterpret_cast<SampleLanes*>(pairs), n, log2n, direction);
  return true;
}

// Returns the bin held at position p of an n-point forward output, by the same recursion as
// MakePermutation. Example n = 8, p = 6: r = 2 is not below q = 2, so the result is (4
// ScrambledIndex(2, 0) - 1) & 7 = 7.
int ScrambledIndex(int n, int p) {
  if (n < 3) return p;
  const int h = n / 2;
  const int q = n / 4;
  if (p < h) return 2 * ScrambledIndex(h, p);
  const int r = p - h;
  if (r < q) return 4 * ScrambledIndex(q, r) + 1;
  return (4 * ScrambledIndex(q, r - q) - 1) & (n - 1);
}

// Builds all the blocks together, once, on the first call from any thread.
const int* GetPermutationTable() {
  Tables& tables = GetTables();
  std::call_once(tables.permutationMade, MakePermutation, std::ref(tables.permutation));
  return tables.permutation.data();
}

// Returns null below 16 and for unsupported sizes; otherwise returns the block at offset n - 16.
const int* GetPermutation(int n) {
  if (n < 16 || !IsSupportedSize(n)) return nullptr;
  return GetPermutationTable() + (n - 16);
}

}  // namespace SplitRadixFFT
