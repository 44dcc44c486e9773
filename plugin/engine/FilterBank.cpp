#include "plugin/engine/FilterBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "plugin/engine/BandCopy.h"
#include "plugin/engine/BandDesign.h"
#include "simd/VectorCopy.h"

namespace {

// A change of the heard chain fades over this long: short enough to follow
// a click at once, long enough to leave no splatter above a few kHz.
constexpr double kChainFadeMs = 10.0;

// A band whose poles move by more than this share of their bandwidth
// (BandPoles::Move) takes a state of the new filter's own: up to it, a kept
// state sounds as a small move (a host automating a lane moves a few
// thousandths a block); a shelf at Q 10 whose gain moves by half a dB
// rings 2 dB above both settings on its kept state.
constexpr double kFarMove = 0.25;
// What one block may spend bringing far-moved bands up to the present:
// section steps over both channels at once (twice what a listen's priming
// takes a call: a steep cut moved to 50 Hz at 2x catches up within the
// hold), or twice the block, whichever is more, so it gains on the present.
constexpr int64_t kPrimeSteps = int64_t{1} << 16;
// The longest the chain as it was is heard on while far-moved bands are
// brought up to the present: a priming goes no further back than it can
// catch up from in that time, and changes that keep coming and restart it
// are heard, as they stand, after it.
constexpr double kMaxHoldMs = 50.0;
// A change that comes with a switch of path is heard through the switch's
// crossfade, the chain as it was playing on until then; a switch that has
// not come by this long (the slowest builds take a fraction of it) leaves
// the change to the bands.
constexpr double kMaxSwitchHoldSeconds = 2.0;

// What the chains' selection depends on, five bits a band (active, soloed,
// channel mode), so a block can tell in a few steps that nothing changed.
uint64_t SelectionKey(const ParamMirrors& m) {
  uint64_t key = 0;
  for (int b = 0; b < kNumBands; ++b) {
    const int chMode = m.bandChMode[b] >= 0 && m.bandChMode[b] <= 4 ? m.bandChMode[b] : 7;
    const uint64_t bits = static_cast<uint64_t>((m.bandActive[b] > 0) | (m.bandSolo[b] != 0) << 1 | chMode << 2);
    key |= bits << (5 * b);
  }
  return key;
}

}  // namespace

void FilterBank::Init(double hostRate, int maxHostBlock, int factor) {
  SetHostRate(hostRate);
  for (BandFilter* bank : {mFirst, mSecond, mDisplay, mFir}) {
    for (int b = 0; b < kNumBands; ++b) ResetBand(bank[b]);
  }
  ResetProcessBands();
  DesignProcessBands(-1, factor);
  DesignDisplayBands(-1, factor);
  mBuilder->Init();
  mActiveMode = 0;
  mConvolution.Init();
  SetMaxHostBlock(maxHostBlock);
}

void FilterBank::SetHostRate(double hostRate) {
  mHostRate = hostRate;
  const int frames = static_cast<int>(std::ceil(kRecordSeconds * 4.0 * hostRate));
  if (frames > mHeardInput.GetCapacity()) mHeardInput.SetCapacity(frames);
}

void FilterBank::SetMaxHostBlock(int maxHostBlock) {
  mMaxHostBlock = std::max(maxHostBlock, 1);
  // Four times the host block: the most the 4x path hands over at once.
  mSpareOutput.Resize(4 * mMaxHostBlock, false);
  mZeroLatencySliceFrames = 4 * mMaxHostBlock;
  for (WDL_TypedBuf<double>* buf :
       {&mScratch, &mSoloWork[0], &mSoloWork[1], &mOutgoingWork[0][0], &mOutgoingWork[0][1],
        &mOutgoingWork[1][0], &mOutgoingWork[1][1], &mPrimeWork[0], &mPrimeWork[1]}) {
    buf->Resize(4 * mMaxHostBlock, false);
    if (buf->Get()) std::memset(buf->Get(), 0, sizeof(double) * static_cast<size_t>(buf->GetSize()));
  }
  mSliceFrames = std::min(mSliceFrames, 4 * mMaxHostBlock);
}

