#pragma once

#include <cstdint>

#include "framework/containers/WDL_TypedBuf.h"
#include "plugin/engine/ChannelProcessor.h"
#include "plugin/engine/FactorRamp.h"

// Fades the filter bank's output to silence and back, at the processing
// rate, for a switch of path (another factor, or to or from "Zero
// Latency") that leaves nothing of the old path to fade from once it is
// made. Faded here, before the down-converters, their delay lines hold
// the fade and then silence rather than the old path at full level, which
// they would otherwise let out after the switch. The path that follows
// starts from rest on an input that rises from silence over the same time
// (a copy: the input may be the host's own buffers, and the up-converters'
// are left as they are), so it starts without a click after its own
// latency.
class SwitchFader : public ChannelProcessor {
 public:
  explicit SwitchFader(ChannelProcessor& inner) : mInner(inner) {}

  // The most frames one call takes (allocates), and the fade's length in
  // frames at the processing rate; nothing fades.
  void SetMaxFrames(int frames);
  void Restart(int frames);
  void FadeOut();
  // Back to full at once (the path that follows starts from silence), or
  // along the fade (a switch given up).
  void Open() { mRamp.Jump(1.0); }
  // The input rises from silence (the switch is made).
  void FadeInInput();
  void FadeIn() { mRamp.MoveTo(1.0); }
  // Whether the bank's output needs this processor at all.
  bool IsActive() const { return mRamp.IsMoving() || mRamp.Target() != 1.0 || mInputRamp.IsMoving(); }
  // Faded out and silent for `tail` frames since (what the converters
  // after the bank still hold).
  bool IsSilentFor(int64_t tail) const { return IsFadedOut() && mSilentFrames >= tail; }
  bool IsFadedOut() const { return mRamp.Target() == 0.0 && !mRamp.IsMoving(); }

  void ProcessChannels(double** in, double** out, int n, int nIn, int nOut) override;

 private:
  ChannelProcessor& mInner;
  FactorRamp mRamp;
  FactorRamp mInputRamp;
  WDL_TypedBuf<double> mInput[2];
  int64_t mSilentFrames = 0;
  static constexpr int kChunk = 256;
  double mFactors[kChunk] = {};
};
