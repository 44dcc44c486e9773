/*
 * Tests the loudness matcher, which follows an energy envelope of the input and of the output
 * frame by frame. From these it returns the gain that brings the output's level toward the
 * input's, limited to ±12 dB. SetLoudnessMatchMode picks the time constant from the mode (0.6 s, 3
 * s, or 0.3 s for modes 7 and -1, none when off) and starts the match afresh. GetLoudnessMatchGain
 * advances the envelopes one frame and GetLoudnessMatchGains a block. The tests rebuild the
 * envelopes in closed form and compare gains, limits, decay, off behaviour, set-ups, non-finite
 * samples and block against frame calls.
 */
#include "plugin/engine/output/LoudnessMatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 1000.0;  // short time constants in samples keep the runs small

// Per-sample decay c with c^(seconds × rate) = 0.1, so a silenced envelope falls to a tenth over
// one time constant. For 0.6 s at 1 kHz, c = 10^(-1/600) ≈ 0.99617.
double Coefficient(double seconds) { return std::pow(10.0, -1.0 / (seconds * kRate)); }

// The gain for two energy envelopes, from the definition: the level
// difference in dB, scaled by kLevelScale / (20 / ln 10), limited to 12 dB.
double GainFor(double envIn, double envOut) {
  // Both silent gives a gain of 0, not unity. One silent side pins the gain at the +12 or -12 dB
  // limit without taking the log of zero.
  if (envIn == 0.0 && envOut == 0.0) return 0.0;
  if (envOut == 0.0) return std::pow(10.0, 12.0 / 20.0);
  if (envIn == 0.0) return std::pow(10.0, -12.0 / 20.0);
  // 10 log10 of the energy ratio is the level difference in dB. In the 6 dB cut case, energies of
  // 0.5 in and 0.125 out give a ratio of 4, about 6.02 dB, before the kLevelScale scaling and the
  // ±12 dB clamp.
  const double db = 10.0 * std::log10(envIn / envOut) * LoudnessMatcher::kLevelScale * std::log(10.0) / 20.0;
  return std::pow(10.0, std::clamp(db, -12.0, 12.0) / 20.0);
}

void ExpectGain(double actual, double expected, int n) {
  // A zero gain is checked exactly. Any other gain is checked as a ratio, so small and large gains
  // get the same 1e-9 relative tolerance.
  if (expected == 0.0) {
    EXPECT_EQ(actual, 0.0) << "sample " << n;
  } else {
    EXPECT_NEAR(actual / expected, 1.0, 1e-9) << "sample " << n;
  }
}

struct SteadyCase {
  const char* name;
  int mode;
  double seconds;  // the time constant the mode selects
  // Per-channel samples held for every frame; each energy is the sum of the two squares.
  double inL, inR, outL, outR;
};

class LoudnessMatcherSteady : public ::testing::TestWithParam<SteadyCase> {};

// Constant energies E from rest: each envelope is E (1 - c^n) after n
// samples.
TEST_P(LoudnessMatcherSteady, FollowsTheClosedFormEnvelopes) {
  const SteadyCase c = GetParam();
  LoudnessMatcher matcher;
  matcher.SetLoudnessMatchMode(c.mode, kRate);
  const double k = Coefficient(c.seconds);
  const double energyIn = c.inL * c.inL + c.inR * c.inR;
  const double energyOut = c.outL * c.outL + c.outR * c.outR;
  for (int n = 0; n < 6000; ++n) {
    const double gain = matcher.GetLoudnessMatchGain(c.inL, c.inR, c.outL, c.outR);
    // Call n is the (n+1)-th frame from rest, hence the exponent n + 1. Both envelopes share the
    // factor 1 - k^(n+1), so their ratio, and with it the gain, stays constant from the first
    // frame.
    const double envIn = energyIn * (1.0 - std::pow(k, n + 1));
    const double envOut = energyOut * (1.0 - std::pow(k, n + 1));
    ExpectGain(gain, GainFor(envIn, envOut), n);
    // Stops at the first mismatch instead of reporting up to 6000 of them.
    if (::testing::Test::HasFailure()) return;
  }
}

