#include "plugin/engine/zerolatency/ZeroLatencyChange.h"

#include <algorithm>
#include <cmath>

#include "plugin/engine/bands/BandCopy.h"
#include "plugin/engine/bands/BandProcessing.h"
#include "plugin/engine/bands/BandStructure.h"
#include "plugin/engine/zerolatency/PrimeBudget.h"

namespace {

// What a band of the heard chain needs before it is heard at the settings.
enum ENeed {
  kNeedNothing = 0,
  // Moved too far for its state, which is otherwise its own: until primed
  // it may go on at the design it runs.
  kNeedFarMove = 1,
  // Its state belongs to no filter it will run (started anew, another
  // structure, other bands before it, or none of its own): it cannot be
  // heard until primed.
  kNeedState = 2
};

// Whether every object of the band that `now` runs ran in `before` in the
// same pass, behind the same bands: it then hears what it heard (an object
// that stops running leaves the others as they were).
bool SamePlace(const BandChain& before, const BandChain& now, int band) {
  for (int object = 0; object < 2; ++object) {
    if (now.PassOf(band, object) != 0 && !now.HearsAsIn(before, band, object)) return false;
  }
  return true;
}

bool Runs(const BandChain& chain, int band) { return chain.PassOf(band, 0) != 0 || chain.PassOf(band, 1) != 0; }

// Runs for every band at once: a band runs where it has an entry.
void FindRunning(const BandChain& chain, bool* runs) {
  std::fill(runs, runs + kNumBands, false);
  for (int i = 0; i < chain.EntryCount(); ++i) runs[chain.EntryAt(i).band] = true;
}

}  // namespace

void ZeroLatencyChange::SetMaxFrames(int frames) {
  for (WDL_TypedBuf<double>& buf : mWork) buf.Resize(std::max(frames, 1), false);
  mBandFades.SetMaxFrames(frames);
}

bool ZeroLatencyChange::IsFar(int band, const BandChain& chain, const BandPoles& from, const WantedBands& settings,
                              int fadeFrames) {
  return mKeepOrPrime.IsFar(band, chain, from, settings.poles, fadeFrames);
}

void ZeroLatencyChange::Reset() {
  mFader.Reset(ChainFader::kMain);
  mPrimer.Stop();
  for (RunningChain& copy : mOutgoing) copy.Reset();
  mPending = false;
  mSwitchHeld = 0;
  mPace.Reset();
  mBandFades.Reset();
}

BandPrimer::Pace ZeroLatencyChange::PaceFor(int n, double rate) const {
  return {PrimeBudget::BlockNs(n, rate), n, static_cast<int64_t>(std::ceil(kMostPrimeMs * 0.001 * rate)),
          static_cast<int64_t>(std::ceil(kLongestMemorySeconds * rate)),
          static_cast<int64_t>(std::ceil(kLandWithinMs * 0.001 * rate))};
}

void ZeroLatencyChange::TakeAsTheyStand(RunningChain* chains, const WantedBands& wanted, bool keepStates) {
  for (int c : {ChainFader::kMain, ChainFader::kSolo}) {
    RunningChain& x = chains[c];
    const BandChain& w = wanted.chains[c];
    // The solo objects ran only while the solo chain was mixed in.
    const bool ran = c == ChainFader::kMain || mFader.Uses(ChainFader::kSolo);
    for (int b = 0; b < kNumBands; ++b) {
      x.own[b] = Runs(w, b);
      if (!x.own[b]) continue;
      const BandFilter& design = wanted.designs[b];
      bool rest = !keepStates || !ran || StructureOf(x.first[b]) != StructureOf(design);
      for (int object = 0; object < 2 && !rest; ++object) {
        rest = w.PassOf(b, object) != 0 && x.chain.PassOf(b, object) == 0;
      }
      // A band moved far would ring on its state: from rest, as after a
      // reset.
      rest = rest || (!SameDesign(x.first[b], design) && IsFar(b, w, x.PolesOf(b), wanted, 0));
      if (rest) {
        ResetBand(x.first[b]);
        ResetBand(x.second[b]);
      }
      if (!SameDesign(x.first[b], design)) x.Redesign(b, design, wanted.poles[b]);
    }
    x.chain = w;
  }
  mFader.Reset(wanted.heard);
  mPrimer.Stop();
  mPending = false;
  mSwitchHeld = 0;
  // The first step fades whole.
  mPace.Reset();
  mBandFades.Reset();
}

void ZeroLatencyChange::TakeWanted(RunningChain& x, const BandChain& w, const WantedBands& settings) {
  const bool sameChain = x.chain == w;
  bool wanted[kNumBands], running[kNumBands];
  FindRunning(w, wanted);
  FindRunning(x.chain, running);
  for (int b = 0; b < kNumBands; ++b) {
    if (!wanted[b]) {
      x.own[b] = false;
      continue;
    }
    const BandFilter& design = settings.designs[b];
    const bool samePlace = running[b] && (sameChain || SamePlace(x.chain, w, b));
    const bool sameDesign = SameDesign(x.first[b], design);
    if (samePlace && sameDesign) continue;
    bool keeps = samePlace && StructureOf(x.first[b]) == StructureOf(design);
    keeps = keeps && (sameDesign || !IsFar(b, w, x.PolesOf(b), settings, mFadeFrames));
    if (!keeps) {
      // Nobody hears it: it starts from rest (a state of another filter
      // could run away) and is primed before it is heard.
      ResetBand(x.first[b]);
      ResetBand(x.second[b]);
      x.own[b] = false;
    }
    if (!sameDesign) x.Redesign(b, design, settings.poles[b]);
  }
  x.chain = w;
}

