#pragma once

#include "plugin/engine/bands/BandChain.h"
#include "plugin/engine/bands/BandFilter.h"
#include "plugin/engine/bands/BandPoles.h"

// One chain of "Zero Latency" bands as it runs: the bank objects (first:
// left or mid, second: right or side), the chain they run, and, band by
// band, whether their state is their filter's own for the input they hear
// (they ran with that design, behind those bands, since they started or
// were primed). Only a chain whose heard bands all hold their own state
// may be heard: anything else rings.
struct RunningChain {
  BandFilter first[kNumBands];
  BandFilter second[kNumBands];
  BandChain chain;
  bool own[kNumBands] = {};

  // The poles of the design the band runs, taken again only when the
  // design changed.
  const BandPoles& PolesOf(int band);
  // The band's objects take the design (keeping their state), and its
  // poles, taken where it was designed, so that the playing thread need
  // not take them again.
  void Redesign(int band, const BandFilter& design, const BandPoles& poles);
  // The same for a small move (the structure stays): only what the band
  // runs takes the design.
  void Retune(int band, const BandFilter& design, const BandPoles& poles);
  // The poles of the design the band's objects were given elsewhere.
  void NotePoles(int band, const BandPoles& poles) { mPoles[band] = poles; }
  // Every object from rest, nothing of its own.
  void Reset();
  // Takes the other's chain and, for the objects it runs, their design
  // and state: an outgoing copy of a chain as it was heard. No allocation.
  void CopyFrom(const RunningChain& other);

 private:
  BandPoles mPoles[kNumBands];
};
