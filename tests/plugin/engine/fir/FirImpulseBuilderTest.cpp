/*
 * Checks the FIR impulses the builder renders from the band parameters against the per-sample band
 * filters. A fixture owns the parameter mirrors, two band banks and the builder. Build hands these
 * over with a length, a filter mode and a design rate of factor × 48 kHz, and Buffer reads back
 * the left, right, mid and side responses. Each expected response is a unit impulse run through
 * freshly designed bands, times the fade the builder lays over the response. Together the tests
 * pin down routing, solo, the phase modes, the lengths and the state left in the banks.
 */
#include "plugin/engine/fir/FirImpulseBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "plugin/engine/bands/BandDesign.h"
#include "plugin/engine/bands/BandProcessing.h"
#include "tests/plugin/engine/EngineTestSupport.h"

namespace {

using EngineTestSupport::kPi;
constexpr double kHostRate = 48000.0;

// The fade of sample i of an L-sample response: the second half of a
// squared Hann window of 2L points.
double Fade(int i, int length) {
  // At i = 0 the angle 2πL/(2L-1) is just past π, so h is just under 1. At i = L-1 the angle is
  // exactly 2π and h is 0, so the fade falls from nearly 1 to exactly 0 over the response.
  const double h = 0.5 - 0.5 * std::cos(2.0 * kPi * (length + i) / (2.0 * length - 1.0));
  return h * h;
}

// The first `length` samples of one band's impulse response, run on a
// band of its own.
std::vector<double> BandImpulse(const ParamMirrors& m, int b, int length, double rate) {
  // A band that has never run, so its response starts from rest and no other band of the chain
  // reaches it.
  BandFilter band;
  DesignBand(band, m.bandType[b], m.bandFreq[b], m.bandGain[b], m.bandQ[b], m.bandSlope[b], rate, true);
  std::vector<double> h(length);
  for (int i = 0; i < length; ++i) h[i] = ProcessBandSample(band, i == 0 ? 1.0 : 0.0);
  return h;
}

// One bin of the plain DFT, summed term by term in O(n); only a few bins are compared, so no FFT
// is needed.
std::complex<double> Dft(const double* x, int n, int bin) {
  std::complex<double> sum(0.0, 0.0);
  for (int i = 0; i < n; ++i) sum += x[i] * std::polar(1.0, -2.0 * kPi * bin * i / n);
  return sum;
}

class FirImpulseBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override { builder.Init(); }
  void Build(int length, int filterMode, int factor = 1) {
    // The design rate is factor × 48 kHz. The last argument is the rate the two banks are left
    // designed at, which the display bank test checks.
    builder.Build(first, second, m, length, filterMode, factor * kHostRate, 2.0 * kHostRate);
  }
  // Index 0 to 3 picks left, right, mid, side, the order every channel loop below uses.
  const double* Buffer(int channel) const {
    const double* buffers[] = {builder.Left(), builder.Right(), builder.Mid(), builder.Side()};
    return buffers[channel];
  }

  ParamMirrors m;
  BandFilter first[kNumBands], second[kNumBands];
  FirImpulseBuilder builder;
};

TEST_F(FirImpulseBuilderTest, NoBandGivesFadedUnitImpulses) {
  const int length = 2048;
  for (int mode : {1, 4}) {
    Build(length, mode);
    // Mode 4 centres the lone impulse at length / 2 and mode 1 puts it at 0. Both carry the fade's
    // weight for sample 0, not for the sample the impulse lands on.
    const int centre = mode == 4 ? length / 2 : 0;
    for (int c = 0; c < 4; ++c) {
      for (int i = 0; i < length; ++i) {
        ASSERT_NEAR(Buffer(c)[i], i == centre ? Fade(0, length) : 0.0, 1e-12) << mode << " " << c << " " << i;
      }
    }
  }
}

struct RoutingCase {
  int chMode;
  bool acts[4];  // left, right, mid, side
};