bool ZeroLatencyChange::FindNeeds(RunningChain& x, const BandChain& w, const WantedBands& settings, int* needs,
                                  bool* small) {
  const bool sameChain = x.chain == w;
  bool wanted[kNumBands], running[kNumBands];
  FindRunning(w, wanted);
  FindRunning(x.chain, running);
  bool any = !sameChain;
  // Whether the step fades the band alone or the chain is known only once
  // every band is looked at: a move is judged by the shorter of the two
  // fades, so one kept is never heard through a shorter fade than judged.
  const int chainFade = mPace.Upcoming(mFadeFrames);
  bool far[kNumBands];
  const BandPoles* from[kNumBands] = {};
  int fades[kNumBands] = {};
  for (int b = 0; b < kNumBands; ++b) {
    needs[b] = kNeedNothing;
    small[b] = false;
    if (!wanted[b]) continue;
    const BandFilter& design = settings.designs[b];
    if (!x.own[b] || !running[b] || !(sameChain || SamePlace(x.chain, w, b)) ||
        StructureOf(x.first[b]) != StructureOf(design)) {
      needs[b] = kNeedState;
    } else if (!SameDesign(x.first[b], design)) {
      from[b] = &x.PolesOf(b);
      fades[b] = std::min(mBandFades.UpcomingFade(b), chainFade);
    }
  }
  // The moves of one change ring together.
  mKeepOrPrime.FindFar(w, from, settings.poles, fades, far);
  for (int b = 0; b < kNumBands; ++b) {
    if (from[b]) {
      small[b] = !far[b];
      if (far[b]) needs[b] = kNeedFarMove;
    }
    any = any || needs[b] != kNeedNothing;
  }
  // A band that hears one that changes hears a step in its input when that
  // one lands, and rings from it as a band held at the settings would not:
  // it is brought up to the present with it.
  for (int i = 0; i < w.EntryCount(); ++i) {
    const int b = w.EntryAt(i).band;
    for (int j = 0; j < i && needs[b] == kNeedNothing; ++j) {
      const int u = w.EntryAt(j).band;
      if (needs[u] == kNeedNothing) continue;
      for (int object = 0; object < 2; ++object) {
        if (w.PassOf(b, object) != 0 && w.HearsBand(b, object, u)) needs[b] = kNeedFarMove;
      }
    }
  }
  return any;
}

void ZeroLatencyChange::KeepAsItWas(const RunningChain& x, int source) {
  if (!mFader.Uses(source)) return;
  constexpr int kFirst = ChainFader::kOutgoing, kLater = ChainFader::kOutgoingLater;
  int slot = !mFader.Uses(kFirst) ? kFirst : !mFader.Uses(kLater) ? kLater : -1;
  if (slot < 0) {
    // Steps closer together than the fades before them (a host's blocks
    // grew shorter): the copy heard least hands its share to the other, a
    // step between two recent points, small.
    slot = mFader.Weight(kFirst) <= mFader.Weight(kLater) ? kFirst : kLater;
    mFader.Hand(slot, slot == kFirst ? kLater : kFirst);
  }
  mOutgoing[slot - kFirst].CopyFrom(x);
  mFader.Hand(source, slot);
}

void ZeroLatencyChange::FadeTo(int source) {
  const int length = mPace.Step(mFadeFrames);
  mFader.SetLength(length);
  mFader.MoveTo(source, FadeCue::Begin(mCue, 0, length));
}

bool ZeroLatencyChange::MoveInPlace(RunningChain& x, int source, const WantedBands& settings, const bool* moves) {
  int count = 0;
  for (int b = 0; b < kNumBands; ++b) count += moves[b] ? 1 : 0;
  if (count == 0) return true;
  // A turn of the output stages heard with the step is mixed with one
  // crossfade (FadeShape): bands faded apart, each in turn, are not one.
  const bool shaped = mCue && !mCue->Next().IsPlain();
  if (!(shaped && count > 1) && mBandFades.CanStep(source, moves)) {
    for (int b = 0; b < kNumBands; ++b) {
      if (!moves[b]) continue;
      mBandFades.Keep(source, x, b);
      x.Retune(b, settings.designs[b], settings.poles[b]);
      mBandFades.Fade(b, mCue);
    }
    return true;
  }
  // A copy of the chain would not hold the bands' fades under way.
  if (mBandFades.IsMoving()) return false;
  KeepAsItWas(x, source);
  for (int b = 0; b < kNumBands; ++b) {
    if (moves[b]) x.Retune(b, settings.designs[b], settings.poles[b]);
  }
  FadeTo(source);
  return true;
}

