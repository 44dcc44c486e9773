#pragma once

#include "plugin/engine/bands/BandFilter.h"
#include "plugin/engine/bands/BandTypes.h"

// What a band runs, as far as its state is concerned: its type (which
// sections or designs, and what they are), the slope where it sets the
// stage count or the design order, and the peak's correction section. A
// band whose structure stays keeps its state through a redesign, as a
// small gain, frequency or Q change does (one that moves its poles far
// takes a state of the new filter's own: BandPoles); one whose structure
// changes holds the state of another filter and must start from rest.
struct BandStructure {
  int type = -1;
  int slope = 0;
  bool correction = false;

  bool operator==(const BandStructure& other) const {
    return type == other.type && slope == other.slope && correction == other.correction;
  }
  bool operator!=(const BandStructure& other) const { return !(*this == other); }
};

inline BandStructure StructureOf(const BandFilter& band) {
  return BandStructure{band.mType, BandTypeUsesSlope(band.mType) ? band.mSlope : 0, band.mCorrectionOn};
}