// Modes 7 and -1 both take 0.3 s. The mono cases leave the right channel at 0, and the twenty dB
// case has an energy ratio of 100.
INSTANTIATE_TEST_SUITE_P(
    Modes, LoudnessMatcherSteady,
    ::testing::Values(SteadyCase{"FastSixDbCut", 1, 0.6, 0.5, 0.5, 0.25, 0.25},
                      SteadyCase{"SlowMonoTwentyDbCutIsLimited", 2, 3.0, 1.0, 0.0, 0.1, 0.0},
                      SteadyCase{"SlowBoostIsLimited", 2, 3.0, 0.1, 0.1, 1.0, 1.0},
                      SteadyCase{"OtherModeUsesPointThreeSeconds", 7, 0.3, 0.3, 0.0, 0.3, 0.0},
                      SteadyCase{"NegativeModeCut", -1, 0.3, 0.8, 0.2, 0.01, 0.02},
                      SteadyCase{"SilenceInAndOutGivesZero", 1, 0.6, 0.0, 0.0, 0.0, 0.0},
                      SteadyCase{"CutOutputGivesPlusTwelve", 1, 0.6, 0.5, 0.5, 0.0, 0.0},
                      SteadyCase{"SlowCutOutputGivesPlusTwelve", 2, 3.0, 0.5, 0.0, 0.0, 0.0},
                      SteadyCase{"SilentInputGivesMinusTwelve", 1, 0.6, 0.0, 0.0, 0.5, -0.5}),
    [](const ::testing::TestParamInfo<SteadyCase>& info) { return std::string(info.param.name); });

TEST(LoudnessMatcher, LimitsAreTwelveDb) {
  LoudnessMatcher matcher;
  matcher.SetLoudnessMatchMode(1, kRate);
  // A 20 dB cut is made up by 12 dB only.
  for (int n = 0; n < 100; ++n) EXPECT_DOUBLE_EQ(matcher.GetLoudnessMatchGain(1.0, 1.0, 0.1, 0.1), std::pow(10.0, 0.6));
  // The second set-up must start the match afresh. Envelopes carried over from the loud input
  // above would call for a boost, not the -12 dB expected from the first frame.
  matcher.SetLoudnessMatchMode(1, kRate);
  for (int n = 0; n < 100; ++n)
    EXPECT_DOUBLE_EQ(matcher.GetLoudnessMatchGain(0.1, 0.1, 1.0, 1.0), std::pow(10.0, -0.6));
}

TEST(LoudnessMatcher, EnvelopesFallWithTheSameTimeConstant) {
  LoudnessMatcher matcher;
  matcher.SetLoudnessMatchMode(2, kRate);
  const double k = Coefficient(3.0);
  const int rise = 500;
  // 500 frames of input energy 1 and output energy 0.25 at the 3 s constant give held = 1 - k^500
  // = 1 - 10^(-1/6) ≈ 0.319.
  for (int n = 0; n < rise; ++n) matcher.GetLoudnessMatchGain(1.0, 0.0, 0.5, 0.0);
  const double held = 1.0 - std::pow(k, rise);
  EXPECT_NEAR(matcher.GetInputEnvelope() / held, 1.0, 1e-12);
  EXPECT_NEAR(matcher.GetOutputEnvelope() / (0.25 * held), 1.0, 1e-12);
  // The input goes silent; the output holds its energy and keeps rising.
  for (int n = 1; n <= 2000; ++n) {
    const double gain = matcher.GetLoudnessMatchGain(0.0, 0.0, 0.5, 0.0);
    // The input envelope only decays, as held × k^n. The output envelope keeps its unbroken rise,
    // 1 - k^(rise + n).
    const double envIn = held * std::pow(k, n);
    const double envOut = 0.25 * (1.0 - std::pow(k, rise + n));
    ExpectGain(gain, GainFor(envIn, envOut), n);
  }
  // The peaks hold the largest single-frame energy seen, 1² and 0.5², not an envelope value.
  EXPECT_DOUBLE_EQ(matcher.GetInputPeak(), 1.0);
  EXPECT_DOUBLE_EQ(matcher.GetOutputPeak(), 0.25);
}