class FirImpulseRouting : public FirImpulseBuilderTest, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(FirImpulseRouting, EachBufferHoldsTheBandsOfItsChannel) {
  const RoutingCase c = GetParam();
  const int length = 4096;
  EngineTestSupport::SetPeak(m, 4, 700.0, 9.0, 2.0, c.chMode);
  // Mode 2 at factor 2 designs at 96 kHz, the rate BandImpulse is given below, so the two
  // responses can agree to 1e-12.
  Build(length, 2, 2);
  const std::vector<double> band = BandImpulse(m, 4, length, 2 * kHostRate);
  for (int ch = 0; ch < 4; ++ch) {
    for (int i = 0; i < length; ++i) {
      // A channel the band does not act on holds the faded unit impulse alone.
      const double raw = c.acts[ch] ? band[i] : (i == 0 ? 1.0 : 0.0);
      ASSERT_NEAR(Buffer(ch)[i], raw * Fade(i, length), 1e-12) << ch << " " << i;
    }
  }
}

// Channel mode 0 reaches both left and right, while modes 1 to 4 reach only left, right, mid or
// side. Each is judged by which buffers differ from the bare impulse.
INSTANTIATE_TEST_SUITE_P(ChannelModes, FirImpulseRouting,
                         ::testing::Values(RoutingCase{0, {true, true, false, false}},
                                           RoutingCase{1, {true, false, false, false}},
                                           RoutingCase{2, {false, true, false, false}},
                                           RoutingCase{3, {false, false, true, false}},
                                           RoutingCase{4, {false, false, false, true}}));

// Every band type, slope and channel mode in one chain: each buffer is the
// per-sample chain's unit-impulse response times the fade, bit for bit, as
// the offline runs' outputs depend on it.
TEST_F(FirImpulseBuilderTest, ResponsesAreThePerSampleChainsBitForBit) {
  const int length = 4096;
  const double rate = 2 * kHostRate;
  for (int b = 0; b < kNumBands; ++b) {
    // Frequencies start at 60 Hz for b = 0 and rise by a factor of 250 every 11 bands, reaching 15
    // kHz at b = 11. Gains alternate +5 and -7 dB, Q grows by 0.2 a band, and the channel mode
    // cycles from 0 to 4.
    EngineTestSupport::SetPeak(m, b, 60.0 * std::pow(250.0, b / 11.0), b % 2 ? 5.0 : -7.0, 0.8 + 0.2 * b, b % 5);
    // Multipliers 3 and 5 step the type and slope indices through 0 to 15 in different orders, so
    // neighbouring bands differ in both.
    m.bandType[b] = (3 * b) % 16;
    m.bandSlope[b] = (5 * b) % 16;
  }
  Build(length, 2, 2);
  BandFilter firstRef[kNumBands], secondRef[kNumBands];
  for (BandFilter* bank : {firstRef, secondRef}) {
    for (int b = 0; b < kNumBands; ++b) {
      ResetBand(bank[b]);
      DesignBand(bank[b], m.bandType[b], m.bandFreq[b], m.bandGain[b], m.bandQ[b], m.bandSlope[b], rate, true);
    }
  }
  BandChain chain;
  chain.Select(m);
  for (int i = 0; i < length; ++i) {
    const double x = i == 0 ? 1.0 : 0.0;
    double left = x, right = x, mid = x, side = x;
    // Each channel is fed its own impulse: pass 1 shapes left and right, pass 2 shapes mid and
    // side, with no mid/side conversion between them.
    chain.RunPass1(firstRef, secondRef, left, right);
    chain.RunPass2(firstRef, secondRef, mid, side);
    const double expected[4] = {left, right, mid, side};
    for (int c = 0; c < 4; ++c) {
      // Exact equality, so the builder's own fade table is used rather than the local Fade, whose
      // rounding could differ in the last bit.
      ASSERT_EQ(Buffer(c)[i], expected[c] * builder.FadeFor(length)[i]) << c << " " << i;
    }
  }
}

