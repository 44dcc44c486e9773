#pragma once

#include "plugin/engine/BandPoles.h"
#include "plugin/engine/ParamIndex.h"

// BandPoles::Ring for each band's latest moves, kept while neither design
// changes: a steep cut's takes microseconds, and a move is looked at every
// block until it lands. The thread that makes a change notes its ring
// where it designs the band (ZeroLatencyPath::Design), so the block that
// follows finds it.
class RingMemo {
 public:
  // BandPoles::Ring(from, to, fadeFrames, unfaded) for the band, from the
  // memo or worked out and kept.
  double Ring(int band, const BandPoles& from, const BandPoles& to, int fadeFrames, double* unfaded);
  // Works it out and keeps it.
  void Note(int band, const BandPoles& from, const BandPoles& to, int fadeFrames);
  void Clear();

 private:
  struct Entry {
    BandPoles::Inputs from, to;
    int fadeFrames = 0;
    double ring = 0.0, unfaded = 0.0;
    bool valid = false;
  };
  // A band's two latest moves: the one the chain heard takes and the one a
  // priming's copies take.
  static constexpr int kPerBand = 2;
  Entry mEntries[kNumBands][kPerBand];
  int mNext[kNumBands] = {};
};
