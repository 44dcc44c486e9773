#pragma once

#include <cstdint>
#include <vector>

#include "plugin/engine/ParamMirrors.h"
#include "plugin/controller/ReferenceCapture.h"

class SpectrumAnalyzer;

// What the editor draws of the plug-in's state: the band settings, the
// analysers' display curves and the reference, copied under the plug mutex.
//
// Owner: the editor's thread. It alone takes these copies (under the plug
// mutex, where every other thread changes the originals) and reads them
// (while drawing, without the lock), so the drawing never meets a half
// written value, a cleared curve or a grid being laid. Every array is made
// here at its largest size: a pointer the display holds stays valid for the
// object's life.
class ShownDisplayData {
 public:
  struct Bands {
    int active[kNumBands] = {};
    int type[kNumBands] = {};
    int chMode[kNumBands] = {};
    int slope[kNumBands] = {};
    int solo[kNumBands] = {};
    double gain[kNumBands] = {};
    double freq[kNumBands] = {};
    double q[kNumBands] = {};
  };
  // One analyser: its display points and three curves (copies), and its
  // per-bin spectra, which the refresh writes on this same thread and no
  // other thread touches.
  struct Spectrum {
    int pointCount = 0;
    std::vector<double> freqs, max, running, average;
    int binCount = 0;
    const double* binMax = nullptr;
    const double* binRunning = nullptr;
    const double* binAverage = nullptr;
  };
  struct Reference {
    double freqs[kReferencePointCount] = {};
    double magnitudes[kReferencePointCount] = {};
    std::vector<double> grid;
    int gridCount = 0;
  };

  ShownDisplayData();

  // ---- Under the plug mutex, on the editor's thread ------------------------
  void TakeBands(const ParamMirrors& mirrors);
  // A null analyser shows nothing.
  void TakeSpectrum(Spectrum& shown, const SpectrumAnalyzer* analyzer);
  // Copies only when the generation moved since the last copy: the grid
  // may hold thousands of values, and the lock is the audio thread's too.
  void TakeReference(const ReferenceCapture& reference, const double* grid, int gridCount, uint64_t generation);

  const Bands& GetBands() const { return mBands; }
  Spectrum& Pre() { return mPre; }
  Spectrum& Post() { return mPost; }
  const Reference& GetReference() const { return mReference; }

 private:
  Bands mBands;
  Spectrum mPre;
  Spectrum mPost;
  Reference mReference;
  bool mReferenceTaken = false;
  uint64_t mReferenceGeneration = 0;
};
