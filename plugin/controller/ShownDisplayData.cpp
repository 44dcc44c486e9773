/*
 * Fills the editor's copies of the band settings, the analyser curves and the reference. Every
 * Take call copies into storage sized once in the constructor, so copying never reallocates and
 * the vectors' data stays in place.
 */
#include "plugin/controller/ShownDisplayData.h"

#include <algorithm>

#include "plugin/engine/display/SpectrumAnalyzer.h"

namespace {

// Sizes all four curves to kMaxPointCount zeros up front, because CopyPoints writes through
// begin() and relies on that size.
void MakeSpectrum(ShownDisplayData::Spectrum& s) {
  for (std::vector<double>* v : {&s.freqs, &s.max, &s.running, &s.average}) {
    v->assign(SpectrumAnalyzer::kMaxPointCount, 0.0);
  }
}

// Overwrites the start of an existing vector without resizing it, so count must not exceed the
// vector's size.
void CopyPoints(const double* from, int count, std::vector<double>& to) {
  std::copy(from, from + count, to.begin());
}

}  // namespace

ShownDisplayData::ShownDisplayData() {
  MakeSpectrum(mPre);
  MakeSpectrum(mPost);
  mReference.grid.assign(SpectrumAnalyzer::kMaxBinCount, 0.0);
}

void ShownDisplayData::TakeBands(const ParamMirrors& m) {
  std::copy(m.bandActive, m.bandActive + kNumBands, mBands.active);
  std::copy(m.bandType, m.bandType + kNumBands, mBands.type);
  std::copy(m.bandChMode, m.bandChMode + kNumBands, mBands.chMode);
  std::copy(m.bandSlope, m.bandSlope + kNumBands, mBands.slope);
  std::copy(m.bandSolo, m.bandSolo + kNumBands, mBands.solo);
  std::copy(m.bandGain, m.bandGain + kNumBands, mBands.gain);
  std::copy(m.bandFreq, m.bandFreq + kNumBands, mBands.freq);
  std::copy(m.bandQ, m.bandQ + kNumBands, mBands.q);
}

void ShownDisplayData::TakeSpectrum(Spectrum& shown, const SpectrumAnalyzer* analyzer) {
  if (!analyzer) {
    shown.pointCount = shown.binCount = 0;
    shown.binMax = shown.binRunning = shown.binAverage = nullptr;
    return;
  }
  // The count is clamped so the copy stays inside the vectors: a negative count copies nothing,
  // and a count above kMaxPointCount copies kMaxPointCount points.
  const int n = std::clamp(analyzer->PointCount(), 0, SpectrumAnalyzer::kMaxPointCount);
  shown.pointCount = n;
  CopyPoints(analyzer->PointFreqs(), n, shown.freqs);
  CopyPoints(analyzer->MaxCurve(), n, shown.max);
  CopyPoints(analyzer->SmoothedCurve(), n, shown.running);
  CopyPoints(analyzer->AverageCurve(), n, shown.average);
  shown.binCount = std::clamp(analyzer->BinCount(), 0, SpectrumAnalyzer::kMaxBinCount);
  // The per-bin spectra are not copied. These are the analyser's own pointers, and binCount is
  // clamped to kMaxBinCount like the points.
  shown.binMax = analyzer->Maximum();
  shown.binRunning = analyzer->Smoothed();
  shown.binAverage = analyzer->Average();
}

void ShownDisplayData::TakeReference(const ReferenceCapture& reference, const double* grid, int gridCount,
                                     uint64_t generation) {
  // The first call always copies; after that, a repeated generation returns at once.
  if (mReferenceTaken && generation == mReferenceGeneration) return;
  mReferenceTaken = true;
  mReferenceGeneration = generation;
  std::copy(reference.GetFrequencies(), reference.GetFrequencies() + kReferencePointCount, mReference.freqs);
  std::copy(reference.GetMagnitudes(), reference.GetMagnitudes() + kReferencePointCount, mReference.magnitudes);
  // A null grid gives a count of 0, so the copy below moves nothing.
  const int n = grid ? std::clamp(gridCount, 0, static_cast<int>(mReference.grid.size())) : 0;
  std::copy(grid, grid + n, mReference.grid.begin());
  mReference.gridCount = n;
}
