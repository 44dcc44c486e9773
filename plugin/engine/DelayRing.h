#pragma once

#include "framework/containers/WDL_TypedBuf.h"

// A capacity-bounded ring of doubles whose push returns the delayed sample.
// Length 0 passes the input straight through. The capacity is allocated at
// set-up; changing the length later never allocates, and a new length starts
// from silence. Emptying costs nothing however long the ring: the slots are
// not cleared, the pushes that follow hand out silence until each slot has
// been written again.
class DelayRing {
 public:
  // Reallocates and empties the ring; the length is clamped into the new
  // capacity.
  void SetCapacity(int capacity);
  void SetLength(int length);
  void Clear();

  double Push(double sample) {
    if (mLength == 0) return sample;
    double* slot = mBuffer.Get() + mPosition;
    const double delayed = mSilent > 0 ? 0.0 : *slot;
    if (mSilent > 0) --mSilent;
    *slot = sample;
    if (++mPosition >= mLength) mPosition = 0;
    return delayed;
  }

  // n pushes at once: out[i] is what Push(in[i]) would return. out may be
  // in itself.
  void PushBlock(const double* in, double* out, int n);
  // n pushes whose delayed samples are not wanted.
  void Write(const double* in, int n);

  // Trades rings with other, contents, lengths and all, without allocating
  // or freeing.
  void Swap(DelayRing& other);

  int GetCapacity() const { return mBuffer.GetSize(); }
  int GetLength() const { return mLength; }

 private:
  WDL_TypedBuf<double> mBuffer{4096};
  int mLength = 0;
  int mPosition = 0;
  // Pushes still to come since the ring was emptied: the slots they read
  // have not been written since, and count as silence.
  int mSilent = 0;
};