void FilterBank::DesignBank(BandFilter* bank, int band, double rate, bool noCorrection, double heardRate) {
  const ParamMirrors& m = *mMirrors;
  const int first = band < 0 ? 0 : band;
  const int last = band < 0 ? kNumBands - 1 : band;
  for (int b = first; b <= last && b < kNumBands; ++b) {
    const double f = ClampBandFrequency(m.bandFreq[b], heardRate);
    DesignBand(bank[b], m.bandType[b], f, m.bandGain[b], m.bandQ[b], m.bandSlope[b], rate, noCorrection);
  }
}

void FilterBank::CopyBankDesign(const BandFilter* from, BandFilter* to, int band) {
  const int first = band < 0 ? 0 : band;
  const int last = band < 0 ? kNumBands - 1 : band;
  for (int b = first; b <= last && b < kNumBands; ++b) CopyBandDesign(from[b], to[b]);
}

bool FilterBank::SwitchAsked() const { return mMirrors->filterMode > 0 || mMirrors->Factor() != mBandFactor; }

void FilterBank::DesignProcessBands(int band, int factor) {
  mBandFactor = factor;
  // Keyed to the mode that plays: a change that also asks for a FIR mode
  // (a restore) is heard in "Zero Latency" until the switch is made.
  if (mZeroLatencyPlaying && mActiveMode <= 0) KeepHeardChain();
  mDesignedSinceBlock = true;
  const int fadeFrames = std::max(1, static_cast<int>(std::lround(kChainFadeMs * 0.001 * factor * mHostRate)));
  mFader.SetLength(fadeFrames);
  // The solo chain's objects are designed with the main ones: a band can
  // be soloed by any path (the band menu, a restore) without a redesign.
  // All four take one design: made once, since it is made under the plug
  // mutex.
  DesignBank(mFirst, band, factor * mHostRate, factor > 1, factor * mHostRate);
  for (BandFilter* bank : {mSecond, mSoloFirst, mSoloSecond}) CopyBankDesign(mFirst, bank, band);
}

void FilterBank::ResetProcessBands() {
  for (BandFilter* bank : {mFirst, mSecond, mSoloFirst, mSoloSecond, mOutgoingFirst[0], mOutgoingSecond[0],
                           mOutgoingFirst[1], mOutgoingSecond[1]}) {
    for (int b = 0; b < kNumBands; ++b) ResetBand(bank[b]);
  }
  mZeroLatencyPlaying = false;
  mKeptSlot = -1;
  StopPriming();
  mHolding = false;
  mFader.Reset(ChainFader::kMain);
}

void FilterBank::EndFades() {
  // Far-moved bands still being brought up to the present are heard as
  // they stand.
  mFader.Reset(mHolding ? mHoldTarget : mFader.Target());
  mHolding = false;
  StopPriming();
  mKeptSlot = -1;
  mCutNextChange = true;
}

void FilterBank::StartBandsFrom(const FilterBank& primed) {
  ResetProcessBands();
  for (int b = 0; b < kNumBands; ++b) {
    CopyBandFilter(primed.mFirst[b], mFirst[b]);
    CopyBandFilter(primed.mSecond[b], mSecond[b]);
    CopyBandFilter(primed.mSoloFirst[b], mSoloFirst[b]);
    CopyBandFilter(primed.mSoloSecond[b], mSoloSecond[b]);
  }
  mBandsResting = false;
}

