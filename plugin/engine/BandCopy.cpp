/*
 * Copies one band's settings, sections and correction state into another, and in designs mode only
 * the designs the band runs (the one at mIndexA, and the one at mIndexB for types that use a
 * second design); SameDesign compares the inputs a design comes from.
 */
#include "plugin/engine/BandCopy.h"

#include "plugin/engine/BandProcessing.h"

namespace {

// Sets the parameters only where they differ, then the state, so the state lands in a design with
// the same coefficients.
void CopyDesign(const Dsp::Filter& from, Dsp::Filter& to) {
  // A design is fully given by its parameters: the same ones give the same
  // coefficients.
  if (to.getParams() != from.getParams()) to.setParams(from.getParams());
  to.copyStateFrom(from);
}

}  // namespace

void CopyBandFilter(const BandFilter& from, BandFilter& to) {
  to.mType = from.mType;
  to.mFrequency = from.mFrequency;
  to.mGain = from.mGain;
  to.mQ = from.mQ;
  to.mSlope = from.mSlope;
  to.mSampleRate = from.mSampleRate;
  to.mMode = from.mMode;
  to.mIndexA = from.mIndexA;
  to.mIndexB = from.mIndexB;
  to.mIndexC = from.mIndexC;
  to.mIndexD = from.mIndexD;
  to.mStageCount = from.mStageCount;
  to.mSkipOddSection = from.mSkipOddSection;
  to.mOutputFactor = from.mOutputFactor;
  to.mLevelOffsetDb = from.mLevelOffsetDb;
  for (int s = 0; s < BandFilter::kMaxStages; ++s) to.mStages[s] = from.mStages[s];
  to.mCorrection = from.mCorrection;
  to.mCorrectionOn = from.mCorrectionOn;
  to.mOddSection = from.mOddSection;
  // Only designs mode runs the design sets; other modes are done with the fields above.
  if (from.mMode != BandFilter::kModeDesigns) return;
  // An index outside the set copies no design.
  if (from.mIndexA >= 0 && from.mIndexA < BandFilter::kDesignsPerSet) {
    CopyDesign(*from.mDesignSet1[from.mIndexA], *to.mDesignSet1[from.mIndexA]);
  }
  if (BandUsesSecondDesign(from.mType) && from.mIndexB >= 0 && from.mIndexB < BandFilter::kDesignsPerSet) {
    CopyDesign(*from.mDesignSet2[from.mIndexB], *to.mDesignSet2[from.mIndexB]);
  }
}

// Mode, indices, stages and state are left out.
bool SameDesign(const BandFilter& a, const BandFilter& b) {
  return a.mType == b.mType && a.mFrequency == b.mFrequency && a.mGain == b.mGain && a.mQ == b.mQ &&
         a.mSlope == b.mSlope && a.mSampleRate == b.mSampleRate && a.mCorrectionOn == b.mCorrectionOn;
}