void ZeroLatencyChange::Land(RunningChain& x, int source, const BandChain& w, const WantedBands& settings) {
  // The chain heard as it was fades out from a copy; a chain that was not
  // heard (the other one was) has nothing to copy.
  KeepAsItWas(x, source);
  const BandChain before = x.chain;
  x.chain = w;
  mPrimer.Hand(w, x.first, x.second);
  bool far[kNumBands];
  const BandPoles* from[kNumBands] = {};
  int fades[kNumBands] = {};
  for (int b = 0; b < kNumBands; ++b) {
    if (!Runs(w, b)) {
      x.own[b] = false;
      continue;
    }
    if (mPrimer.Primes(b)) {
      x.own[b] = true;
      x.NotePoles(b, mPrimer.GetPoles(b));
      continue;
    }
    // A band the priming did not need: it hears what it heard, and takes
    // the settings if they are a small move from what it runs (a far move
    // that came while the priming ran is primed next, from here).
    const BandFilter& design = settings.designs[b];
    if (!SameDesign(x.first[b], design) && StructureOf(x.first[b]) == StructureOf(design)) {
      from[b] = &x.PolesOf(b);
      fades[b] = mPace.Upcoming(mFadeFrames);
    }
    x.own[b] = x.own[b] && Runs(before, b) && SamePlace(before, w, b);
  }
  mKeepOrPrime.FindFar(w, from, settings.poles, fades, far);
  for (int b = 0; b < kNumBands; ++b) {
    if (from[b] && !far[b]) x.Redesign(b, settings.designs[b], settings.poles[b]);
  }
  mPrimer.Stop();
  FadeTo(source);
}

void ZeroLatencyChange::Follow(RunningChain* chains, const WantedBands& wanted, const InputHistory& record,
                               int64_t recordFrom, BandCascade& cascade, int n, double rate, bool switchAsked) {
  // A chain nobody hears takes the settings at once; the solo objects,
  // which do not run meanwhile, hold nothing of their own.
  for (int c : {ChainFader::kMain, ChainFader::kSolo}) {
    if (mFader.Uses(c)) continue;
    TakeWanted(chains[c], wanted.chains[c], wanted);
    if (c == ChainFader::kSolo) std::fill(std::begin(chains[c].own), std::end(chains[c].own), false);
  }
  // Hold: while a switch of path is built, the chain heard plays on as it
  // is, and the switch's crossfade goes from it to the new path at the
  // settings as they stand then, one change heard as one (a state restored
  // with another mode or factor; a lane automated meanwhile goes on in the
  // new path once the switch begins).
  if (switchAsked && mSwitchHeld < kMostSwitchHoldSeconds * rate) {
    mSwitchHeld += n;
    return;
  }
  if (!switchAsked) mSwitchHeld = 0;
  if (!mPending && !mPrimer.IsActive()) return;

  const int heard = wanted.heard;
  RunningChain& h = chains[heard];
  const BandChain& w = wanted.chains[heard];
  int needs[kNumBands];
  bool small[kNumBands];
  const bool landing = FindNeeds(h, w, wanted, needs, small) || heard != mFader.Target();
  if (!landing) {
    mPrimer.Stop();
  } else {
    // Prime: a priming begun for another chain, or that leaves out a band
    // that cannot be heard without it, begins over; one that can only be
    // late (a far move since) goes on, and is landed from.
    bool covered = mPrimer.IsActive() && mPrimed == heard &&
                   mPrimer.GetChain() == w.Prefix(mPrimer.GetChain().EntryCount());
    for (int b = 0; b < kNumBands && covered; ++b) covered = needs[b] != kNeedState || mPrimer.Primes(b);
    const BandPrimer::Pace pace = PaceFor(n, rate);
    if (covered) {
      // The copies land through a fade of the chain, as long as it gets.
      mPrimer.FollowDesigns(wanted.designs, wanted.poles, mKeepOrPrime, mFadeFrames);
    } else {
      bool primes[kNumBands];
      for (int b = 0; b < kNumBands; ++b) primes[b] = needs[b] != kNeedNothing;
      mPrimed = heard;
      mPrimer.Begin(w, wanted.designs, wanted.poles, primes, record, recordFrom, pace, cascade);
    }
    // This block's share of the work.
    const bool primed = !mPrimer.IsActive() || mPrimer.Run(record, pace, cascade, mWork[0].Get(), mWork[1].Get(),
                                                           mWork[2].Get(), mWork[0].GetSize());
    // Fade: once primed, the copies have forgotten their start, and the
    // bands' own fades are over (the chain's copy would not hold them).
    if (primed && (!mPrimer.IsActive() || mPrimer.IsSettled()) && !mBandFades.IsMoving()) {
      Land(h, heard, w, wanted);
      mPending = true;  // what came late is followed from here next block
      return;
    }
  }
  // Small moves are taken at once, unless a priming is under way: the
  // rest of a change comes with what it brings, one change heard as one
  // (part of one can be louder than it before and after). Nothing landing,
  // the chain heard is the fader's target.
  const bool waits = !landing && !MoveInPlace(h, heard, wanted, small);
  mPending = landing || waits;
}
