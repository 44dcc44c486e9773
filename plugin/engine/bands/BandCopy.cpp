/*
 * Copies band filters at four scopes, all built the same way. Each first copies the design inputs
 * and the recipe, then sections, then the designs the type runs, found by ForRunDesigns.
 * CopyBandFilter and CopyRunningBand carry section and design state with them; CopyBandDesign and
 * CopyRunningDesign pass coefficients and design parameters only. The Running forms touch only the
 * sections ForEachRunningSection visits and find their place in `to` through SamePlaceIn.
 * CopyParams leaves a design alone when its parameters already match. SameDesign compares the
 * inputs alone.
 */
#include "plugin/engine/bands/BandCopy.h"

#include "plugin/engine/bands/BandProcessing.h"

namespace {

void CopyParams(const Dsp::Filter& from, Dsp::Filter& to) {
  // A design is fully given by its parameters: the same ones give the same
  // coefficients, which are copied rather than designed again.
  if (to.getParams() != from.getParams()) to.copyDesignFrom(from);
}

void CopyInputsAndRecipe(const BandFilter& from, BandFilter& to) {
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
  to.mCorrectionOn = from.mCorrectionOn;
}

// The designs the band's type runs, for each its set's position.
template <class Visit>
void ForRunDesigns(const BandFilter& from, Visit visit) {
  if (from.mMode != BandFilter::kModeDesigns) return;
  // An index outside the set is skipped, so Design is never asked for a slot that does not exist.
  if (from.mIndexA >= 0 && from.mIndexA < BandFilter::kDesignsPerSet) visit(1, from.mIndexA);
  if (BandUsesSecondDesign(from.mType) && from.mIndexB >= 0 && from.mIndexB < BandFilter::kDesignsPerSet) {
    visit(2, from.mIndexB);
  }
}

Dsp::Filter& Design(const BandFilter& band, int set, int index) {
  return set == 1 ? *band.mDesignSet1[index] : *band.mDesignSet2[index];
}

// The section of `to` at the place `section` has in `from`: a stage, the
// correction or the odd section.
BiquadSection& SamePlaceIn(const BandFilter& from, const BiquadSection& section, BandFilter& to) {
  // The address range test finds whether the section sits in from's stage array; the offset then
  // picks the same stage in `to`. Any other section is taken to be the correction or the odd
  // section.
  if (&section >= from.mStages && &section < from.mStages + BandFilter::kMaxStages) {
    return to.mStages[&section - from.mStages];
  }
  return &section == &from.mCorrection ? to.mCorrection : to.mOddSection;
}

}  // namespace

void CopyBandFilter(const BandFilter& from, BandFilter& to) {
  CopyInputsAndRecipe(from, to);
  // Assigning the whole section brings coefficients and state together.
  for (int s = 0; s < BandFilter::kMaxStages; ++s) to.mStages[s] = from.mStages[s];
  to.mCorrection = from.mCorrection;
  to.mOddSection = from.mOddSection;
  ForRunDesigns(from, [&](int set, int index) {
    Dsp::Filter& design = Design(to, set, index);
    CopyParams(Design(from, set, index), design);
    // The state comes over after the parameters, so the design in `to` matches both the response
    // and the history of the one in `from`.
    design.copyStateFrom(Design(from, set, index));
  });
}

void CopyRunningBand(const BandFilter& from, BandFilter& to) {
  CopyInputsAndRecipe(from, to);
  ForEachRunningSection(from, [&](const BiquadSection& s) { SamePlaceIn(from, s, to) = s; });
  ForRunDesigns(from, [&](int set, int index) {
    Dsp::Filter& design = Design(to, set, index);
    CopyParams(Design(from, set, index), design);
    design.copyStateFrom(Design(from, set, index));
  });
}

void CopyBandDesign(const BandFilter& from, BandFilter& to) {
  CopyInputsAndRecipe(from, to);
  // All sixteen stages and both extra sections take coefficients, whether the type runs them or
  // not.
  for (int s = 0; s < BandFilter::kMaxStages; ++s) CopyBiquadDesign(from.mStages[s], to.mStages[s]);
  CopyBiquadDesign(from.mCorrection, to.mCorrection);
  CopyBiquadDesign(from.mOddSection, to.mOddSection);
  ForRunDesigns(from, [&](int set, int index) { CopyParams(Design(from, set, index), Design(to, set, index)); });
}

void CopyRunningDesign(const BandFilter& from, BandFilter& to) {
  CopyInputsAndRecipe(from, to);
  ForEachRunningSection(from, [&](const BiquadSection& s) { CopyBiquadDesign(s, SamePlaceIn(from, s, to)); });
  ForRunDesigns(from, [&](int set, int index) { CopyParams(Design(from, set, index), Design(to, set, index)); });
}

// Only the inputs and the correction flag are compared, by exact ==, so a NaN gain or Q makes two
// bands differ even when they hold the same inputs.
bool SameDesign(const BandFilter& a, const BandFilter& b) {
  return a.mType == b.mType && a.mFrequency == b.mFrequency && a.mGain == b.mGain && a.mQ == b.mQ &&
         a.mSlope == b.mSlope && a.mSampleRate == b.mSampleRate && a.mCorrectionOn == b.mCorrectionOn;
}
