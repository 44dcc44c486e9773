/*
 * Checks the two spectrum analysers, the reference curve and the meters as the controls and the
 * host change them. Each test gets a fresh plug, built after a scoped data home. Parameters are
 * set through the control path or the host path from plugtest, and blocks go through Process. The
 * results are compared with coefficients, geometry and queue states written out here, with the
 * scope's flags and views, or with standalone SpectrumAnalyzer objects fed the same signals
 * directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "editor/display/IScope.h"
#include "plugin/controller/Brimlow.h"
#include "plugin/engine/ParamIndex.h"
#include "plugin/engine/display/SpectrumAnalyzer.h"
#include "tests/plugin/controller/PlugTestSupport.h"
#include "tests/plugin/controller/ReferencePoints.h"

namespace {

using plugtest::Process;
using plugtest::SetFromHost;
using plugtest::SetViaControl;

constexpr double kRate = 44100.0;

// A sine of amplitude 0.5 at 0.05 radians a sample, about 351 Hz at kRate. Every call gives the
// same samples, so two calls make identical channels.
std::vector<double> Tone(int n) {
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) v[i] = 0.5 * std::sin(0.05 * i);
  return v;
}

class AnalyzerOperationsTest : public ::testing::Test {
 protected:
  // Declared before mPlug, so the data home exists when MakePlug runs and outlives the plug:
  // members are built in order and destroyed in reverse.
  ScopedDataHome mHome;
  std::unique_ptr<Brimlow> mPlug{MakePlug()};
  Brimlow& Plug() { return *mPlug; }
  IScope& Scope() { return *mPlug->GetScope(); }

  // The release coefficient written out: k whole hops per display frame.
  static double Coefficient(double seconds, int binCount) {
    // With 4096 bins, k is trunc(4096 / 240) = 17. A speed of 9.999 s then gives 10^(17 /
    // -4409.56), about 0.99116.
    const double k = std::trunc(binCount / (4 * 60.0));
    return std::pow(10.0, k / ((seconds / -100.0) * kRate));
  }
};

TEST_F(AnalyzerOperationsTest, SpeedSetsBothAnalysersAndTheCurveTheGraphDraws) {
  SetViaControl(Plug(), kParamShowMax, 1);
  EXPECT_TRUE(Scope().mShowMax);
  // 9999 ms is the speed that shows the average here. It appears twice so the switch is checked
  // both ways, and the list ends on 20 ms, in running mode.
  const struct {
    double ms;
    bool average;
  } cases[] = {{9999.0, true}, {9998.0, false}, {1000.0, false}, {9999.0, true}, {20.0, false}};
  for (const auto& c : cases) {
    SetViaControl(Plug(), kParamAnalyzerSpeed, c.ms);
    EXPECT_EQ(Plug().Mirrors().analyzerSpeedMs, c.ms);
    EXPECT_EQ(Scope().mShowAverage, c.average) << c.ms;
    EXPECT_EQ(Scope().mShowRunning, !c.average) << c.ms;
    EXPECT_TRUE(Scope().mShowMax);
    EXPECT_EQ(Scope().mFrameRate, 60.0);
    EXPECT_EQ(Scope().mAttackMs, 0.0);
    for (const SpectrumAnalyzer* a : {Plug().PreAnalyzer(), Plug().PostAnalyzer()}) {
      // Both analysers keep the default bin count, so the expected coefficient uses 4096; the rise
      // coefficient stays zero at every speed.
      EXPECT_NEAR(a->FallCoeff(), Coefficient(c.ms / 1000.0, 4096), 1e-15) << c.ms;
      EXPECT_EQ(a->RiseCoeff(), 0.0);
    }
  }
  SetViaControl(Plug(), kParamShowMax, 0);
  EXPECT_FALSE(Scope().mShowMax);
  EXPECT_FALSE(Scope().mShowAverage);
}

TEST_F(AnalyzerOperationsTest, HiResRebuildsBothAnalysersAndLaysTheReferenceOnTheNewGrid) {
  const std::vector<double> freqs = referencetest::CapturePointFrequencies();
  ASSERT_EQ(static_cast<int>(freqs.size()), ReferenceCapture::GetCount());
  std::vector<double> mags(freqs.size());
  // Magnitudes follow the point's index modulo 3 (flat at 1, then 1 + log10 f, then 1 + 2 log10
  // f), so taking the wrong neighbour in the interpolation would show.
  for (size_t i = 0; i < freqs.size(); ++i) mags[i] = 1.0 + std::log10(freqs[i]) * (i % 3);
  {
    // No loader is wired up yet: the test plays one.
    WDL_MutexLock lock(Plug().GetMutex());
    // Reference() hands out a const object, hence the cast; the write is made while holding the
    // plug mutex.
    ASSERT_TRUE(const_cast<ReferenceCapture&>(Plug().Reference())
                    .Set(freqs.data(), mags.data(), static_cast<int>(freqs.size())));
  }
  SetViaControl(Plug(), kParamFilterMode, 1);
  SetViaControl(Plug(), kParamAnalyzerSpeed, 500.0);

  // The list 1, 0, 1 switches both ways; 32768- and 8192-point FFTs give 16384 and 4096 bins.
  const struct {
    int hiRes;
    int fftLength;
  } cases[] = {{1, 32768}, {0, 8192}, {1, 32768}};
  for (const auto& c : cases) {
    // Input is queued first, so the later check that Filled() is zero shows that the switch
    // dropped the queue.
    Process(Plug(), Tone(4096), Tone(4096));
    SetViaControl(Plug(), kParamHiResAnalyzer, c.hiRes);
    const int bins = c.fftLength / 2;
    for (const SpectrumAnalyzer* a : {Plug().PreAnalyzer(), Plug().PostAnalyzer()}) {
      EXPECT_EQ(a->FftLength(), c.fftLength);
      EXPECT_EQ(a->BinCount(), bins);
      EXPECT_EQ(a->Overlap(), 4);
      EXPECT_EQ(a->Resolution(), 2);
      // Two seconds at 44100 Hz, whatever the FFT length.
      EXPECT_EQ(a->InputCapacity(), 2 * 44100);
      EXPECT_EQ(a->Filled(), 0);  // what was queued belongs to the old frames
      EXPECT_TRUE(a->Enabled());
      // At 500 ms, k is 68 for 16384 bins and 17 for 4096 bins.
      EXPECT_NEAR(a->FallCoeff(), Coefficient(0.5, bins), 1e-15);
    }
    EXPECT_EQ(Scope().mSpectrumViews[IScope::kPreView].binCount, bins);
    EXPECT_EQ(Scope().mSpectrumViews[IScope::kPostView].binCount, bins);
    EXPECT_EQ(Scope().mSpectrumViews[IScope::kReferenceView].binCount, bins);

    // The straight line between the reference points either side of each
    // bin's frequency (held to 10 .. 20000 Hz), written out here.
    ASSERT_EQ(Plug().ReferenceGridCount(), bins);
    const double* grid = Plug().ReferenceGrid();
    for (int i = 0; i < bins; i += 97) {
      // Bin i's frequency on a linear grid from 0 to 22050 Hz; bin 0 is clamped up to 10 Hz.
      const double f = std::clamp(i * (kRate / 2) / (bins - 1), 10.0, 20000.0);
      // The loop walks to the last point at or below f and stops at size - 2, so j + 1 always
      // indexes a point; the points are taken as ascending.
      size_t j = 0;
      while (j + 2 < freqs.size() && freqs[j + 1] <= f) ++j;
      const double t = (f - freqs[j]) / (freqs[j + 1] - freqs[j]);
      EXPECT_NEAR(grid[i], mags[j] + t * (mags[j + 1] - mags[j]), 1e-9) << i;
    }
  }
}

TEST_F(AnalyzerOperationsTest, FilterModeAndAnalyzerModeChangesForgetWhatWasHeard) {
  const struct {
    int paramIdx;
    double value;
  } changes[] = {{kParamFilterMode, 2}, {kParamAnalyzerMode, 3}, {kParamFilterMode, 0}};
  for (const auto& c : changes) {
    // Longer than the latency: the pre analyser hears the input as late as
    // the output, and nothing before the input began.
    Process(Plug(), Tone(10240), Tone(10240));
    ASSERT_GT(Plug().PreAnalyzer()->Filled(), 0);
    ASSERT_GT(Plug().PostAnalyzer()->Filled(), 0);
    SetFromHost(Plug(), c.paramIdx, c.value);
    EXPECT_EQ(Plug().PreAnalyzer()->Filled(), 0) << c.paramIdx;
    EXPECT_EQ(Plug().PostAnalyzer()->Filled(), 0) << c.paramIdx;
  }
  // The same analyser mode again keeps the queue.
  Process(Plug(), Tone(2048), Tone(2048));
  // The last change above already set analyser mode 3, so this is a repeat.
  SetFromHost(Plug(), kParamAnalyzerMode, 3);
  EXPECT_GT(Plug().PreAnalyzer()->Filled(), 0);
}

// The pre analyser is fed the input as late as the output, from the
// input's start on (nothing delays it again, and no silence from before the
// start is analysed); the post analyser the output before the output gain.
// Each must hold the spectra of an analyser of its own fed that directly.
TEST_F(AnalyzerOperationsTest, AnalysersSeeTheInputAsLateAsTheOutputAndTheOutputBeforeItsGain) {
  SetViaControl(Plug(), kParamFilterMode, 4);  // "LinearPhase Eco": a latency
  SetViaControl(Plug(), kParamOutputGain, 6.0);
  const int latency = Plug().TotalLatency();
  ASSERT_GT(latency, 0);
  constexpr int kBlock = 2048, kBlocks = 20;
  std::vector<double> left(kBlock * kBlocks), right(left.size());
  for (size_t i = 0; i < left.size(); ++i) {
    // A sine plus a slow chirp on the left and a faster sine on the right, so the spectra differ
    // between channels and across bins.
    left[i] = 0.5 * std::sin(0.05 * i) + 0.1 * std::sin(0.0021 * i * i / 4096.0);
    right[i] = 0.3 * std::sin(0.17 * i);
  }
  std::vector<double> outL, outR;
  for (int b = 0; b < kBlocks; ++b) {
    const std::vector<double> l(left.begin() + b * kBlock, left.begin() + (b + 1) * kBlock);
    const std::vector<double> r(right.begin() + b * kBlock, right.begin() + (b + 1) * kBlock);
    const std::vector<std::vector<double>> out = Process(Plug(), l, r);
    outL.insert(outL.end(), out[0].begin(), out[0].end());
    outR.insert(outR.end(), out[1].begin(), out[1].end());
  }
  ASSERT_EQ(Plug().TotalLatency(), latency);
  Plug().UpdateAnalyzers();

  SpectrumAnalyzer pre, post;
  // 6 dB is a factor of about 1.9953; dividing the output by it rebuilds what the post analyser
  // was fed.
  const double gain = std::pow(10.0, 6.0 / 20.0);
  for (std::vector<double>* x : {&outL, &outR}) {
    for (double& v : *x) v /= gain;
  }
  // The plug's pre tap lags the input by the latency, so after all the blocks it has heard only
  // the first total minus latency input samples.
  const int delayed = static_cast<int>(left.size()) - latency;
  double* inputs[2] = {left.data(), right.data()};
  double* outputs[2] = {outL.data(), outR.data()};
  for (auto [analyzer, channels, n] : {std::make_tuple(&pre, inputs, delayed),
                                       std::make_tuple(&post, outputs, static_cast<int>(outL.size()))}) {
    analyzer->SetSampleRate(kRate);
    analyzer->AllocAnalyzerBuffers();
    analyzer->SetSpeed(Plug().Mirrors().analyzerSpeedMs * 0.001, 0.0, 60.0);
    analyzer->SetEnabled(true);
    analyzer->FeedInput(channels, n, 2, -1, false);
    analyzer->AnalyzeFrames();
  }
  const auto expectSpectra = [](const SpectrumAnalyzer& plug, const SpectrumAnalyzer& own, double tolerance) {
    // Requiring more than four averaged frames means real analysis is compared; each bin's
    // tolerance scales with the largest bin of the reference spectrum.
    ASSERT_GT(own.AverageCount(), 4);
    EXPECT_EQ(plug.AverageCount(), own.AverageCount());
    const double largest = *std::max_element(own.Average(), own.Average() + own.BinCount());
    for (int k = 0; k < own.BinCount(); ++k) {
      ASSERT_NEAR(plug.Average()[k], own.Average()[k], tolerance * largest) << k;
      ASSERT_NEAR(plug.Smoothed()[k], own.Smoothed()[k], tolerance * largest) << k;
    }
  };
  // The input's own samples: exactly.
  expectSpectra(*Plug().PreAnalyzer(), pre, 0.0);
  // The output divided by the gain here: within its rounding, against
  // the spectrum's peak.
  expectSpectra(*Plug().PostAnalyzer(), post, 1e-12);
}

TEST_F(AnalyzerOperationsTest, ResetMetersClearsLevelsAndMaxima) {
  // Meter mode 1 is set so the check below can show that the reset zeroes the readings and leaves
  // the mode alone.
  SetViaControl(Plug(), kParamMainMeterMode, 1);
  Process(Plug(), Tone(8192), Tone(8192));
  ASSERT_GT(Plug().GetMeters().InputReading().maximumOut, 0.0);
  ASSERT_GT(Plug().GetMeters().OutputReading().current, 0.0);
  {
    WDL_MutexLock lock(Plug().GetMutex());
    Plug().ResetMeters();
  }
  for (const Meters::Reading& r : {Plug().GetMeters().InputReading(), Plug().GetMeters().OutputReading()}) {
    EXPECT_EQ(r.current, 0.0);
    EXPECT_EQ(r.maximumOut, 0.0);
  }
  // The mode stays.
  EXPECT_EQ(Plug().GetMeters().MeterModeValue(), 1);
}

}  // namespace
