/*
 * Lets a band's filters step to new settings without a jump. Keep snapshots the band's running
 * filters into one of kCopies pooled copies and moves the heard weight onto that copy. Fade then
 * ramps the weight back to the band's main filters, and RunChain runs each fading band with its
 * copies on the same input and mixes the results. Each band has two outgoing slots, so a second
 * step can arrive before the first fade ends. mOwner maps each copy to band * 2 + slot, and mChain
 * ties every fade to the one chain it was taken from.
 */
#include "plugin/engine/zerolatency/BandFades.h"

#include <algorithm>

#include "plugin/engine/bands/BandCopy.h"
#include "plugin/engine/zerolatency/BandsInStep.h"
#include "simd/VectorCopy.h"

namespace {

constexpr int kFirst = ChainFader::kOutgoing, kLater = ChainFader::kOutgoingLater;

}  // namespace

BandFades::BandFades() { std::fill(std::begin(mOwner), std::end(mOwner), -1); }

void BandFades::SetMaxFrames(int frames) {
  for (auto& copy : mWork) {
    // RunFaded writes n frames into these buffers, so n must not exceed frames.
    for (WDL_TypedBuf<double>& buf : copy) buf.Resize(std::max(frames, 1), false);
  }
  mWeights.Resize(std::max(frames, 1), false);
}

void BandFades::Reset() {
  for (BandFade& f : mFades) {
    f.fader.Reset(ChainFader::kMain);
    f.copies[0] = f.copies[1] = -1;
    f.pace.Reset();
  }
  std::fill(std::begin(mOwner), std::end(mOwner), -1);
  mChain = -1;
}

void BandFades::Elapse(int n) {
  for (BandFade& f : mFades) f.pace.Elapse(n);
}

bool BandFades::InUse(int copy) const {
  const int owner = mOwner[copy];
  if (owner < 0) return false;
  // owner / 2 is the band and owner % 2 its slot, so owner 7 is band 3's later slot. A copy is
  // free again once that slot points elsewhere or its fader stops using it; nothing releases it
  // explicitly.
  const BandFade& f = mFades[owner / 2];
  return f.copies[owner % 2] == copy && f.fader.Uses(kFirst + owner % 2);
}

int BandFades::FreeCopy() const {
  for (int k = 0; k < kCopies; ++k) {
    if (!InUse(k)) return k;
  }
  return -1;
}

bool BandFades::CanStep(int chain, const bool* moves) {
  if (mChain >= 0 && mChain != chain) return false;
  int free = 0;
  for (int k = 0; k < kCopies; ++k) free += InUse(k) ? 0 : 1;
  // A band whose two copies are heard hands one's share to the other and
  // takes it again; any other takes a free one.
  for (int b = 0; b < kNumBands; ++b) {
    // Example: two free copies and three moving bands that each hear at most one slot leave -1, so
    // the step has to wait.
    if (moves[b] && !(mFades[b].fader.Uses(kFirst) && mFades[b].fader.Uses(kLater))) --free;
  }
  return free >= 0;
}

void BandFades::Keep(int chain, const RunningChain& x, int band) {
  BandFade& f = mFades[band];
  int source = !f.fader.Uses(kFirst) ? kFirst : !f.fader.Uses(kLater) ? kLater : -1;
  if (source < 0) {
    // Steps closer together than the fades before them: the copy heard
    // least hands its share to the other, a step between two recent points,
    // small.
    source = f.fader.Weight(kFirst) <= f.fader.Weight(kLater) ? kFirst : kLater;
    f.fader.Hand(source, source == kFirst ? kLater : kFirst);
  }
  int& copy = f.copies[source - kFirst];
  const int owner = band * 2 + (source - kFirst);
  // The slot keeps its copy while it still owns it; otherwise it takes a free one, and Keep relies
  // on CanStep having counted enough free copies.
  if (copy < 0 || mOwner[copy] != owner) {
    copy = FreeCopy();
    mOwner[copy] = owner;
  }
  if (x.chain.PassOf(band, 0) != 0) CopyRunningBand(x.first[band], mFirst[copy]);
  if (x.chain.PassOf(band, 1) != 0) CopyRunningBand(x.second[band], mSecond[copy]);
  // What was heard from the main filters is now heard from the copy, so the main filters can take
  // the new settings and Fade brings them back in.
  f.fader.Hand(ChainFader::kMain, source);
  mChain = chain;
}

