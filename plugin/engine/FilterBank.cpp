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
  mHostRate = hostRate;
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

void FilterBank::SetMaxHostBlock(int maxHostBlock) {
  mMaxHostBlock = std::max(maxHostBlock, 1);
  // Four times the host block: the most the 4x path hands over at once.
  mSpareOutput.Resize(4 * mMaxHostBlock, false);
  mZeroLatencySliceFrames = 4 * mMaxHostBlock;
  for (WDL_TypedBuf<double>* buf :
       {&mScratch, &mSoloWork[0], &mSoloWork[1], &mOutgoingWork[0][0], &mOutgoingWork[0][1],
        &mOutgoingWork[1][0], &mOutgoingWork[1][1]}) {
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

void FilterBank::DesignProcessBands(int band, int factor) {
  if (mZeroLatencyPlaying && mMirrors->filterMode <= 0) KeepHeardChain();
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
  mFader.Reset(ChainFader::kMain);
}

void FilterBank::EndFades() {
  mFader.Reset(mFader.Target());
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
// one; with both playing the change reaches the chain the fades move to.
void FilterBank::KeepHeardChain() {
  if (mKeptSlot >= 0) return;
  int slot = 0;
  while (slot < kOutgoingSlots && mFader.Uses(ChainFader::kOutgoing + slot)) ++slot;
  if (slot == kOutgoingSlots) return;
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
                                     BandFilter* second, BandStructure* ran, bool* structureChanged) {
  for (int b = 0; b < kNumBands; ++b) {
    const BandStructure structure = StructureOf(first[b]);
    structureChanged[b] = structure != ran[b];
    ran[b] = structure;
    // An object that joins the chain holds the state of whenever it last
    // ran; one whose band changed structure holds another filter's. An
    // object that keeps running with the same structure keeps its state,
    // even when it moves between the left/right and the mid/side pass.
    // One that joins while its sibling runs on (a band that goes from
    // "Left" or "Mid" to "All") takes the sibling's state: the two channels
    // of a stereo signal are alike, and on identical ones that is exactly
    // the state it would have had.
    for (int object = 0; object < 2; ++object) {
      if (!now.PassOf(b, object)) continue;
      if (before.PassOf(b, object) && !structureChanged[b]) continue;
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

void FilterBank::FollowZeroLatencyChanges() {
  const ParamMirrors& m = *mMirrors;
  const uint64_t key = SelectionKey(m);
  const bool cut = mCutNextChange;
  mCutNextChange = false;
  if (mZeroLatencyPlaying && !mDesignedSinceBlock && key == mSelectionKey) return;
  mSelectionKey = key;
  bool anySolo = false;
  for (int b = 0; b < kNumBands; ++b) anySolo = anySolo || m.bandSolo[b] != 0;
  BandChain main, solo;
  main.Select(m, false);
  if (anySolo) solo.Select(m, true);
  if (mZeroLatencyPlaying) {
    main.KeepOrder(mChain);
    solo.KeepOrder(mSoloChain);
  }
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
    mFader.Reset(heard);
    mZeroLatencyPlaying = true;
    mKeptSlot = -1;
    mDesignedSinceBlock = false;
    return;
  }
  if (!mDesignedSinceBlock && main == mChain && solo == mSoloChain) return;

  bool mainChanged[kNumBands] = {}, soloChanged[kNumBands] = {};
  RestartChangedBands(mChain, main, mFirst, mSecond, mMainStructure, mainChanged);
  // The solo objects ran at the last block only if the solo chain was mixed in.
  const BandChain soloBefore = mFader.Uses(ChainFader::kSolo) ? mSoloChain : BandChain();
  RestartChangedBands(soloBefore, solo, mSoloFirst, mSoloSecond, mSoloStructure, soloChanged);

  // The heard output changes when another chain is heard, when the heard
  // chain takes in or lets go of a band, or when one of its bands changes
  // structure or coefficients. New coefficients under a running state ring
  // at once (a 1 to 2 kHz step of a bell splatters at -48 dBFS above
  // 5 kHz), so they fade from the copy of the chain as it was too. A change
  // during a fade is faded from a second copy, taken from the chain the
  // fade moves to; only one that finds both copies playing reaches that
  // chain directly.
  const int heardBefore = mFader.Target();
  const BandChain& chainBefore = heardBefore == ChainFader::kSolo ? mSoloChain : mChain;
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
    mFader.Reset(heard);
  } else if (fade) {
    if (mKeptSlot >= 0) mFader.Hand(heardBefore, ChainFader::kOutgoing + mKeptSlot);
    mFader.MoveTo(heard);
  }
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

int FilterBank::UpdateConvolution(bool resetChannels, bool forceRealign, int factor) {
  mSliceFrames = mMaxHostBlock * std::clamp(factor, 1, 4);
  mConvolution.SetMaxBlock(mSliceFrames);
  mActiveMode = mMirrors->filterMode;
  return mConvolution.Update(*mBuilder, mMirrors->filterMode, resetChannels, forceRealign);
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
  double* scratch = mScratch.Get();
  // Only mid/side segments take the round trip through mid and side, which
  // elsewhere would only add rounding.
  for (int s = 0; s < chain.SegmentCount(); ++s) {
    const BandChain::Segment& segment = chain.GetSegment(s);
    const BandChain::Entry* entries = chain.SegmentEntries(s);
    if (segment.pass != 2) {
      mCascade.RunEntries(entries, segment.count, first, second, l, r, scratch, n);
      continue;
    }
    for (int i = 0; i < n; ++i) {
      const double mid = (l[i] + r[i]) * 0.5, side = (l[i] - r[i]) * 0.5;
      l[i] = mid;
      r[i] = side;
    }
    mCascade.RunEntries(entries, segment.count, first, second, l, r, scratch, n);
    for (int i = 0; i < n; ++i) {
      const double mid = l[i], side = r[i];
      l[i] = mid + side;
      r[i] = mid - side;
    }
  }
}

void FilterBank::RunZeroLatency(const double* in0, const double* in1, double* l, double* r, int n) {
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
    FollowZeroLatencyChanges();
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
