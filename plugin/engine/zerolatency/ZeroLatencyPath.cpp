#include "plugin/engine/zerolatency/ZeroLatencyPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "plugin/engine/bands/BandCopy.h"
#include "plugin/engine/bands/BandDesign.h"
#include "plugin/engine/bands/BandProcessing.h"
#include "simd/VectorCopy.h"

namespace {

// Bands of this many stages up have the ring of a move worked out where
// they are designed.
constexpr int kStagesToNote = 4;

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

// On a mono bus both inputs are one buffer, which may also be output 0:
// callers copy the second channel first.
void CopyApart(double* to, const double* from, int n) {
  if (to != from) CopyDoubles(to, from, n);
}

}  // namespace

void ZeroLatencyPath::SetHostRate(double hostRate) {
  mHostRate = hostRate;
  const int frames = static_cast<int>(std::ceil(kRecordSeconds * 4.0 * hostRate));
  // What the record held was heard at another rate: nothing of it is used.
  if (frames > mRecord.GetCapacity()) {
    mRecord.SetCapacity(frames);
  } else {
    mRecord.Clear();
  }
  mRecordFrom = 0;
}

void ZeroLatencyPath::SetMaxHostBlock(int maxHostBlock) {
  mMaxHostBlock = std::max(maxHostBlock, 1);
  // Four times the host block: the most the 4x path hands over at once.
  const int frames = 4 * mMaxHostBlock;
  for (WDL_TypedBuf<double>* buf : {&mScratch, &mSoloWork[0], &mSoloWork[1], &mOutgoingWork[0][0], &mOutgoingWork[0][1],
                                    &mOutgoingWork[1][0], &mOutgoingWork[1][1]}) {
    buf->Resize(frames, false);
    std::memset(buf->Get(), 0, sizeof(double) * static_cast<size_t>(buf->GetSize()));
  }
  mChange.SetMaxFrames(frames);
}

void ZeroLatencyPath::Design(int band, int factor) {
  const ParamMirrors& m = *mMirrors;
  mFactor = factor;
  const double rate = factor * mHostRate;
  mChange.SetFadeLength(std::max(1, static_cast<int>(std::lround(kFadeMs * 0.001 * rate))));
  const int first = band < 0 ? 0 : band;
  const int last = band < 0 ? kNumBands - 1 : band;
  for (int b = first; b <= last && b < kNumBands; ++b) {
    const double f = ClampBandFrequency(m.bandFreq[b], rate);
    DesignBand(mDesigns[b], m.bandType[b], f, m.bandGain[b], m.bandQ[b], m.bandSlope[b], rate, factor > 1);
    // Its poles too, here on the thread that made the change rather than
    // in the next render call (a steep band's take a few microseconds), and
    // for a band of many stages the ring a state kept from the design before
    // would make in it through a whole fade, which the next block looks at
    // (tens of microseconds for twelve steep cuts; a lane's point, a bell's,
    // is looked at through its own shorter fade there).
    const bool before = mPlaying && mDesignPoles[b].GetStageCount() >= kStagesToNote &&
                        !mDesignPoles[b].Describes(mDesigns[b]);
    if (before) mPreviousPoles = mDesignPoles[b];
    mDesignPoles[b].Take(mDesigns[b]);
    if (before) {
      mChange.GetKeepOrPrime().Note(b, mPreviousPoles, mDesignPoles[b], mChange.GetFadeLength());
    }
    // Before the first block the chains simply are at the settings.
    if (mPlaying) continue;
    for (RunningChain& chain : mChains) {
      CopyBandDesign(mDesigns[b], chain.first[b]);
      CopyBandDesign(mDesigns[b], chain.second[b]);
    }
  }
  mChange.NoteChange();
}

void ZeroLatencyPath::Reset() {
  for (RunningChain& chain : mChains) chain.Reset();
  mChange.GetKeepOrPrime().Clear();
  mChange.Reset();
  mPlaying = false;
  mCut = false;
}

bool ZeroLatencyPath::SwitchAsked() const { return mMirrors->filterMode > 0 || mMirrors->Factor() != mFactor; }

WantedBands ZeroLatencyPath::Wanted() const {
  const ParamMirrors& m = *mMirrors;
  WantedBands wanted;
  wanted.designs = mDesigns;
  wanted.poles = mDesignPoles;
  bool anySolo = false;
  for (int b = 0; b < kNumBands; ++b) anySolo = anySolo || m.bandSolo[b] != 0;
  wanted.chains[ChainFader::kMain].Select(m, false);
  if (anySolo) wanted.chains[ChainFader::kSolo].Select(m, true);
  wanted.heard = anySolo ? ChainFader::kSolo : ChainFader::kMain;
  return wanted;
}

void ZeroLatencyPath::Follow(int n) {
  const uint64_t key = SelectionKey(*mMirrors);
  if (key != mSelectionKey) {
    mSelectionKey = key;
    mChange.NoteChange();
  }
  mChange.Elapse(n);
  if (mPlaying && !mCut && !mChange.IsUnderWay()) return;
  const WantedBands wanted = Wanted();
  if (!mPlaying || mCut) {
    // Settings made before the first block (or since a reset), and a
    // change made before a host reset, are taken as they stand.
    mChange.TakeAsTheyStand(mChains, wanted, true);
    if (!mPlaying) mRecordFrom = mRecord.GetTime();
    mPlaying = true;
    mCut = false;
    return;
  }
  mChange.Follow(mChains, wanted, mRecord, mRecordFrom, mCascade, n, mFactor * mHostRate, SwitchAsked());
}

void ZeroLatencyPath::Run(const double* in0, const double* in1, double* l, double* r, int n) {
  // Kept before the outputs, which may be the inputs, are written.
  mRecord.Write(in0, in1, n);
  ChainFader& fader = mChange.GetFader();
  // The solo chain and the outgoing copy run only while they are mixed in.
  double* sources[ChainFader::kNumSources][2] = {{l, r}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}};
  if (fader.Uses(ChainFader::kSolo)) {
    sources[ChainFader::kSolo][0] = mSoloWork[0].Get();
    sources[ChainFader::kSolo][1] = mSoloWork[1].Get();
  }
  for (int slot = 0; slot < 2; ++slot) {
    if (!fader.Uses(ChainFader::kOutgoing + slot)) continue;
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
  double* scratch = mScratch.Get();
  mChange.RunChain(ChainFader::kMain, mChains[ChainFader::kMain], mCascade, l, r, scratch, n);
  if (sources[ChainFader::kSolo][0]) {
    mChange.RunChain(ChainFader::kSolo, mChains[ChainFader::kSolo], mCascade, sources[ChainFader::kSolo][0],
                     sources[ChainFader::kSolo][1], scratch, n);
  }
  for (int slot = 0; slot < 2; ++slot) {
    double* const* work = sources[ChainFader::kOutgoing + slot];
    if (!work[0]) continue;
    RunningChain& copy = mChange.GetOutgoing(slot);
    mCascade.RunChain(copy.chain, copy.first, copy.second, work[0], work[1], scratch, n);
  }
  if (fader.IsMoving() || fader.Target() != ChainFader::kMain) fader.Mix(sources, l, r, scratch, n);
}
