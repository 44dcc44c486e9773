#include "plugin/engine/DelayRing.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "plugin/engine/SampleLoops.h"
#include "simd/VectorCopy.h"

void DelayRing::SetCapacity(int capacity) {
  mBuffer.Resize(std::max(capacity, 0), true);
  // Every page written once here, so that the audio thread, which fills
  // the ring a slot at a time, never stops to have one mapped in.
  if (GetCapacity() > 0) std::memset(mBuffer.Get(), 0, sizeof(double) * static_cast<size_t>(GetCapacity()));
  mLength = std::clamp(mLength, 0, GetCapacity());
  Clear();
}

void DelayRing::SetLength(int length) {
  const int clamped = std::clamp(length, 0, GetCapacity());
  // What the ring holds was delayed by the old length (or by one long
  // before): under a new length it would come out at the wrong time.
  if (clamped == mLength) return;
  mLength = clamped;
  Clear();
}

void DelayRing::Swap(DelayRing& other) {
  std::swap(mBuffer, other.mBuffer);
  std::swap(mLength, other.mLength);
  std::swap(mPosition, other.mPosition);
  std::swap(mSilent, other.mSilent);
}

void DelayRing::Clear() {
  // The first mLength pushes read slots in order from position 0: all of
  // them silence, then each slot holds what was pushed since.
  mPosition = 0;
  mSilent = mLength;
}

void DelayRing::PushBlock(const double* in, double* out, int n) {
  if (n < 1) return;
  if (mLength == 0) {
    if (out != in) CopyDoubles(out, in, n);
    return;
  }
  // In runs up to the end of the ring; each slot's delayed sample is taken
  // before the new one goes in, so out may be in.
  double* ring = mBuffer.Get();
  while (n > 0 && mSilent > 0) {
    // Slots not written since the ring was emptied: silence out.
    const int k = std::min({n, mSilent, mLength - mPosition});
    CopyDoubles(ring + mPosition, in, k);
    std::memset(out, 0, sizeof(double) * static_cast<size_t>(k));
    mSilent -= k;
    mPosition += k;
    if (mPosition >= mLength) mPosition = 0;
    in += k;
    out += k;
    n -= k;
  }
  while (n > 0) {
    const int k = std::min(n, mLength - mPosition);
    SampleLoops::Best().pushThrough(ring + mPosition, in, out, k);
    mPosition += k;
    if (mPosition >= mLength) mPosition = 0;
    in += k;
    out += k;
    n -= k;
  }
}

void DelayRing::Write(const double* in, int n) {
  if (n < 1 || mLength == 0) return;
  mSilent = std::max(0, mSilent - n);
  double* ring = mBuffer.Get();
  // Only the last mLength samples stay in the ring.
  if (n > mLength) {
    mPosition = (mPosition + (n - mLength)) % mLength;
    in += n - mLength;
    n = mLength;
  }
  while (n > 0) {
    const int k = std::min(n, mLength - mPosition);
    CopyDoubles(ring + mPosition, in, k);
    mPosition += k;
    if (mPosition >= mLength) mPosition = 0;
    in += k;
    n -= k;
  }
}
