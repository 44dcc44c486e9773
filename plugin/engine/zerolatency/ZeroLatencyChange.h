#pragma once

#include <algorithm>
#include <cstdint>

#include "framework/containers/WDL_TypedBuf.h"
#include "plugin/engine/InputHistory.h"
#include "plugin/engine/bands/BandCascade.h"
#include "plugin/engine/bands/BandChain.h"
#include "plugin/engine/bands/BandPoles.h"
#include "plugin/engine/output/FadeCue.h"
#include "plugin/engine/zerolatency/BandFades.h"
#include "plugin/engine/zerolatency/BandPrimer.h"
#include "plugin/engine/zerolatency/ChainFader.h"
#include "plugin/engine/zerolatency/KeepOrPrime.h"
#include "plugin/engine/zerolatency/RunningChain.h"
#include "plugin/engine/zerolatency/StepPace.h"

// What the settings ask the "Zero Latency" bands for at a block: each
// band's design at the rate they run (and its poles), the main chain
// (every active band) and the solo chain (the soloed bands, while any
// is), and which of the two is heard.
struct WantedBands {
  const BandFilter* designs = nullptr;
  const BandPoles* poles = nullptr;
  BandChain chains[2];  // ChainFader::kMain, ChainFader::kSolo
  int heard = ChainFader::kMain;
};

// How the "Zero Latency" output moves from what the bands run to what the
// settings ask for, once a block: hold, prime, fade.
//
// What is heard is always a chain whose bands hold their own state (a
// RunningChain's `own`), so it never rings from a state of another filter,
// and every change of it is a step, faded over 10 ms, or over the time
// between steps where that is shorter (StepPace): a host automating a lane
// every block moves the output to each point within that block.
// - a small move (one KeepOrPrime lets keep its state: a lane's point) is
//   taken by the heard chain at once, its state kept, and faded where the
//   band stands (BandFades): a copy of the band as it was heard plays on beside
//   it, the bands after it hearing the mix. A change that moves more bands
//   than copies are kept for fades as a chain: a copy of the chain as it is
//   heard plays on while the changed chain fades in from wherever the mix
//   stands (once the bands' own fades are over: the copy would not hold
//   them);
// - anything else (a band moved far, of another structure, switched on or
//   off, soloed, on another channel, or hearing other bands before it) is
//   held back: the heard chain plays on as it is while the bands that need
//   a state of their own are primed (BandPrimer) over the recorded input,
//   a share of each block's time, or by the builder's thread where one
//   block's share cannot bring them up to the present (BandPrimingJob),
//   with the render call's own copies beside it from a later start that
//   land by a deadline in audio (kLandWithinMs) if the builder is late,
//   then lands, once the bands' fades are over: the chain takes the primed
//   state and the settings, faded as a chain (or the other chain is faded
//   to). A far move that comes while a priming runs is primed after it,
//   from there;
// - a chain nobody hears takes the settings at once, and holds its own
//   state only where the move let it keep it.
// While a switch of path is asked for (another factor, a FIR mode) the
// heard chain is held as it is, for the switch's crossfade to go from: the
// bands of the new path follow the settings from the switch's start.
class ZeroLatencyChange {
 public:
  // The longest a priming may take before it is handed: it starts no
  // further back than the pace catches up from in this time.
  static constexpr double kMostPrimeMs = 100.0;
  // The latest a priming asked of the builder lands after it was asked,
  // brought or not (BandPrimer): a far move is heard within 100 ms of
  // audio even when the builder gets no processor, the fade and, at 2x
  // and 4x, the down-converter's 32 ms included.
  static constexpr double kLandWithinMs = 30.0;
  // The longest a band's memory of its start from rest is waited for
  // before it is heard: steep cuts far down at 4x remember for seconds.
  static constexpr double kLongestMemorySeconds = 1.0;
  // A change held for a switch of path that has not come by this long (the
  // slowest builds take a fraction of it) is left to the bands.
  static constexpr double kMostSwitchHoldSeconds = 2.0;

  // Work buffers for blocks of up to `frames`. Allocates.
  void SetMaxFrames(int frames);
  // The longest fade, in frames.
  int GetFadeLength() const { return mFadeFrames; }
  void SetFadeLength(int frames) {
    mFadeFrames = std::max(frames, 1);
    mBandFades.SetFadeLength(mFadeFrames);
  }
  // Nothing fades, is primed or held: the main chain is heard.
  void Reset();