// The first redesign after a block copies the chain that is heard, with its
// coefficients and state, before the redesign changes them, into an
// outgoing chain that is not playing. During a fade that is the second
// one; with both playing, the one heard least.
void FilterBank::KeepHeardChain() {
  // While far-moved bands are brought up to the present, the copy of the
  // chain as it was is what is heard, and stays so.
  if (mKeptSlot >= 0 || mHolding) return;
  int slot = 0;
  while (slot < kOutgoingSlots && mFader.Uses(ChainFader::kOutgoing + slot)) ++slot;
  if (slot == kOutgoingSlots) {
    // Changes that keep coming faster than the fade (a lane automated in
    // short blocks): the copy heard least passes its share to the other,
    // taken a change later, and takes the new copy. A band brought up to the
    // present needs a copy to be held on; heard as it stands it would start
    // from rest.
    static_assert(kOutgoingSlots == 2, "the other copy");
    slot = mFader.Weight(ChainFader::kOutgoing) <= mFader.Weight(ChainFader::kOutgoing + 1) ? 0 : 1;
    mFader.Hand(ChainFader::kOutgoing + slot, ChainFader::kOutgoing + 1 - slot);
    mFader.MoveTo(mFader.Target());
  }
  const bool solo = mFader.Target() == ChainFader::kSolo;
  const BandChain& chain = solo ? mSoloChain : mChain;
  const BandFilter* first = solo ? mSoloFirst : mFirst;
  const BandFilter* second = solo ? mSoloSecond : mSecond;
  for (int b = 0; b < kNumBands; ++b) {
    if (chain.PassOf(b, 0)) CopyBandFilter(first[b], mOutgoingFirst[slot][b]);
    if (chain.PassOf(b, 1)) CopyBandFilter(second[b], mOutgoingSecond[slot][b]);
  }
  mOutgoingChain[slot] = chain;
  mKeptSlot = slot;
}

void FilterBank::RestartChangedBands(const BandChain& before, const BandChain& now, BandFilter* first,
                                     BandFilter* second, BandStructure* ran, bool* structureChanged,
                                     bool* restarted) {
  for (int b = 0; b < kNumBands; ++b) {
    const BandStructure structure = StructureOf(first[b]);
    structureChanged[b] = structure != ran[b];
    ran[b] = structure;
    restarted[b] = false;
    // An object that joins the chain holds the state of whenever it last
    // ran; one whose band changed structure holds another filter's. An
    // object that keeps running with the same structure keeps its state.
    // One that joins while its sibling runs on (a band that goes from
    // "Left" or "Mid" to "All") takes the sibling's state: the two channels
    // of a stereo signal are alike, and on identical ones that is exactly
    // the state it would have had. Either way the band is restarted: it
    // waits for a state of its own from the primer if it is heard.
    for (int object = 0; object < 2; ++object) {
      if (!now.PassOf(b, object)) continue;
      if (before.PassOf(b, object) && !structureChanged[b]) continue;
      restarted[b] = true;
      BandFilter& band = object == 0 ? first[b] : second[b];
      const BandFilter& sibling = object == 0 ? second[b] : first[b];
      if (!structureChanged[b] && before.PassOf(b, 1 - object) && now.PassOf(b, 1 - object)) {
        CopyBandFilter(sibling, band);
      } else {
        ResetBand(band);
      }
    }
  }
}

void FilterBank::FindFarMoves(bool* moved) {
  for (int b = 0; b < kNumBands; ++b) {
    if (mPoles[b].Describes(mFirst[b])) continue;
    BandPoles now;
    now.Take(mFirst[b]);
    moved[b] = BandPoles::Move(mPoles[b], now) > kFarMove;
    mPoles[b] = now;
  }
}

