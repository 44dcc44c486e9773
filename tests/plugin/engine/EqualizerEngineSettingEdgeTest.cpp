// The engine at the corners of the band parameters' ranges: "A - Peak" at
// -48 dB with Q 0.01 to 0.03 from 12 kHz up to the top of the frequency
// range, a cut that reaches far down into the audio band and whose matched
// formulas overflow. In every filter mode and at every oversampling factor
// it is heard as asked (finite, audible, the asked cut at its centre),
// drawn as it is heard, and leaves nothing behind when it is undone. And
// the top of the ranges: twelve bands whose boost is more than a host's
// 32-bit floats can hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plugin/engine/EqualizerEngine.h"
#include "plugin/engine/bands/BandDesign.h"
#include "plugin/engine/display/EQCurve.h"
#include "tests/plugin/engine/EngineTestSupport.h"
#include "tests/support/EngineModeCases.h"

namespace {

using EngineModeCases::AllModes;
using EngineModeCases::ModeCase;
using EngineModeCases::ModeName;
using EngineTestSupport::Channels;
constexpr int kBlock = 512;
constexpr double kCutDb = -48.0;
constexpr double kToneAmplitude = 0.25;

struct Corner {
  double hostRate, frequencyHz, q;
};

// 12 kHz, and frequencies the band is heard at only up to 0.495 x the rate
// it runs at: at 1x the cut sits at the top of the host's band, at 2x and
// 4x above it.
const Corner kCorners[] = {
    {48000, 12000, 0.01}, {44100, 12000, 0.03}, {48000, 30000, 0.01}, {44100, 30000, 0.03}, {48000, 48000, 0.01}};

bool AllFinite(const std::vector<double>& v, int from, int to) {
  for (int i = from; i < to; ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

double LevelDb(const std::vector<double>& out, double frequencyHz, double rate, int start, int count) {
  return EngineTestSupport::ToneLevelDb(out, frequencyHz, rate, start, count) - 20.0 * std::log10(kToneAmplitude);
}

class EngineCorners : public ::testing::TestWithParam<ModeCase> {};

TEST_P(EngineCorners, DeepWideCutsAreHeardAsAskedAndDrawnAsHeard) {
  const ModeCase mc = GetParam();
  for (const Corner c : kCorners) {
    SCOPED_TRACE(std::to_string(c.frequencyHz) + " Hz, Q " + std::to_string(c.q) + " at " + std::to_string(c.hostRate));
    ParamMirrors m;
    EngineTestSupport::SetPeak(m, 0, c.frequencyHz, kCutDb, c.q);
    m.osFactor = mc.osFactor;
    EqualizerEngine engine(&m);
    engine.Setup(c.hostRate, kBlock, 2, 2);
    EngineTestSupport::ApplyModes(engine, m, mc.filterMode, mc.osFactor);

    // Where the cut is heard: the band's frequency as the processing rate
    // holds it. Measured where the converters pass it untouched.
    const double centre = ClampBandFrequency(c.frequencyHz, mc.osFactor * c.hostRate);
    const bool centreHeard = centre < (mc.osFactor == 1 ? 0.5 : 0.45) * c.hostRate;
    // Long enough for the cut's slow pole (about a thousand samples) and
    // the latency; 0.2 s of whole cycles of 1 kHz measured.
    const int settle = engine.GetTotalLatency() + static_cast<int>(c.hostRate / 2);
    const int window = static_cast<int>(c.hostRate / 5);
    std::vector<double> tone = EngineTestSupport::Sine(settle + window, 1000.0, c.hostRate, kToneAmplitude);
    if (centreHeard) {
      const std::vector<double> atCentre = EngineTestSupport::Sine(settle + window, centre, c.hostRate, kToneAmplitude);
      for (size_t i = 0; i < tone.size(); ++i) tone[i] += atCentre[i];
    }
    const Channels out = EngineTestSupport::Run(engine, {tone, tone}, 2, kBlock);
    for (int ch = 0; ch < 2; ++ch) {
      ASSERT_TRUE(AllFinite(out[ch], 0, settle + window)) << ch;
      const double at1k = LevelDb(out[ch], 1000.0, c.hostRate, settle, window);
      // Audible, and as deep as the curve the display draws for it.
      EXPECT_GT(at1k, -45.0) << ch;
      EXPECT_NEAR(at1k, GetEQCurveValue(engine.GetDisplayBands(), m, c.hostRate, 1000.0, kChannelAll, -1), 0.5) << ch;
      if (centreHeard) {
        EXPECT_NEAR(LevelDb(out[ch], centre, c.hostRate, settle, window), kCutDb, 0.5) << ch;
      }
    }

    // Undone in two steps, as a user would: the gain back to 0 dB, then the
    // band off. The very next block is clean each time, and in the end the
    // tone passes at its own level.
    const std::vector<double> after = EngineTestSupport::Sine(settle + window, 1000.0, c.hostRate, kToneAmplitude);
    m.bandGain[0] = 0.0;
    EngineTestSupport::ApplyBandEdit(engine, m);
    const Channels flat = EngineTestSupport::Run(engine, {after, after}, 2, kBlock);
    m.bandActive[0] = 0;
    EngineTestSupport::ApplyBandEdit(engine, m);
    const Channels off = EngineTestSupport::Run(engine, {after, after}, 2, kBlock);
    for (int ch = 0; ch < 2; ++ch) {
      ASSERT_TRUE(AllFinite(flat[ch], 0, kBlock)) << ch;
      ASSERT_TRUE(AllFinite(off[ch], 0, settle + window)) << ch;
      EXPECT_NEAR(LevelDb(flat[ch], 1000.0, c.hostRate, settle, window), 0.0, 0.05) << ch;
      EXPECT_NEAR(LevelDb(off[ch], 1000.0, c.hostRate, settle, window), 0.0, 0.05) << ch;
    }
    EXPECT_EQ(engine.GetFilterBank().GetBandGuard().GetSilencedBlocks(), 0);
    EXPECT_EQ(engine.GetFilterBank().GetConvolution().GetGuard().GetSilencedBlocks(), 0);
    EXPECT_EQ(engine.GetOversampling().GetGuard().GetSilencedBlocks(), 0);
    EXPECT_EQ(engine.GetOutputGuard().GetSilencedBlocks(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(AllModes, EngineCorners, ::testing::ValuesIn(AllModes()), ModeName);

// Twelve "A - Low Shelf" bands at the top of the frequency, gain and Q
// ranges ask for some 1000 dB: finite in the engine's doubles, far past
// what a float holds. Every sample that leaves is one a float holds, those
// past it leave as the largest float and are counted, and nothing is
// silenced: the bands are stable and hold what they were asked for.
class EngineTopOfTheRanges : public ::testing::TestWithParam<ModeCase> {};

TEST_P(EngineTopOfTheRanges, TwelveFullShelvesLeaveNothingAFloatCannotHold) {
  const ModeCase mc = GetParam();
  constexpr double kRate = 48000.0;
  ParamMirrors m;
  for (int b = 0; b < kNumBands; ++b) {
    EngineTestSupport::SetPeak(m, b, 48000.0, 48.0, 100.0);
    m.bandType[b] = kTypeALowShelf;
  }
  m.osFactor = mc.osFactor;
  EqualizerEngine engine(&m);
  engine.Setup(kRate, kBlock, 2, 2);
  EngineTestSupport::ApplyModes(engine, m, mc.filterMode, mc.osFactor);
  const int total = engine.GetTotalLatency() + static_cast<int>(kRate / 4);
  const std::vector<double> noise = EngineTestSupport::Noise(total, 47);
  const Channels out = EngineTestSupport::Run(engine, {noise, noise}, 2, kBlock);
  const double largest = std::numeric_limits<float>::max();
  int64_t atTheTop = 0, afterLatency = 0;
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = 0; i < total; ++i) {
      ASSERT_TRUE(std::isfinite(static_cast<float>(out[ch][i]))) << ch << " at " << i;
      if (std::fabs(out[ch][i]) != largest) continue;
      ++atTheTop;
      if (i >= engine.GetTotalLatency()) ++afterLatency;
    }
  }
  // Where the shelves are heard at full strength (without oversampling,
  // at the top of the host's band), most of what they make is past the
  // range; the FIR modes and the higher rates hear less of them.
  if (mc.osFactor == 1) {
    EXPECT_GT(afterLatency, total - engine.GetTotalLatency());
  }
  EXPECT_EQ(engine.GetOutputGuard().GetLimitedSamples(), atTheTop);
  EXPECT_EQ(engine.GetOutputGuard().GetSilencedBlocks(), 0);
}

INSTANTIATE_TEST_SUITE_P(AllModes, EngineTopOfTheRanges, ::testing::ValuesIn(AllModes()), ModeName);

}  // namespace
