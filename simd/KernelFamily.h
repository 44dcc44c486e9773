#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

#include "simd/CpuFeatures.h"
#include "simd/Variant.h"

namespace simd {

// The variants of one vector kernel: the plain reference, which also runs
// on any other processor, and the vector forms this build compiled, each
// giving what the reference gives (bit for bit, or within a tolerance the
// family states). Kernel is a function pointer or a small struct of them.
//
// A family is built once (a function-local static) and then only read:
// IsAvailable, Best and Get are safe on any thread, the audio thread too.
template <class Kernel>
class KernelFamily {
 public:
  struct Entry {
    Variant variant;
    Kernel kernel;
  };

  // entries: kPortable first (the reference), then the compiled variants.
  KernelFamily(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) {
      if (mCount < mEntries.size()) mEntries[mCount++] = e;
    }
    mBest = Variant::kPortable;
    for (std::size_t i = 0; i < mCount; ++i) {
      const Variant v = mEntries[i].variant;
      if (Runs(v) && static_cast<int>(v) > static_cast<int>(mBest)) mBest = v;
    }
  }

  // Whether this build has the variant and this processor, under the cap,
  // may run it.
  bool IsAvailable(Variant v) const { return Find(v) != nullptr && Runs(v); }
  // The fastest available variant, chosen when the family was built.
  Variant Best() const { return mBest; }
  // The variant's kernel; an unavailable one gives the best.
  Kernel Get(Variant v) const {
    const Entry* e = IsAvailable(v) ? Find(v) : Find(mBest);
    return e ? e->kernel : mEntries[0].kernel;
  }
  Kernel GetBest() const { return Get(mBest); }

 private:
  const Entry* Find(Variant v) const {
    for (std::size_t i = 0; i < mCount; ++i) {
      if (mEntries[i].variant == v) return &mEntries[i];
    }
    return nullptr;
  }

  std::array<Entry, std::size(kAllVariants)> mEntries{};
  std::size_t mCount = 0;
  Variant mBest = Variant::kPortable;
};

}  // namespace simd