bool FilterBank::FollowFarMoves(const Restarts& mainChanges, const Restarts& soloChanges, int heard, int n) {
  bool moved[kNumBands] = {};
  FindFarMoves(moved);
  const bool soloHeard = heard == ChainFader::kSolo;
  const Restarts& heardChanges = soloHeard ? soloChanges : mainChanges;
  const Restarts& otherChanges = soloHeard ? mainChanges : soloChanges;
  const BandChain& chain = *heardChanges.now;
  bool fresh = false;
  for (int b = 0; b < kNumBands; ++b) {
    if (moved[b]) {
      // Its state belongs to no filter near the new one: until the primer
      // hands it one, it runs from rest, which cannot ring up.
      for (BandFilter* bank : {mFirst, mSecond, mSoloFirst, mSoloSecond}) ResetBand(bank[b]);
    }
    // A band heard from rest, or on a state of another filter or of
    // another input (the bands before it changed their order, or joined or
    // left), rings from it: it too waits for a state of its own.
    bool needs = moved[b] || heardChanges.restarted[b];
    for (int object = 0; object < 2 && !needs; ++object) {
      needs = chain.PassOf(b, object) != 0 && !chain.HearsAsIn(*heardChanges.before, b, object);
    }
    if (!needs) continue;
    // A band moved again while it is brought up to the present (a lane
    // automated every block) is primed on: its copies keep their state
    // through the redesign, as a band that plays does. Begun over from
    // rest each block, it would never catch up.
    fresh = fresh || !mPrimer.Primes(b) || chain != mPrimeChain;
    mPrimeBands[b] = true;
    // The chain not heard takes the primed state only where its own
    // object holds none of its own either.
    mPrimeOther[b] = mPrimeOther[b] || moved[b] || otherChanges.restarted[b];
  }
  BandFilter* first = soloHeard ? mSoloFirst : mFirst;
  BandFilter* second = soloHeard ? mSoloSecond : mSecond;
  if (!fresh && !mPrimer.IsActive()) return true;
  if (!fresh && chain == mPrimeChain) {
    mPrimer.FollowDesigns(first, second);
    return false;
  }
  // Something new to prime, or another chain heard: over again, from rest,
  // for every band still waiting for its state.
  mPrimeChain = chain;
  mPrimeHeard = heard;
  mPrimer.Begin(chain, first, second, mPrimeBands, mPoles, mHeardInput, mRecordFrom, PrimePace(n));
  if (mPrimer.IsActive() && !RunPrimer(n)) return false;
  HandPrimedBands();
  return true;
}

BandPrimer::Pace FilterBank::PrimePace(int n) const {
  return {kPrimeSteps, n, static_cast<int64_t>(std::ceil(kMaxHoldMs * 0.001 * mFirst[0].mSampleRate))};
}

bool FilterBank::RunPrimer(int n) {
  const int chunk = mPrimeWork[0].GetSize();
  return mPrimer.Run(mHeardInput, PrimePace(n), mCascade, mPrimeWork[0].Get(), mPrimeWork[1].Get(), mScratch.Get(),
                     chunk);
}

void FilterBank::HandPrimedBands() {
  // The chain that was not primed gets the same state where its own object
  // was reset: it hears other bands before it, but the state belongs to its
  // filter.
  if (mPrimer.IsActive()) {
    const bool soloHeard = mPrimeHeard == ChainFader::kSolo;
    mPrimer.Hand(soloHeard ? mSoloChain : mChain, soloHeard ? mSoloFirst : mFirst, soloHeard ? mSoloSecond : mSecond);
    mPrimer.Hand(soloHeard ? mChain : mSoloChain, soloHeard ? mFirst : mSoloFirst, soloHeard ? mSecond : mSoloSecond,
                 mPrimeOther);
  }
  StopPriming();
}

void FilterBank::StopPriming() {
  mPrimer.Stop();
  for (bool& waiting : mPrimeBands) waiting = false;
  for (bool& waiting : mPrimeOther) waiting = false;
}

void FilterBank::ContinuePriming(int n, bool changed) {
  const bool ready = !mPrimer.IsActive() || RunPrimer(n);
  mHoldFrames += n;
  // The chain that takes the primed state is not heard yet.
  if (ready) HandPrimedBands();
  // A change made since the last block is taken in with the hold first:
  // ended here, the hold would leave it no copy of the chain as it was.
  if (!changed) EndHold(ready, n);
}

void FilterBank::EndHold(bool ready, int n) {
  // A change that comes with a switch of path is heard through the
  // switch's crossfade: the chain as it was plays on until it is made.
  if (SwitchAsked() && mHoldFrames < kMaxSwitchHoldSeconds * mFirst[0].mSampleRate) return;
  if (!ready && mHoldFrames < PrimePace(n).mostFrames) return;
  // Up to the present (or held long enough, the bands then heard as they
  // stand): the chain the settings ask for is heard from here on, through
  // the fade.
  StopPriming();
  mFader.MoveTo(mHoldTarget);
  mHolding = false;
}

