#pragma once

#include "plugin/engine/output/FadeShape.h"

// Where a fade of the filter paths meets a turn of the output stages made
// with it, one block at a time, on the audio thread.
//
// Before the paths run a block, the output stages say at what level the
// filtered output is heard through a fade begun in it, from and to (Offer;
// FadeShape). A fader that begins one there
// takes its weights' shape from here and says where it began and for how
// long (Begin), so that the output stages can start their turn when that
// fade reaches the output: the bands' fades (the "Zero Latency" chains'
// steps, a FIR response's) run at the processing rate before the
// down-converter and are heard its delay later; a switch of path fades
// after the converters, at once. Only the first fade begun in a block is
// shaped; any other takes the plain weights.
class FadeCue {
 public:
  // From here on, a block at `factor` times the host rate whose fades
  // reach the output `delay` host frames after they begin there (the
  // down-converter's delay; 0 at 1x), heard under `shape`.
  void Offer(const FadeShape& shape, int factor, double delay) {
    mShape = shape;
    mFactor = factor > 1 ? factor : 1;
    mDelay = delay;
    mSliceStart = 0;
    mBegun = false;
  }
  // The bands run the block from this frame (at the processing rate) on.
  void SetSliceStart(int frame) { mSliceStart = frame; }

  // A fade before the down-converter begins `offset` frames into the
  // slice, lasting `length` frames, both at the processing rate; the
  // first of the block takes the shape offered.
  FadeShape Begin(int offset, int length) {
    // The fade's first weight is one of its own frames into it, the output
    // stages' one host frame into theirs: theirs begins the difference
    // later.
    return Note(static_cast<double>(mSliceStart + offset) / mFactor + mDelay + 1.0 - 1.0 / mFactor,
                static_cast<double>(length) / mFactor);
  }
  // The same for a fader that may have no cue (run outside the engine's
  // blocks): plain weights then.
  static FadeShape Begin(FadeCue* cue, int offset, int length) {
    return cue ? cue->Begin(offset, length) : FadeShape();
  }
  // A fade after the converters (a switch of path) begins `offset` host
  // frames into the block, lasting `length`.
  FadeShape BeginAfterConverters(int offset, int length) { return Note(offset, length); }

  bool HasBegun() const { return mBegun; }
  // The shape the next fade begun in the block takes.
  FadeShape Next() const { return mBegun ? FadeShape() : mShape; }
  // Where a turn heard with the first fade begun begins, in host frames
  // from the block's start (a fraction where the fade ran faster), and the
  // fade's length there (at least 1).
  double HeardAt() const { return mHeardAt; }
  int HeardLength() const { return mHeardLength >= 1.0 ? static_cast<int>(mHeardLength + 0.5) : 1; }

 private:
  FadeShape Note(double heardAt, double length) {
    if (mBegun) return FadeShape();
    mBegun = true;
    mHeardAt = heardAt;
    mHeardLength = length;
    return mShape;
  }

  FadeShape mShape;
  int mFactor = 1;
  double mDelay = 0.0;
  int mSliceStart = 0;
  bool mBegun = false;
  double mHeardAt = 0.0;
  double mHeardLength = 1.0;
};
