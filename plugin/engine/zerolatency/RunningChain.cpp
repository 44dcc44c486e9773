/*
 * Keeps a chain's band objects, which Redesign and Retune give one design for both, in step with
 * the poles cached for that design; Reset clears state and ownership, and CopyFrom takes another
 * chain's running objects.
 */
#include "plugin/engine/zerolatency/RunningChain.h"

#include "plugin/engine/bands/BandCopy.h"
#include "plugin/engine/bands/BandProcessing.h"

const BandPoles& RunningChain::PolesOf(int band) {
  // first[band] stands for both objects, so the poles are taken again only when the cache no
  // longer describes it.
  if (!mPoles[band].Describes(first[band])) mPoles[band].Take(first[band]);
  return mPoles[band];
}

void RunningChain::Redesign(int band, const BandFilter& design, const BandPoles& poles) {
  CopyBandDesign(design, first[band]);
  CopyBandDesign(design, second[band]);
  NotePoles(band, poles);
}

void RunningChain::Retune(int band, const BandFilter& design, const BandPoles& poles) {
  CopyRunningDesign(design, first[band]);
  CopyRunningDesign(design, second[band]);
  NotePoles(band, poles);
}

void RunningChain::Reset() {
  for (int b = 0; b < kNumBands; ++b) {
    ResetBand(first[b]);
    ResetBand(second[b]);
    own[b] = false;
  }
}

void RunningChain::CopyFrom(const RunningChain& other) {
  chain = other.chain;
  for (int b = 0; b < kNumBands; ++b) {
    // Objects that the copied chain does not run are left untouched.
    if (chain.PassOf(b, 0)) CopyBandFilter(other.first[b], first[b]);
    if (chain.PassOf(b, 1)) CopyBandFilter(other.second[b], second[b]);
    own[b] = other.own[b];
  }
}