TEST_F(FirImpulseBuilderTest, SoloLeavesOnlyActiveSoloedBands) {
  const int length = 2048;
  EngineTestSupport::SetPeak(m, 0, 200.0, 6.0, 1.0, 1);  // Left, not soloed
  EngineTestSupport::SetPeak(m, 1, 900.0, -6.0, 1.0, 2);  // Right, soloed
  m.bandSolo[1] = 1;
  m.bandSolo[2] = 1;  // soloed but inactive: acts nowhere
  EngineTestSupport::SetPeak(m, 2, 3000.0, 6.0, 1.0, 3);
  m.bandActive[2] = 0;
  Build(length, 1);
  // At factor 1 the builder designs at 48 kHz, so the reference band is designed at kHostRate as
  // well.
  const std::vector<double> band = BandImpulse(m, 1, length, kHostRate);
  for (int i = 0; i < length; ++i) {
    const double unit = i == 0 ? Fade(0, length) : 0.0;
    // With a band soloed, the unsoloed band 0 no longer shapes left, and the inactive band 2
    // leaves mid bare.
    ASSERT_NEAR(builder.Left()[i], unit, 1e-12) << i;
    ASSERT_NEAR(builder.Right()[i], band[i] * Fade(i, length), 1e-12) << i;
    ASSERT_NEAR(builder.Mid()[i], unit, 1e-12) << i;
  }
}

TEST_F(FirImpulseBuilderTest, LinearPhaseKeepsTheMagnitudeSymmetricAboutTheCentre) {
  const int length = 2048;
  EngineTestSupport::SetPeak(m, 3, 1500.0, 8.0, 3.0);
  // Modes 1 and 4 both give 2048 samples at factor 1, so their spectra can be compared bin for
  // bin.
  Build(length, 1);
  const std::vector<double> minimum(builder.Left(), builder.Left() + length);
  Build(length, 4);
  const double* linear = builder.Left();
  // Sample length/2 + k mirrors sample length/2 - k for every k up to the ends.
  for (int k = 1; k < length / 2; ++k) ASSERT_NEAR(linear[length / 2 + k], linear[length / 2 - k], 1e-12) << k;
  for (int bin : {0, 3, 64, 200, 1023}) {
    // Only the magnitudes must match the mode 1 response; the phases are free to differ.
    EXPECT_NEAR(std::abs(Dft(linear, length, bin)), std::abs(Dft(minimum.data(), length, bin)), 1e-9) << bin;
  }
}

TEST_F(FirImpulseBuilderTest, DisplayBankIsGivenBackAtTwiceTheHostRate) {
  EngineTestSupport::SetPeak(m, 5, 2500.0, -7.0, 1.5);
  // The build runs at four times the host rate (192 kHz). Afterwards, band 5 of each bank must be
  // the same filter as one designed fresh at 96 kHz.
  Build(16384, 3, 4);
  BandFilter fresh;
  DesignBand(fresh, 0, 2500.0, -7.0, 1.5, 0, 2.0 * kHostRate, true);
  for (const BandFilter* bank : {first, second}) {
    EXPECT_EQ(bank[5].mSampleRate, 2.0 * kHostRate);
    for (double f : {100.0, 2500.0, 20000.0}) {
      EXPECT_DOUBLE_EQ(GetBandResponseDB(bank[5], f, 2.0 * kHostRate), GetBandResponseDB(fresh, f, 2.0 * kHostRate));
    }
  }
}

TEST(FirImpulseBuilder, LengthsOfTheFilterModes) {
  // Rows are modes 0 to 6 and columns are factors 1, 2 and 4. Mode 0 gives no length, modes 4 to 6
  // repeat modes 1 to 3, and each length doubles with the factor.
  const int expected[7][3] = {{0, 0, 0},
                              {2048, 4096, 8192},
                              {4096, 8192, 16384},
                              {16384, 32768, 65536},
                              {2048, 4096, 8192},
                              {4096, 8192, 16384},
                              {16384, 32768, 65536}};
  for (int mode = 0; mode < 7; ++mode) {
    const int factors[3] = {1, 2, 4};
    for (int f = 0; f < 3; ++f) EXPECT_EQ(FirImpulseBuilder::LengthFor(mode, factors[f]), expected[mode][f]);
  }
  // Modes outside 0 to 6 give a length of 0.
  EXPECT_EQ(FirImpulseBuilder::LengthFor(7, 1), 0);
  EXPECT_EQ(FirImpulseBuilder::LengthFor(-1, 2), 0);
}

}  // namespace
