/*
 * Runs a band one sample at a time and reads its magnitude, both by the same branch on its mode.
 * In design mode, the first set's design at mIndexA runs, followed by the second set's design at
 * mIndexB for the types BandUsesSecondDesign names. In section mode, the sections
 * ForEachRunningSection visits run, with the flat tilt's factor or offset applied after them. Any
 * other mode passes the input through and reads 0 dB.
 */
#include "plugin/engine/bands/BandProcessing.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "dsp/Levels.h"
#include "plugin/engine/bands/BandTypes.h"

namespace {

double DesignResponseDB(const Dsp::Filter& design, double frequency, double sampleRate) {
  // The frequency goes to response as a fraction of the rate: 1000 Hz at 48000 Hz is about 0.0208.
  return Levels::AmpToDb(std::abs(design.response(frequency / sampleRate)));
}

}  // namespace

double ProcessBandSample(BandFilter& band, double input) {
  if (band.mMode == BandFilter::kModeDesigns) {
    double sample = input;
    double* channels[1] = {&sample};
    // The one-sample buffer is processed in place, so the second design takes the first one's
    // output.
    band.mDesignSet1[band.mIndexA]->process(1, channels);
    if (BandUsesSecondDesign(band.mType)) band.mDesignSet2[band.mIndexB]->process(1, channels);
    return sample;
  }
  if (band.mMode != BandFilter::kModeSections) return input;
  double y = input;
  ForEachRunningSection(band, [&y](BiquadSection& s) { y = ProcessBiquadSample(s, y); });
  if (band.mType == kTypeAFlatTilt) y *= band.mOutputFactor;
  return y;
}

void ResetBand(BandFilter& band) {
  for (BiquadSection& s : band.mStages) ClearBiquadState(s);
  ClearBiquadState(band.mCorrection);
  ClearBiquadState(band.mOddSection);
  // Every design in both sets is reset, not only the one at mIndexA or mIndexB.
  for (auto& design : band.mDesignSet1) design->reset();
  for (auto& design : band.mDesignSet2) design->reset();
}

double GetBandResponseDB(const BandFilter& band, double frequency, double sampleRate) {
  // At 48000 Hz, a read at 30000 Hz is taken at 23999 Hz.
  const double f = std::min(frequency, 0.5 * sampleRate - 1.0);
  if (band.mMode == BandFilter::kModeDesigns) {
    double db = DesignResponseDB(*band.mDesignSet1[band.mIndexA], f, sampleRate);
    // The designs run in series, so their gains multiply and their dB add.
    if (BandUsesSecondDesign(band.mType)) db += DesignResponseDB(*band.mDesignSet2[band.mIndexB], f, sampleRate);
    return db;
  }
  if (band.mMode != BandFilter::kModeSections) return 0.0;
  double db = 0.0;
  ForEachRunningSection(band, [&](const BiquadSection& s) { db += GetBiquadResponseDB(s, f, sampleRate); });
  if (band.mType == kTypeAFlatTilt) db += band.mLevelOffsetDb;
  return db;
}
