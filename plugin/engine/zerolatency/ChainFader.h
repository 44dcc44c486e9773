#pragma once

#include "plugin/engine/FactorRamp.h"

// The weights with which the zero-latency path mixes the chains it runs:
// the main chain (every active band), the solo chain (the soloed bands
// alone) and two outgoing chains (copies of what was heard before a change,
// played on until the fade is over; the second takes a change that comes
// while the first still fades out). One chain is heard at a time; a
// change of chain moves all weight to the new one along a raised cosine,
// from whatever mix is heard when it starts, so a second change during a
// fade turns smoothly too. Once a move is over the chain it moved to is
// copied through untouched, bit for bit.
//
// What is heard (HeardStage) is mixed alike: the filtered, the dry and the
// listened signal with one fader, the dry input read at an old and a new
// latency with another.
class ChainFader {
 public:
  enum ESource { kMain = 0, kSolo = 1, kOutgoing = 2, kOutgoingLater = 3, kNumSources = 4 };

  // The fade's length in samples at the rate the chains run.
  void SetLength(int samples) { mRamp.SetLength(samples); }
  // All weight on source at once, nothing moving.
  void Reset(int source);
  // The weight from has now passes to another (an outgoing copy takes the
  // place of the chain it copied), also during a move: the weights heard
  // at the last sample then become the start of the move that MoveTo,
  // called next, begins.
  void Hand(int from, int to);
  // From the next sample on, all weight moves to source, also to the
  // target a Hand during a move left part of the mix with; the target's
  // weight taken through shape (a fade heard under a turning output gain).
  void MoveTo(int source, const FadeShape& shape = FadeShape());

  bool IsMoving() const { return mRamp.IsMoving(); }
  // The source that is heard, or will be once the move is over.
  int Target() const { return mTarget; }
  // Whether the source's output goes into the next block's mix.
  bool Uses(int source) const { return mTarget == source || mStart[source] != 0.0; }
  // The source's weight at the last sample mixed.
  double Weight(int source) const;

  // Mixes n frames of the sources' two channels into out0 and out1, which
  // may be any of the sources' own buffers (each frame is read before it is
  // written); a source not used may be null.
  // work holds n doubles for the move's weights.
  void Mix(double* const source[kNumSources][2], double* out0, double* out1, double* work, int n);
  // As Mix, for sources heard at gains of their own applied after the mix
  // (gains[k] per frame, null for unity): each source is weighted by its
  // weight times its gain over the sum of those, which goes into `gain`,
  // so that the mix times it is the crossfade of the gained sources. Two
  // gains moving alike would otherwise multiply into more than either end.
  // Where no source sounds (every weighted gain 0) the weights alone mix.
  void MixGained(double* const source[kNumSources][2], const double* const gains[kNumSources], double* out0,
                 double* out1, double* gain, double* work, int n);

 private:
  // The weights when the move began; when none moves, the weights.
  double mStart[kNumSources] = {1.0, 0.0, 0.0, 0.0};
  int mTarget = kMain;
  // The target's share of the move, 0 to 1.
  FactorRamp mRamp;
};
