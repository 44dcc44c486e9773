#pragma once

#include <cstdint>

#include "framework/containers/WDL_TypedBuf.h"

// The most recent input the engine was given, both channels at the host
// rate, so that a new path (another factor, to or from "Zero Latency", or
// FIR engines of another length) can be run on what it missed before it
// is heard. The audio thread writes every block; the builder copies pieces
// of it under the plug mutex. The band listen keeps one of its own at the
// processing rate.
// Written without allocating: the capacity is set at set-up.
class InputHistory {
 public:
  // Allocates and empties.
  void SetCapacity(int frames);
  int GetCapacity() const { return mBuffer[0].GetSize(); }
  // Forgets everything: the time starts at 0 again and the epoch moves on,
  // so a copy begun before cannot be taken for one of the new stream.
  void Clear();

  // n frames at the present; in1 may be in0 (a mono bus).
  void Write(const double* in0, const double* in1, int n);

  // Frames written since the last Clear, and the oldest of them still held.
  int64_t GetTime() const { return mTime; }
  int64_t OldestHeld() const { return mTime > GetCapacity() ? mTime - GetCapacity() : 0; }
  uint64_t GetEpoch() const { return mEpoch; }
  // Copies frames [from, from + n) into out0 and out1; false (nothing
  // copied) unless they are all still held.
  bool Copy(int64_t from, int n, double* out0, double* out1) const;

 private:
  WDL_TypedBuf<double> mBuffer[2];
  int64_t mTime = 0;
  uint64_t mEpoch = 0;
};