void FilterBank::FollowZeroLatencyChanges(int n) {
  const ParamMirrors& m = *mMirrors;
  const uint64_t key = SelectionKey(m);
  const bool cut = mCutNextChange;
  mCutNextChange = false;
  // A change made meanwhile is taken with the hold (below): ended here, it
  // would find no copy of the chain as it was to fade from.
  const bool pending = mDesignedSinceBlock || key != mSelectionKey;
  if (mHolding && mZeroLatencyPlaying) ContinuePriming(n, pending);
  if (mZeroLatencyPlaying && !pending) return;
  mSelectionKey = key;
  bool anySolo = false;
  for (int b = 0; b < kNumBands; ++b) anySolo = anySolo || m.bandSolo[b] != 0;
  BandChain main, solo;
  main.Select(m, false);
  if (anySolo) solo.Select(m, true);
  const int heard = anySolo ? ChainFader::kSolo : ChainFader::kMain;

  if (!mZeroLatencyPlaying) {
    // Settings made before the first block (or since a reset) are taken as
    // they stand: nothing fades.
    mChain = main;
    mSoloChain = solo;
    for (int b = 0; b < kNumBands; ++b) {
      mMainStructure[b] = StructureOf(mFirst[b]);
      mSoloStructure[b] = StructureOf(mSoloFirst[b]);
    }
    for (int b = 0; b < kNumBands; ++b) mPoles[b].Take(mFirst[b]);
    mRecordFrom = mHeardInput.GetTime();
    StopPriming();
    mHolding = false;
    mFader.Reset(heard);
    mZeroLatencyPlaying = true;
    mKeptSlot = -1;
    mDesignedSinceBlock = false;
    return;
  }
  if (!mDesignedSinceBlock && main == mChain && solo == mSoloChain) return;

  bool mainChanged[kNumBands] = {}, soloChanged[kNumBands] = {};
  const BandChain mainBefore = mChain, soloWas = mSoloChain;
  // The solo objects ran at the last block only if the solo chain was mixed in.
  const BandChain soloBefore = mFader.Uses(ChainFader::kSolo) ? mSoloChain : BandChain();
  Restarts mainChanges{&mainBefore, &main, {}}, soloChanges{&soloBefore, &solo, {}};
  RestartChangedBands(mainBefore, main, mFirst, mSecond, mMainStructure, mainChanged, mainChanges.restarted);
  RestartChangedBands(soloBefore, solo, mSoloFirst, mSoloSecond, mSoloStructure, soloChanged, soloChanges.restarted);
  // The primer hands its state to the chains as they stand from here on;
  // a solo chain that fades out plays on as it was.
  mChain = main;
  if (anySolo || !mFader.Uses(ChainFader::kSolo)) mSoloChain = solo;
  const bool primeDone = FollowFarMoves(mainChanges, soloChanges, heard, n);
  if (mHolding) {
    // The copy of the chain as it was still plays alone: whatever changes
    // meanwhile is heard with the far move, through its fade.
    mHoldTarget = heard;
    EndHold(primeDone, n);
    mChain = main;
    if (anySolo || !mFader.Uses(ChainFader::kSolo)) mSoloChain = solo;
    mKeptSlot = -1;
    mDesignedSinceBlock = false;
    return;
  }

  // The heard output changes when another chain is heard, when the heard
  // chain takes in or lets go of a band, or when one of its bands changes
  // structure or coefficients. New coefficients under a running state ring
  // at once (a 1 to 2 kHz step of a bell splatters at -48 dBFS above
  // 5 kHz), so they fade from the copy of the chain as it was too. A change
  // during a fade is faded from a second copy, taken from the chain the
  // fade moves to; one that finds both copies playing takes the place of
  // the one heard least (KeepHeardChain).
  const int heardBefore = mFader.Target();
  const BandChain& chainBefore = heardBefore == ChainFader::kSolo ? soloWas : mainBefore;
  const BandChain& chainNow = heard == ChainFader::kSolo ? solo : main;
  const bool* changed = heard == ChainFader::kSolo ? soloChanged : mainChanged;
  bool fade = heard != heardBefore || chainBefore != chainNow;
  for (int b = 0; b < kNumBands && !fade; ++b) {
    fade = changed[b] && (chainNow.PassOf(b, 0) || chainNow.PassOf(b, 1) || chainBefore.PassOf(b, 0) ||
                          chainBefore.PassOf(b, 1));
  }
  if (!fade && mKeptSlot >= 0) {
    const BandFilter* first = heard == ChainFader::kSolo ? mSoloFirst : mFirst;
    const BandFilter* second = heard == ChainFader::kSolo ? mSoloSecond : mSecond;
    for (int b = 0; b < kNumBands && !fade; ++b) {
      fade = (chainNow.PassOf(b, 0) && !SameDesign(first[b], mOutgoingFirst[mKeptSlot][b])) ||
             (chainNow.PassOf(b, 1) && !SameDesign(second[b], mOutgoingSecond[mKeptSlot][b]));
    }
  }
  if (fade && cut) {
    // Taken as it stands: a far move not yet up to the present starts
    // from rest, as after a reset.
    StopPriming();
    mFader.Reset(heard);
  } else if (fade && (!primeDone || SwitchAsked()) && mKeptSlot >= 0) {
    // Bands that need more than this block to come up to the present, or
    // a change that comes with a switch of path: the copy goes on
    // alone (a fade under way ends on it) until they are there, or until
    // the switch is made.
    mFader.Hand(heardBefore, ChainFader::kOutgoing + mKeptSlot);
    mFader.MoveTo(ChainFader::kOutgoing + mKeptSlot);
    mHolding = true;
    mHoldTarget = heard;
    mHoldFrames = 0;
  } else if (fade) {
    // No copy to hold on to: heard as they stand.
    if (!primeDone) StopPriming();
    if (mKeptSlot >= 0) mFader.Hand(heardBefore, ChainFader::kOutgoing + mKeptSlot);
    mFader.MoveTo(heard);
  }
  // A state handed to a chain that is heard, without a fade, would be a step.
  if (!mHolding) StopPriming();
  mChain = main;
  // A solo chain that fades out plays on as it was.
  if (anySolo || !mFader.Uses(ChainFader::kSolo)) mSoloChain = solo;
  mKeptSlot = -1;
  mDesignedSinceBlock = false;
}