  // The chains take the settings as they stand and are heard so at once:
  // nothing fades or is primed. With keepStates the bands that stay go on
  // with their state (a band moved far, or of another structure, starts
  // from rest); without, every band starts from rest.
  void TakeAsTheyStand(RunningChain* chains, const WantedBands& wanted, bool keepStates);
  // Once a block of n frames, before anything else: time passes.
  void Elapse(int n) {
    mPace.Elapse(n);
    mBandFades.Elapse(n);
  }
  // Then, unless nothing is under way, at `rate`, before the chains run
  // the block: see above. record holds what the bands heard, since
  // recordFrom.
  void Follow(RunningChain* chains, const WantedBands& wanted, const InputHistory& record, int64_t recordFrom,
              BandCascade& cascade, int n, double rate, bool switchAsked);

  // Whether more is to come without a new setting: a priming, a move held
  // back, a fade.
  bool IsUnderWay() const { return mPending || mPrimer.IsActive() || mFader.IsMoving() || mBandFades.IsMoving(); }
  // A change is held back or primed, not yet faded to.
  bool HoldsChange() const { return mPending || mPrimer.IsActive(); }
  // A change is being primed (one that landed asks the bands to look again
  // at the next block, and is no longer held).
  bool PrimesChange() const { return mPrimer.IsActive(); }
  // Where a step's fade takes its weights' shape and says where it began
  // (null: plain weights).
  void SetCue(FadeCue* cue) { mCue = cue; }
  // From the next block on a setting is to be followed.
  void NoteChange() { mPending = true; }

  const ChainFader& GetFader() const { return mFader; }
  ChainFader& GetFader() { return mFader; }
  // The copies of the chain as it was heard before a step, while they
  // fade out (ChainFader::kOutgoing and kOutgoingLater).
  RunningChain& GetOutgoing(int slot) { return mOutgoing[slot]; }
  const BandPrimer& GetPrimer() const { return mPrimer; }
  BandPrimer& GetPrimer() { return mPrimer; }
  const BandFades& GetBandFades() const { return mBandFades; }
  // Which moves keep their state (Design notes the rings of steep bands'
  // moves ahead).
  KeepOrPrime& GetKeepOrPrime() { return mKeepOrPrime; }
  // n frames of left and right through the chain c (ChainFader::kMain or
  // kSolo), in place, with its bands' fades.
  void RunChain(int c, RunningChain& chain, BandCascade& cascade, double* left, double* right, double* scratch,
                int n) {
    mBandFades.RunChain(c, chain, cascade, left, right, scratch, n);
  }

 private:
  // A chain nobody hears takes the settings.
  void TakeWanted(RunningChain& chain, const BandChain& wanted, const WantedBands& settings);
  // What the heard chain needs before it is heard at the settings, band
  // by band (see ENeed in the .cpp), and which bands take a small move;
  // true when anything is still to land (the chain's selection, such a
  // band).
  bool FindNeeds(RunningChain& chain, const BandChain& wanted, const WantedBands& settings, int* needs,
                 bool* small);
  // Whether band b of the chain `chain`, running the design whose poles
  // are `from`, may not keep its state for the design the settings ask for,
  // heard through a fade of fadeFrames (0: none).
  bool IsFar(int band, const BandChain& chain, const BandPoles& from, const WantedBands& settings, int fadeFrames);
  // The chain heard, `source`, takes the small moves `moves` marks, as one
  // step; false when they wait for the bands' fades under way.
  bool MoveInPlace(RunningChain& chain, int source, const WantedBands& settings, const bool* moves);
  // The heard chain takes what the priming brought and the settings, and
  // is faded to.
  void Land(RunningChain& chain, int source, const BandChain& wanted, const WantedBands& settings);
  // Before a step: a copy of the chain as it is heard now takes its share.
  void KeepAsItWas(const RunningChain& chain, int source);
  // After it: the fade to the chain, from where the mix stands.
  void FadeTo(int source);
  BandPrimer::Pace PaceFor(int n, double rate) const;

  ChainFader mFader;
  RunningChain mOutgoing[2];  // the fader's kOutgoing and kOutgoingLater
  int mFadeFrames = 480;
  StepPace mPace;  // of the chain's steps
  BandFades mBandFades;
  KeepOrPrime mKeepOrPrime;
  BandPrimer mPrimer;
  int mPrimed = ChainFader::kMain;  // the chain the primer brings a state to
  WDL_TypedBuf<double> mWork[3];    // the primer's two channels and scratch
  bool mPending = false;            // a setting not yet followed
  FadeCue* mCue = nullptr;
  int64_t mSwitchHeld = 0;          // frames held for a switch of path
};