TEST(LoudnessMatcher, OffLeavesTheOutputAndTheEnvelopesAlone) {
  LoudnessMatcher matcher;
  matcher.SetLoudnessMatchMode(0, kRate);
  // Loud, silent, one-sided and boosting frames alike must leave the gain exactly 1.
  const double frames[][4] = {{1, 1, 0.1, 0.1}, {0, 0, 0, 0}, {0.5, 0, 0, 0}, {0, 0, 2, -2}};
  for (int n = 0; n < 200; ++n) {
    const double* f = frames[n % 4];
    EXPECT_EQ(matcher.GetLoudnessMatchGain(f[0], f[1], f[2], f[3]), 1.0);
  }
  // Off, nothing accumulates in the envelopes or the peak.
  EXPECT_EQ(matcher.GetInputEnvelope(), 0.0);
  EXPECT_EQ(matcher.GetOutputEnvelope(), 0.0);
  EXPECT_EQ(matcher.GetInputPeak(), 0.0);
}

namespace {

struct SetUpCase {
  const char* name;
  int before, after;  // "DA-VI Lite Mode" before and after the set-up
  bool blocks;        // through the block call instead of the frame call
};

class LoudnessMatcherSetUp : public ::testing::TestWithParam<SetUpCase> {};

// Lets gtest print a failing case by its name instead of its raw bytes. It sits in SetUpCase's
// namespace so that argument-dependent lookup finds it.
void PrintTo(const SetUpCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

// The output plays its input 6 dB lower, and the caller hands in the
// input as late as the output: turned on, set to another mode or set up
// again as a preset or state load does, the match gives the constant gain
// from the first frame on, not that of a silent input (-12 dB).
TEST_P(LoudnessMatcherSetUp, ASetUpFindsTheInputInStep) {
  const SetUpCase c = GetParam();
  LoudnessMatcher matcher;
  matcher.SetLoudnessMatchMode(c.before, kRate);
  std::mt19937 random(5);
  // Seeded, so every run sees the same noise.
  std::normal_distribution<double> noise(0.0, 0.3);
  std::vector<double> left(4000), right(4000);
  for (size_t i = 0; i < left.size(); ++i) {
    left[i] = noise(random);
    right[i] = noise(random);
  }
  // The output is half the input, so the energy ratio is 4 whatever the noise.
  const double constantGain = GainFor(4.0, 1.0);
  // 1700 = 68 × 25 is a block boundary, so the check at the start of each 25-frame block catches
  // it.
  const int setUpAt = 1700;
  double gains[25];
  for (int n = 0; n < static_cast<int>(left.size()); n += 25) {
    if (n == setUpAt) matcher.SetLoudnessMatchMode(c.after, kRate);
    double outL[25], outR[25];
    for (int i = 0; i < 25; ++i) {
      outL[i] = 0.5 * left[n + i];
      outR[i] = 0.5 * right[n + i];
    }
    // Stays true for the frame call, which reports nothing, so the applied checks below only bite
    // on the block call.
    bool applied = true;
    if (c.blocks) {
      applied = matcher.GetLoudnessMatchGains(&left[n], &right[n], outL, outR, gains, 25);
    } else {
      for (int i = 0; i < 25; ++i) gains[i] = matcher.GetLoudnessMatchGain(left[n + i], right[n + i], outL[i], outR[i]);
    }
    const int mode = n < setUpAt ? c.before : c.after;
    for (int i = 0; i < 25; ++i) {
      // Off, the frame call must give exactly 1; for the block call only its false return is
      // checked.
      if (mode == LoudnessMatcher::kModeOff) {
        if (!c.blocks) {
          ASSERT_EQ(gains[i], 1.0) << n + i;
        }
      } else {
        ASSERT_TRUE(applied) << n + i;
        ASSERT_NEAR(gains[i] / constantGain, 1.0, 1e-9) << "frame " << n + i;
      }
    }
    if (c.blocks) {
      ASSERT_EQ(applied, mode != LoudnessMatcher::kModeOff) << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Transitions, LoudnessMatcherSetUp,
    ::testing::Values(SetUpCase{"OffToFast", 0, 1, false}, SetUpCase{"OffToSlowInBlocks", 0, 2, true},
                      SetUpCase{"FastAgain", 1, 1, false}, SetUpCase{"SlowAgainInBlocks", 2, 2, true},
                      SetUpCase{"FastToSlow", 1, 2, false}, SetUpCase{"FastToOff", 1, 0, true}),
    [](const ::testing::TestParamInfo<SetUpCase>& info) { return std::string(info.param.name); });

TEST(LoudnessMatcher, ANonFiniteSampleCountsAsSilence) {
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
  for (const double x : bad) {
    LoudnessMatcher poisoned, reference;
    poisoned.SetLoudnessMatchMode(1, kRate);
    reference.SetLoudnessMatchMode(1, kRate);
    for (int n = 0; n < 400; ++n) {
      const bool hit = n == 10;
      // At frame 10 the bad value enters the left input and left output. The reference instead
      // gets a fully silent frame, so the whole frame counts as silence, not just the bad channel.
      const double gain = poisoned.GetLoudnessMatchGain(hit ? x : 0.4, 0.4, hit ? x : 0.2, 0.1);
      const double expected =
          reference.GetLoudnessMatchGain(hit ? 0.0 : 0.4, hit ? 0.0 : 0.4, hit ? 0.0 : 0.2, hit ? 0.0 : 0.1);
      // Every later frame matches exactly, so the bad sample leaves nothing behind in the
      // envelopes.
      ASSERT_EQ(gain, expected) << n;
      ASSERT_TRUE(std::isfinite(gain)) << n;
    }
  }
}

}  // namespace

// The block call's gains are the frame calls', stereo and mono; off, it
// reports that there is nothing to apply.
TEST(LoudnessMatcher, BlockGainsAreTheFrameGains) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  // Fast, slow, and the 0.3 s of any other mode.
  for (int mode : {1, 2, 7}) {
    for (bool stereo : {true, false}) {
      LoudnessMatcher blocks, frames;
      blocks.SetLoudnessMatchMode(mode, kRate);
      frames.SetLoudnessMatchMode(mode, kRate);
      // Blocks of uneven sizes follow one another on the same matcher, so its state must carry
      // across calls exactly as the frame calls' state does.
      for (int n : {1, 64, 500, 3}) {
        std::vector<double> inL(n), inR(n), outL(n), outR(n), gains(n);
        for (int i = 0; i < n; ++i) {
          inL[i] = dist(rng);
          inR[i] = dist(rng);
          outL[i] = 0.5 * dist(rng);
          outR[i] = 0.5 * dist(rng);
        }
        // Mono passes null for the right input and output; the frame call gets 0.0 on the right in
        // their place.
        ASSERT_TRUE(blocks.GetLoudnessMatchGains(inL.data(), stereo ? inR.data() : nullptr, outL.data(),
                                                 stereo ? outR.data() : nullptr, gains.data(), n));
        for (int i = 0; i < n; ++i) {
          ASSERT_EQ(gains[i], frames.GetLoudnessMatchGain(inL[i], stereo ? inR[i] : 0.0, outL[i],
                                                          stereo ? outR[i] : 0.0))
              << "mode " << mode << ", frame " << i;
        }
      }
    }
  }
  LoudnessMatcher off;
  off.SetLoudnessMatchMode(LoudnessMatcher::kModeOff, kRate);
  // The gain is preset to -1 so the test can see that the off block call writes nothing.
  double in = 0.5, gain = -1.0;
  EXPECT_FALSE(off.GetLoudnessMatchGains(&in, nullptr, &in, nullptr, &gain, 1));
  EXPECT_EQ(gain, -1.0);
}
