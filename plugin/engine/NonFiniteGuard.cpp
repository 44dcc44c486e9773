#include "plugin/engine/NonFiniteGuard.h"

#include <cstring>

bool NonFiniteGuard::AllFinite(const double* samples, int n) {
  // A double is NaN or infinite exactly when its exponent bits are all set;
  // adding one to the exponent field then carries into the sign bit, and
  // only then. The carries of the whole block are or-ed together.
  constexpr uint64_t kExponent = 0x7ff0000000000000ULL;
  constexpr uint64_t kExponentOne = 0x0010000000000000ULL;
  uint64_t carries = 0;
  for (int i = 0; i < n; ++i) {
    uint64_t bits;
    std::memcpy(&bits, samples + i, sizeof bits);
    carries |= (bits & kExponent) + kExponentOne;
  }
  return (carries >> 63) == 0;
}

bool NonFiniteGuard::Silence(double* first, double* second, int n) {
  if (n < 1) return false;
  if (AllFinite(first, n) && (!second || AllFinite(second, n))) return false;
  std::memset(first, 0, sizeof(double) * static_cast<size_t>(n));
  if (second) std::memset(second, 0, sizeof(double) * static_cast<size_t>(n));
  mSilencedBlocks.store(mSilencedBlocks.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  return true;
}