void BandFades::Fade(int band, FadeCue* cue) {
  BandFade& f = mFades[band];
  const int length = f.pace.Step(mFadeFrames);
  f.fader.SetLength(length);
  f.fader.MoveTo(ChainFader::kMain, FadeCue::Begin(cue, 0, length));
}

void BandFades::RunFaded(const BandChain::Entry& entry, RunningChain& x, BandCascade& cascade, double* first,
                         double* second, double* scratch, int n) {
  BandFade& f = mFades[entry.band];
  double* sources[ChainFader::kNumSources][2] = {{first, second}, {nullptr, nullptr}, {nullptr, nullptr},
                                                 {nullptr, nullptr}};
  // Copies write into the work buffers of their slot, not of their copy index, while the main
  // filters run in place in first and second.
  for (int k = 0; k < 2; ++k) {
    if (!f.fader.Uses(kFirst + k)) continue;
    sources[kFirst + k][0] = mWork[k][0].Get();
    sources[kFirst + k][1] = mWork[k][1].Get();
  }
  // A band of sections runs with its copies in step; a band of designs,
  // each on its own.
  BandFilter* banks[BandsInStep::kMostBanks][2] = {{&x.first[entry.band], &x.second[entry.band]}};
  double* outs[BandsInStep::kMostBanks][2] = {{first, second}};
  int count = 1;
  for (int k = 0; k < 2; ++k) {
    if (!sources[kFirst + k][0]) continue;
    banks[count][0] = &mFirst[f.copies[k]];
    banks[count][1] = &mSecond[f.copies[k]];
    outs[count][0] = sources[kFirst + k][0];
    outs[count++][1] = sources[kFirst + k][1];
  }
  if (!BandsInStep::Run(entry, banks, outs, count, first, second, n)) {
    // Each copy takes the band's input before the main filters overwrite first and second in
    // place, which is why the main entry runs last.
    for (int k = 1; k < count; ++k) {
      CopyDoubles(outs[k][0], first, n);
      CopyDoubles(outs[k][1], second, n);
      // The copy's objects stand alone: the entry names them as band 0.
      BandChain::Entry alone = entry;
      alone.band = 0;
      cascade.RunEntries(&alone, 1, banks[k][0], banks[k][1], outs[k][0], outs[k][1], scratch, n);
    }
    cascade.RunEntries(&entry, 1, x.first, x.second, first, second, scratch, n);
  }
  f.fader.Mix(sources, first, second, mWeights.Get(), n);
}

void BandFades::RunChain(int chain, RunningChain& x, BandCascade& cascade, double* left, double* right,
                         double* scratch, int n) {
  if (chain != mChain) {
    cascade.RunChain(x.chain, x.first, x.second, left, right, scratch, n);
    return;
  }
  bool ran[kNumBands] = {};
  BandCascade::ForEachSegment(x.chain, left, right, n, [&](const BandChain::Entry* entries, int count) {
    // The bands between two that fade run as one stretch.
    int from = 0;
    for (int i = 0; i < count; ++i) {
      const int b = entries[i].band;
      if (!mFades[b].fader.IsMoving()) continue;
      if (i > from) cascade.RunEntries(entries + from, i - from, x.first, x.second, left, right, scratch, n);
      RunFaded(entries[i], x, cascade, left, right, scratch, n);
      ran[b] = true;
      from = i + 1;
    }
    if (count > from) cascade.RunEntries(entries + from, count - from, x.first, x.second, left, right, scratch, n);
  });
  // A band that no longer runs here has nothing left to fade.
  mChain = -1;
  // Bands that did not fade in this pass are set wholly back to main. mChain stays claimed only
  // while some band is still moving; after that, CanStep accepts any chain.
  for (int b = 0; b < kNumBands; ++b) {
    if (!ran[b]) mFades[b].fader.Reset(ChainFader::kMain);
    if (mFades[b].fader.IsMoving()) mChain = chain;
  }
}
