#pragma once

#include <cstdint>

#include "framework/containers/WDL_TypedBuf.h"

// The most recent input the engine was given, both channels at the host
// rate. It is the input's one delay: whatever hears the input as late as
// the output (the dry signal, the band listen, the loudness match, the
// input meters, the pre-filter analyser) reads it at the latency it needs
// (Read), so a new latency moves where they read and empties nothing; and
// a new path (another factor, to or from "Zero Latency", or FIR engines of
// another length) is run on what it missed before it is heard (Copy). The
// audio thread writes every block; the builder copies pieces of it under
// the plug mutex.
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
  // Frames [from, from + n) into out0 and out1 whatever is held: a frame
  // before the first one written (or no longer held) reads as silence.
  void Read(int64_t from, int n, double* out0, double* out1) const;
  // Frames [offset, offset + k) of the n-frame block written last, as heard
  // `latency` frames late by what hears the input beside the output; the
  // right channel is silence on a mono bus (whose history holds its one
  // channel twice).
  void ReadHeard(int latency, int n, int offset, int k, int numInputs, double* out0, double* out1) const;

 private:
  WDL_TypedBuf<double> mBuffer[2];
  int64_t mTime = 0;
  uint64_t mEpoch = 0;
};