void FilterBank::DesignDisplayBands(int band, int factor) {
  // Without oversampling a band above 0.495 x host rate is heard there,
  // not where twice the rate would let the display put it.
  DesignBank(mDisplay, band, 2.0 * mHostRate, true, factor * mHostRate);
  CopyBankDesign(mDisplay, mFir, band);
}

void FilterBank::BuildImpulseResponse(int length, int factor) {
  mBuilder->Build(mDisplay, mFir, *mMirrors, length, mMirrors->filterMode, factor * mHostRate, 2.0 * mHostRate);
}

int FilterBank::UpdateConvolution(bool forceRealign, int factor) {
  mSliceFrames = mMaxHostBlock * std::clamp(factor, 1, 4);
  mConvolution.SetMaxBlock(mSliceFrames);
  mActiveMode = mMirrors->filterMode;
  return mConvolution.Update(*mBuilder, mMirrors->filterMode, forceRealign);
}

std::unique_ptr<ConvolverPair> FilterBank::TakeOverConvolution(std::unique_ptr<ConvolverPair> pair,
                                                               std::unique_ptr<FirImpulseBuilder>& impulse,
                                                               bool realign, int factor) {
  mSliceFrames = mMaxHostBlock * std::clamp(factor, 1, 4);
  mConvolution.SetMaxBlock(mSliceFrames);
  if (impulse) std::swap(mBuilder, impulse);
  return mConvolution.TakeOver(std::move(pair), realign);
}

namespace {

// On a mono bus both inputs are one buffer, which may also be output 0:
// callers copy the second channel first.
void CopyApart(double* to, const double* from, int n) {
  if (to != from) CopyDoubles(to, from, n);
}

}  // namespace

void FilterBank::RunChain(const BandChain& chain, BandFilter* first, BandFilter* second, double* l, double* r,
                          int n) {
  mCascade.RunChain(chain, first, second, l, r, mScratch.Get(), n);
}

