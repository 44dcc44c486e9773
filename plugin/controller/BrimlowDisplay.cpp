/*
 * Passes the controller's band mirrors, the pre and post analyser spectra and the reference
 * capture to the graph scope for drawing. HandOverDisplayData takes the mutex and copies the band
 * mirrors into mShown. It then points the scope's band fields at that copy and calls
 * TakeShownSpectra, which refreshes mShown's spectra and reference and then fills the scope's
 * three spectrum views.
 */
#include "editor/BandControlGreying.h"
#include "editor/display/IScope.h"
#include "plugin/controller/Brimlow.h"
#include "plugin/engine/ParamIndex.h"

namespace {

// Only pointers into shown's storage are handed over, not copies, so the view reads whatever shown
// holds until it is filled again.
void FillView(const ShownDisplayData::Spectrum& shown, SpectrumView* view) {
  view->bandCount = shown.pointCount;
  view->bandFrequencies = shown.freqs.data();
  view->bandMax = shown.max.data();
  view->bandRunning = shown.running.data();
  view->bandAverage = shown.average.data();
  view->binCount = shown.binCount;
  view->binMax = shown.binMax;
  view->binRunning = shown.binRunning;
  view->binAverage = shown.binAverage;
}

}  // namespace

// The index follows the pointer: a null scope always gets -1, whatever index was passed.
void Brimlow::SetScope(IScope* scope, int controlIndex) {
  mScope = scope;
  mScopeControlIdx = scope ? controlIndex : -1;
}

// Drops both editor-owned pointers together with the controls they belong to.
void Brimlow::OnControlsCleared() {
  SetScope(nullptr, -1);
  mAnalyzerMenu = nullptr;
}

void Brimlow::UpdateBandControls(int band, int type) { BandControlGreying::UpdateBandControls(GetGUI(), band, type); }

void Brimlow::UpdateAllBandControls() {
  // A full rebuild of the editor calls this outside any dispatch.
  WDL_MutexLock lock(GetMutex());
  BandControlGreying::UpdateAllBandControls(GetGUI(), mMirrors.bandType);
}

// With no scope it returns before taking the lock, so nothing is copied into mShown.
void Brimlow::HandOverDisplayData() {
  if (!mScope) return;
  WDL_MutexLock lock(GetMutex());
  mShown.TakeBands(mMirrors);
  const ShownDisplayData::Bands& bands = mShown.GetBands();
  mScope->mNumBands = kNumBands;
  mScope->mBandActive = bands.active;
  mScope->mBandType = bands.type;
  mScope->mBandGain = bands.gain;
  mScope->mBandFreq = bands.freq;
  mScope->mBandQ = bands.q;
  mScope->mBandChMode = bands.chMode;
  mScope->mBandSlope = bands.slope;
  mScope->mBandSolo = bands.solo;
  // Every band's Type, ChMode and Slope carry band 0's texts: the band
  // menu reads them there.
  mScope->mTypeParam = BandParamIndex(0, kBandType);
  mScope->mChModeParam = BandParamIndex(0, kBandChMode);
  mScope->mSlopeParam = BandParamIndex(0, kBandSlope);
  mScope->mSampleRate = mDspSampleRate;
  CopyGraphSwitchesToScope();
  TakeShownSpectra();

  // Runs last, after every band field, the sample rate and the spectra are set on the scope.
  mScope->UpdateBandHandles();
}

void Brimlow::CommitReference(const ReferenceCapture& fresh) {
  WDL_MutexLock lock(GetMutex());
  // Commit is given the mutex that this function already holds.
  mReference.Commit(fresh, GetMutex(), mReferenceGrid.Get(), mReferenceGridCount, mDspSampleRate);
  ++mReferenceGeneration;
}

void Brimlow::LayReferenceOnGrid(int gridCount) {
  mReferenceGridCount = gridCount;
  mReference.LayOnGrid(mReferenceGrid.Get(), mReferenceGridCount, mDspSampleRate);
  ++mReferenceGeneration;
}

void Brimlow::TakeShownSpectra() {
  mShown.TakeSpectrum(mShown.Pre(), mPreAnalyzer.get());
  mShown.TakeSpectrum(mShown.Post(), mPostAnalyzer.get());
  mShown.TakeReference(mReference, mReferenceGrid.Get(), mReferenceGridCount, mReferenceGeneration);
  ShowSpectraOnScope();
}

void Brimlow::ShowSpectraOnScope() {
  if (!mScope) return;
  FillView(mShown.Pre(), &mScope->mSpectrumViews[IScope::kPreView]);
  FillView(mShown.Post(), &mScope->mSpectrumViews[IScope::kPostView]);
  const ShownDisplayData::Reference& shown = mShown.GetReference();
  SpectrumView& reference = mScope->mSpectrumViews[IScope::kReferenceView];
  // Cleared first, so the max and average fields that are not set below stay empty instead of
  // keeping earlier pointers.
  reference = SpectrumView();
  reference.bandCount = ReferenceCapture::GetCount();
  reference.bandFrequencies = shown.freqs;
  reference.bandRunning = shown.magnitudes;
  reference.binCount = shown.gridCount;
  reference.binRunning = shown.grid.data();
}
