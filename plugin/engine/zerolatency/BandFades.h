#pragma once

#include "framework/containers/WDL_TypedBuf.h"
#include "plugin/engine/bands/BandCascade.h"
#include "plugin/engine/bands/BandFilter.h"
#include "plugin/engine/output/FadeCue.h"
#include "plugin/engine/zerolatency/ChainFader.h"
#include "plugin/engine/zerolatency/RunningChain.h"
#include "plugin/engine/zerolatency/StepPace.h"

// Steps of single bands of the heard "Zero Latency" chain, each faded where
// the band stands: a band that takes a small move (its state kept) goes on
// beside a copy of itself as it was heard, both run on the band's input,
// and its output moves from the copy's to its own with a ChainFader's
// weights (the band's objects in place of ChainFader::kMain, its copies in
// place of kOutgoing and kOutgoingLater), over the band's own StepPace; the
// bands after it hear the mix. So a lane costs what its band costs, not
// another run of the chain. Copies are kept for a few bands at once; the
// chain's step (ZeroLatencyChange) covers a change of more.
class BandFades {
 public:
  // Band copies that can fade at once: a lane's point and the one before it
  // on each of three bands.
  static constexpr int kCopies = 6;

  BandFades();
  BandFades(const BandFades&) = delete;
  BandFades& operator=(const BandFades&) = delete;

  // Work buffers for blocks of up to `frames`. Allocates.
  void SetMaxFrames(int frames);
  void SetFadeLength(int frames) { mFadeFrames = frames; }
  // Nothing fades, and every band's next step fades whole.
  void Reset();
  // Once a block of n frames, before anything else: time passes.
  void Elapse(int n);

  bool IsMoving() const { return mChain >= 0; }
  // How long the fade of the band's next step would last.
  int UpcomingFade(int band) const { return mFades[band].pace.Upcoming(mFadeFrames); }
  // Whether the chain `chain` (ChainFader::kMain or kSolo) can step the
  // bands `moves` marks now: no other chain's bands fade, and a copy is
  // free for each band that needs one.
  bool CanStep(int chain, const bool* moves);
  // Before the band's objects in `x` (the chain `chain`) take a small
  // move: a copy of them as they are heard takes its share of the band's
  // output. Then Fade, once they have taken it.
  void Keep(int chain, const RunningChain& x, int band);
  // From the next frame on, the band's output moves to its objects' from
  // wherever its mix stands, its weights shaped by cue (FadeCue; null:
  // plain).
  void Fade(int band, FadeCue* cue);

  // n frames of left and right through the chain `chain`, x, in place, with
  // the band fades that play in it: bit for bit BandCascade::RunChain where
  // none does. scratch holds n doubles.
  void RunChain(int chain, RunningChain& x, BandCascade& cascade, double* left, double* right, double* scratch, int n);

 private:
  struct BandFade {
    ChainFader fader;
    int copies[2] = {-1, -1};  // of its kOutgoing and kOutgoingLater
    StepPace pace;
  };

  // Whether copy k is heard in its band's mix.
  bool InUse(int copy) const;
  int FreeCopy() const;
  // The band's entry run on its copies and its objects, then mixed.
  void RunFaded(const BandChain::Entry& entry, RunningChain& x, BandCascade& cascade, double* first,
                double* second, double* scratch, int n);

  BandFilter mFirst[kCopies];
  BandFilter mSecond[kCopies];
  int mOwner[kCopies];  // band * 2 + (source - kOutgoing), or -1
  BandFade mFades[kNumBands];
  int mChain = -1;  // the chain whose bands fade, -1 when none does
  int mFadeFrames = 480;
  WDL_TypedBuf<double> mWork[2][2];
  WDL_TypedBuf<double> mWeights;
};