void FilterBank::RunZeroLatency(const double* in0, const double* in1, double* l, double* r, int n) {
  // Kept before the outputs, which may be the inputs, are written.
  mHeardInput.Write(in0, in1, n);
  // The solo and outgoing chains run only while they are mixed in.
  static_assert(ChainFader::kOutgoing + kOutgoingSlots == ChainFader::kNumSources, "a source for each chain");
  double* sources[ChainFader::kNumSources][2] = {{l, r}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}};
  if (mFader.Uses(ChainFader::kSolo)) {
    sources[ChainFader::kSolo][0] = mSoloWork[0].Get();
    sources[ChainFader::kSolo][1] = mSoloWork[1].Get();
  }
  for (int slot = 0; slot < kOutgoingSlots; ++slot) {
    if (!mFader.Uses(ChainFader::kOutgoing + slot)) continue;
    sources[ChainFader::kOutgoing + slot][0] = mOutgoingWork[slot][0].Get();
    sources[ChainFader::kOutgoing + slot][1] = mOutgoingWork[slot][1].Get();
  }
  for (int k = ChainFader::kSolo; k < ChainFader::kNumSources; ++k) {
    if (!sources[k][0]) continue;
    CopyDoubles(sources[k][1], in1, n);
    CopyDoubles(sources[k][0], in0, n);
  }
  CopyApart(r, in1, n);
  CopyApart(l, in0, n);
  RunChain(mChain, mFirst, mSecond, l, r, n);
  if (sources[ChainFader::kSolo][0]) {
    RunChain(mSoloChain, mSoloFirst, mSoloSecond, sources[ChainFader::kSolo][0], sources[ChainFader::kSolo][1], n);
  }
  for (int slot = 0; slot < kOutgoingSlots; ++slot) {
    double* const* work = sources[ChainFader::kOutgoing + slot];
    if (work[0]) RunChain(mOutgoingChain[slot], mOutgoingFirst[slot], mOutgoingSecond[slot], work[0], work[1], n);
  }
  if (mFader.IsMoving() || mFader.Target() != ChainFader::kMain) mFader.Mix(sources, l, r, mScratch.Get(), n);
  // A band that went non-finite would keep it: all start again from rest.
  if (mBandGuard.Silence(l, r, n)) ResetProcessBands();
}

void FilterBank::RunFir(const double* in0, const double* in1, double* out0, double* out1, int n) {
  mConvolution.Process(in0, in1, out0, out1, n);
}

void FilterBank::ProcessChannels(double** in, double** out, int n, int nIn, int nOut) {
  if (n < 1 || nIn < 1 || nOut < 1) return;
  const bool stereo = nIn >= 2 && nOut >= 2;
  const bool zeroLatency = mActiveMode <= 0;
  // Slices keep the FIR path within the queues and the spare buffer it was
  // sized for, and the zero-latency path within its work buffers.
  const int slice = zeroLatency ? mZeroLatencySliceFrames : mSliceFrames;
  // Each path rests while the other runs: the bands come back from rest,
  // not with the state they had when they were left; the convolution
  // stage's fades end.
  if (zeroLatency) {
    if (mBandsResting) ResetProcessBands();
    mBandsResting = false;
    mConvolution.Rest();
    FollowZeroLatencyChanges(n);
  } else {
    mBandsResting = true;
  }
  for (int offset = 0; offset < n; offset += slice) {
    const int k = std::min(slice, n - offset);
    const double* in0 = in[0] + offset;
    const double* in1 = (stereo ? in[1] : in[0]) + offset;
    double* out0 = out[0] + offset;
    if (zeroLatency) {
      // On a mono bus output 0 keeps the left chain's result, as the FIR
      // modes do; the right one goes to the spare buffer.
      RunZeroLatency(in0, in1, out0, stereo ? out[1] + offset : mSpareOutput.Get(), k);
      if (!stereo && nOut >= 2) CopyDoubles(out[1] + offset, out0, k);
    } else {
      RunFir(in0, in1, out0, nOut >= 2 ? out[1] + offset : mSpareOutput.Get(), k);
    }
  }
}
