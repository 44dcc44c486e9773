#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace simd_test {

// n values with guard words on both sides, wide enough for the widest
// register (64 bytes) and then some, so a kernel that writes a step past
// either end is caught by GuardsIntact. `misalign` values of offset from a
// 64-byte boundary exercise the unaligned loads and stores.
template <class T>
class GuardedBuffer {
 public:
  static constexpr std::size_t kGuardBytes = 128;

  explicit GuardedBuffer(std::size_t n, std::size_t misalign = 0)
      : mSize(n), mBytes(2 * kGuardBytes + 64 + (n + misalign) * sizeof(T)) {
    mStorage.assign(mBytes, kPattern);
    const auto base = reinterpret_cast<std::uintptr_t>(mStorage.data());
    const std::uintptr_t aligned = (base + kGuardBytes + 63) & ~std::uintptr_t{63};
    mData = reinterpret_cast<T*>(aligned + misalign * sizeof(T));
    for (std::size_t i = 0; i < n; ++i) mData[i] = T{};
  }
  GuardedBuffer(const std::vector<T>& values, std::size_t misalign = 0) : GuardedBuffer(values.size(), misalign) {
    for (std::size_t i = 0; i < values.size(); ++i) mData[i] = values[i];
  }

  T* data() { return mData; }
  const T* data() const { return mData; }
  std::size_t size() const { return mSize; }
  T& operator[](std::size_t i) { return mData[i]; }
  const T& operator[](std::size_t i) const { return mData[i]; }
  std::vector<T> Values() const { return std::vector<T>(mData, mData + mSize); }

  // Every byte outside [data, data + size) still holds the pattern.
  bool GuardsIntact() const {
    const auto* begin = reinterpret_cast<const unsigned char*>(mData);
    const auto* end = reinterpret_cast<const unsigned char*>(mData + mSize);
    for (const unsigned char* p = mStorage.data(); p < begin; ++p) {
      if (*p != kPattern) return false;
    }
    for (const unsigned char* p = end; p < mStorage.data() + mBytes; ++p) {
      if (*p != kPattern) return false;
    }
    return true;
  }

 private:
  static constexpr unsigned char kPattern = 0xA5;
  std::size_t mSize;
  std::size_t mBytes;
  std::vector<unsigned char> mStorage;
  T* mData = nullptr;
};

// Bit patterns, so that -0.0 differs from 0.0 and a NaN equals itself.
inline std::vector<uint64_t> BitsOf(const double* v, std::size_t n) {
  std::vector<uint64_t> bits(n);
  if (n > 0) std::memcpy(bits.data(), v, n * sizeof(double));
  return bits;
}

}  // namespace simd_test
