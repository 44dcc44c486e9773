#include "plugin/engine/EqualizerEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "tests/plugin/engine/EngineTestSupport.h"

namespace {

using EngineTestSupport::Channels;
using EngineTestSupport::FakeHost;
constexpr double kRate = 48000.0;

class EngineTest : public ::testing::Test {
 protected:
  void Start(int nIn = 2, int nOut = 2, int blockSize = 512) {
    engine.SetHost(&host);
    engine.Setup(kRate, blockSize, nIn, nOut);
  }

  ParamMirrors m;
  EqualizerEngine engine{&m};
  FakeHost host;
};

// The filter part the host is told for each mode: the FIR length grows with
// the oversampling factor, so it is the same at every factor.
const int kFilterLatency[7] = {0, 4096, 8192, 32768, 6144, 12288, 49152};

struct ModeCase {
  int filterMode, osFactor;
};

std::string ModeName(const ::testing::TestParamInfo<ModeCase>& info) {
  return "Mode" + std::to_string(info.param.filterMode) + "x" + std::to_string(info.param.osFactor);
}

std::vector<ModeCase> AllModes() {
  std::vector<ModeCase> cases;
  for (int factor : {1, 2, 4}) {
    for (int mode = 0; mode < 7; ++mode) cases.push_back({mode, factor});
  }
  return cases;
}

class EngineModes : public EngineTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(EngineModes, ReportedLatencyIsTheMeasuredDelayOfAnImpulse) {
  const ModeCase c = GetParam();
  Start();
  EngineTestSupport::ApplyModes(engine, m, c.filterMode, c.osFactor);
  const int converters = OversamplingStage::ConverterLatencyFor(kRate, c.osFactor);
  const int latency = engine.GetTotalLatency();
  EXPECT_EQ(latency, converters + kFilterLatency[c.filterMode]);
  EXPECT_EQ(latency, engine.CalcLatency());

  const int at = 1000;
  const int total = latency + at + 4096;
  const std::vector<double> impulse = EngineTestSupport::Impulse(total, at);
  const Channels out = EngineTestSupport::Run(engine, {impulse, impulse}, 2, 512);
  for (int ch = 0; ch < 2; ++ch) {
    EXPECT_EQ(EngineTestSupport::ArgMaxAbs(out[ch]) - at, latency) << ch;
    EXPECT_NEAR(out[ch][at + latency], 1.0, c.osFactor == 1 ? 1e-6 : 0.01) << ch;
  }
  // The first block reports it to the host.
  EXPECT_EQ(host.latency, latency);
}

TEST_P(EngineModes, APeakHasTheSameSteadyStateGainInEveryMode) {
  const ModeCase c = GetParam();
  Start();
  EngineTestSupport::SetPeak(m, 4, 1000.0, 6.0, 1.0);
  engine.DesignProcessBands(-1);
  engine.DesignDisplayBands(-1);
  EngineTestSupport::ApplyModes(engine, m, c.filterMode, c.osFactor);
  const int latency = engine.GetTotalLatency();
  const int settle = latency + 9600;
  const std::vector<double> tone = EngineTestSupport::Sine(settle + 9600, 1000.0, kRate, 0.25);
  const Channels out = EngineTestSupport::Run(engine, {tone, tone}, 2, 512);
  // The gain at the centre of a peak is its gain setting.
  for (int ch = 0; ch < 2; ++ch) {
    EXPECT_NEAR(EngineTestSupport::ToneLevelDb(out[ch], 1000.0, kRate, settle, 9600) -
                    20.0 * std::log10(0.25),
                6.0, 0.02)
        << ch;
  }
}

INSTANTIATE_TEST_SUITE_P(AllModes, EngineModes, ::testing::ValuesIn(AllModes()), ModeName);

struct LayoutCase {
  int filterMode, nIn, nOut;
};

class EnginePassThrough : public EngineTest, public ::testing::WithParamInterface<LayoutCase> {};

// With no band active "Zero Latency" is transparent, and every FIR mode
// passes the input unchanged but delayed by exactly the latency it reports.
TEST_P(EnginePassThrough, NoBandLeavesTheInputUnchanged) {
  const LayoutCase c = GetParam();
  Start(c.nIn, c.nOut, 300);
  EngineTestSupport::ApplyModes(engine, m, c.filterMode, 1);
  const int latency = engine.GetTotalLatency();
  EXPECT_EQ(latency, kFilterLatency[c.filterMode]);
  const int total = latency + 9000;
  Channels in = {EngineTestSupport::Noise(total, 11), EngineTestSupport::Noise(total, 12)};
  in.resize(c.nIn);
  const Channels out = EngineTestSupport::Run(engine, in, c.nOut, 300);
  for (int ch = 0; ch < c.nOut; ++ch) {
    const std::vector<double>& source = in[c.nIn == 2 ? ch : 0];
    for (int t = 0; t < total; ++t) {
      const double expected = t >= latency ? source[t - latency] : 0.0;
      if (c.filterMode == 0) {
        ASSERT_EQ(out[ch][t], expected) << ch << " at " << t;
      } else {
        ASSERT_NEAR(out[ch][t], expected, 1e-6) << ch << " at " << t;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, EnginePassThrough,
                         ::testing::Values(LayoutCase{0, 1, 1}, LayoutCase{0, 2, 2}, LayoutCase{0, 1, 2},
                                           LayoutCase{1, 1, 1}, LayoutCase{1, 2, 2}, LayoutCase{3, 1, 1},
                                           LayoutCase{4, 2, 2}, LayoutCase{5, 1, 1}, LayoutCase{6, 2, 2},
                                           LayoutCase{2, 1, 2}));

class EngineOversampling : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(EngineOversampling, SwitchingOnIsSilentUntilTheConvertersFillThenContinuous) {
  const int factor = GetParam();
  Start();
  const int block = 512, before = 8 * block, total = 20 * 1024 + before;
  const std::vector<double> tone = EngineTestSupport::Sine(total + 16384, 300.0, kRate, 0.5);
  const Channels head = EngineTestSupport::Run(engine, {std::vector<double>(tone.begin(), tone.begin() + before),
                                                        std::vector<double>(tone.begin(), tone.begin() + before)},
                                               2, block);
  EXPECT_NE(head[0][before - 1], 0.0);

  EngineTestSupport::ApplyModes(engine, m, 0, factor);
  const int latency = engine.GetTotalLatency();
  const std::vector<double> rest(tone.begin() + before, tone.end());
  const Channels out = EngineTestSupport::Run(engine, {rest, rest}, 2, block);
  int first = 0;
  while (first < static_cast<int>(rest.size()) && out[0][first] == 0.0) ++first;
  EXPECT_EQ(first % block, 0);
  EXPECT_GE(first, latency - block);
  // From the first sound on, the tone comes through whole, only delayed.
  for (int t = first + 2048; t < static_cast<int>(rest.size()); ++t) {
    for (int ch = 0; ch < 2; ++ch) ASSERT_NEAR(out[ch][t], rest[t - latency], 2e-3) << ch << " at " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Factors, EngineOversampling, ::testing::Values(2, 4));

struct InvarianceCase {
  int filterMode, osFactor;
};

class EngineBlockSizes : public ::testing::TestWithParam<InvarianceCase> {};

// With the parameters still, the block size changes nothing once the
// converters run (blocks longer than the set-up are processed in slices).
TEST_P(EngineBlockSizes, OutputDoesNotDependOnTheBlockSize) {
  const InvarianceCase c = GetParam();
  const int total = 50000;
  const Channels in = {EngineTestSupport::Noise(total, 21), EngineTestSupport::Noise(total, 22)};
  std::vector<Channels> outs;
  for (const std::vector<int>& blocks : {std::vector<int>{total}, std::vector<int>{1, 137, 512}, std::vector<int>{20000}}) {
    ParamMirrors m;
    EqualizerEngine engine(&m);
    engine.Setup(kRate, 512, 2, 2);
    EngineTestSupport::SetPeak(m, 0, 80.0, 5.0, 0.9);
    EngineTestSupport::SetPeak(m, 6, 4000.0, -8.0, 2.5, 3);
    EngineTestSupport::SetPeak(m, 9, 11000.0, 3.0, 1.0, 2);
    engine.DesignProcessBands(-1);
    engine.DesignDisplayBands(-1);
    EngineTestSupport::ApplyModes(engine, m, c.filterMode, c.osFactor);
    outs.push_back(EngineTestSupport::Run(engine, in, 2, blocks));
  }
  int from = 0;
  for (const Channels& out : outs) {
    int first = 0;
    while (first < total && out[0][first] == 0.0) ++first;
    from = std::max(from, first);
  }
  ASSERT_LT(from, total / 2);
  for (size_t k = 1; k < outs.size(); ++k) {
    for (int ch = 0; ch < 2; ++ch) {
      for (int t = from; t < total; ++t) ASSERT_NEAR(outs[k][ch][t], outs[0][ch][t], 1e-12) << k << " " << ch << " " << t;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, EngineBlockSizes,
                         ::testing::Values(InvarianceCase{0, 1}, InvarianceCase{1, 1}, InvarianceCase{4, 1},
                                           InvarianceCase{0, 2}, InvarianceCase{2, 4}));

// Steep bands moved from 10.5 kHz to 50 Hz in one edit, in an engine just
// set up, on a low tone with a little noise: heard as a move from the one
// filter to the other, against engines held at the settings before and
// after (every 10 ms never more than 1 dB above the louder, -80 dB below
// the input standing for silence). On its kept state the cut rang up by
// ten orders; started from rest at the edit, the band-pass would ring at
// 50 Hz on the tone, 4 dB above both.
TEST_F(EngineTest, AFarMoveOfASteepBandIsBoundedByTheTwoSettings) {
  for (const int type : {11, 7}) {  // "D - High Cut", "A - Band Pass"
    SCOPED_TRACE(type);
    const auto steep = [type](ParamMirrors& mirrors, double frequencyHz) {
      EngineTestSupport::SetPeak(mirrors, 7, frequencyHz, 7.0, 1.0);
      mirrors.bandType[7] = type;
      mirrors.bandSlope[7] = 7;  // 48 dB/oct
    };
    m = ParamMirrors();
    steep(m, 10503.0);
    EqualizerEngine changing(&m);
    changing.Setup(kRate, 512, 2, 2);
    ParamMirrors before = m, after = m;
    steep(after, 50.0);
    EqualizerEngine held0(&before), held1(&after);
    held0.Setup(kRate, 512, 2, 2);
    held1.Setup(kRate, 512, 2, 2);
    const int total = 48000, at = 12288;
    Channels in = {EngineTestSupport::Noise(total, 31), EngineTestSupport::Noise(total, 32)};
    const std::vector<double> tone = EngineTestSupport::Sine(total, 100.0, kRate, 0.5);
    for (std::vector<double>& c : in) {
      for (int i = 0; i < total; ++i) c[i] = 0.01 * c[i] + tone[i];
    }
    const Channels head = {std::vector<double>(in[0].begin(), in[0].begin() + at),
                           std::vector<double>(in[1].begin(), in[1].begin() + at)};
    const Channels tail = {std::vector<double>(in[0].begin() + at, in[0].end()),
                           std::vector<double>(in[1].begin() + at, in[1].end())};
    EngineTestSupport::Run(changing, head, 2, 512);
    m = after;
    EngineTestSupport::ApplyBandEdit(changing, m);
    const Channels out = EngineTestSupport::Run(changing, tail, 2, 512);
    const Channels b = EngineTestSupport::Run(held0, in, 2, 512), a = EngineTestSupport::Run(held1, in, 2, 512);
    for (int w = at; w + 480 <= total; w += 480) {
      double got = 0.0, louder = 0.0;
      for (int ch = 0; ch < 2; ++ch) {
        for (int i = w; i < w + 480; ++i) {
          got = std::max(got, std::fabs(out[ch][i - at]));
          louder = std::max({louder, std::fabs(b[ch][i]), std::fabs(a[ch][i])});
        }
      }
      ASSERT_LE(got, louder * 1.122 + 1e-4) << "at " << (w - at) / 48.0 << " ms";
    }
  }
}

TEST_F(EngineTest, DryDelayHoldsTheLongestFilterLatency) {
  // "LinearPhase Max" at 4x delays by three FIR lengths of 65536 at the
  // processing rate: "AB" off must come out just as late.
  Start();
  EngineTestSupport::ApplyModes(engine, m, 6, 4);
  const int latency = engine.GetTotalLatency();
  m.abEnabled = 0;
  const int at = 700;
  const std::vector<double> impulse = EngineTestSupport::Impulse(latency + at + 2048, at);
  const Channels out = EngineTestSupport::Run(engine, {impulse, impulse}, 2, 1024);
  EXPECT_EQ(EngineTestSupport::ArgMaxAbs(out[0]) - at, latency);
  EXPECT_EQ(EngineTestSupport::ArgMaxAbs(out[1]) - at, latency);
}

// "AB" off through changes of latency: the dry input turns from the input
// read at the old latency to the input read at the new one over 10 ms
// (nothing silent, nothing emptied), and is then the input exactly as late
// as the output.
TEST_F(EngineTest, TheDryInputFollowsANewLatencyWithoutAGap) {
  Start();
  m.abEnabled = 0;
  EngineTestSupport::ApplyModes(engine, m, 6, 1);
  constexpr int kFirst = 60000, kEach = 20000;
  const std::vector<double> x = EngineTestSupport::Noise(kFirst + 2 * kEach, 37);
  const auto slice = [&](int from, int n) {
    const std::vector<double> part(x.begin() + from, x.begin() + from + n);
    return Channels{part, part};
  };
  const auto late = [&](int t, int latency) { return t >= latency ? x[t - latency] : 0.0; };
  int latency = engine.GetTotalLatency();
  Channels out = EngineTestSupport::Run(engine, slice(0, kFirst), 2, 512);
  for (int t = 0; t < kFirst; ++t) ASSERT_EQ(out[0][t], late(t, latency)) << t;
  for (int mode : {1, 2}) {
    const int before = latency;
    EngineTestSupport::ApplyModes(engine, m, mode, 1);
    latency = engine.GetTotalLatency();
    ASSERT_NE(latency, before);
    const int from = kFirst + (mode - 1) * kEach;
    out = EngineTestSupport::Run(engine, slice(from, kEach), 2, 512);
    for (int c = 0; c < 2; ++c) {
      for (int k = 0; k < kEach; ++k) {
        const int t = from + k;
        if (k >= 480) {
          ASSERT_EQ(out[c][k], late(t, latency)) << mode << " " << k;
          continue;
        }
        const double w = 0.5 - 0.5 * std::cos(EngineTestSupport::kPi * (k + 1) / 480.0);
        ASSERT_NEAR(out[c][k], (1.0 - w) * late(t, before) + w * late(t, latency), 1e-12) << mode << " " << k;
      }
    }
  }
}

// A FIR fade plays to its end whatever is heard: one begun just after
// "AB" turned off, or after a band listen began, is over 10 ms after it
// turned in, not held where it stood once the filtered output was no
// longer heard (a hand-over waits for the end of a fade that was heard).
TEST_F(EngineTest, AFirFadeEndsOnTimeWhateverIsHeard) {
  for (const bool listen : {false, true}) {
    SCOPED_TRACE(listen ? "listen" : "AB off");
    ParamMirrors mirrors;
    EqualizerEngine e(&mirrors);
    e.Setup(kRate, 64, 2, 2);
    EngineTestSupport::SetPeak(mirrors, 0, 700.0, 6.0, 1.0);
    EngineTestSupport::ApplyModes(e, mirrors, 5, 1);
    const std::vector<double> noise = EngineTestSupport::Noise(48000, 61);
    EngineTestSupport::Run(e, {noise, noise}, 2, 64);
    if (listen) {
      e.StartListen(1000.0, 0.0);
    } else {
      mirrors.abEnabled = 0;
    }
    const std::vector<double> block = EngineTestSupport::Noise(64, 62);
    EngineTestSupport::Run(e, {block, block}, 2, 64);
    EngineTestSupport::Run(e, {block, block}, 2, 64);
    // A band edit loaded while the engine plays: the new pair fades in.
    mirrors.bandGain[0] = -3.0;
    e.DesignProcessBands(-1);
    e.RebuildInPlace(false);
    ASSERT_TRUE(e.GetFilterBank().GetConvolution().IsFading());
    int frames = 0;
    while (e.GetFilterBank().GetConvolution().IsFading() && frames < 48000) {
      EngineTestSupport::Run(e, {block, block}, 2, 64);
      frames += 64;
    }
    EXPECT_LE(frames, 512);
    EXPECT_FALSE(e.IsFadeHeard());
  }
}

double Loudest(const Channels& out) {
  double most = 0.0;
  for (const std::vector<double>& ch : out) {
    for (double v : ch) most = std::max(most, std::fabs(v));
  }
  return most;
}

// A listen started long after the last one must not ring with what the
// listen sections heard then.
TEST_F(EngineTest, ListeningStartsFromRest) {
  Start();
  const std::vector<double> tone = EngineTestSupport::Sine(48000, 60.0, kRate, 0.9);
  const std::vector<double> silence(96000, 0.0);
  for (int mode : {0, 1}) {
    EngineTestSupport::ApplyModes(engine, m, mode, 1);
    engine.StartListen(60.0, 0.0);
    EngineTestSupport::Run(engine, {tone, tone}, 2, 512);
    engine.StopListen();
    EngineTestSupport::Run(engine, {silence, silence}, 2, 512);
    engine.StartListen(60.0, 0.0);
    EXPECT_EQ(Loudest(EngineTestSupport::Run(engine, {silence, silence}, 2, 512)), 0.0) << mode;
    engine.StopListen();
  }
}

// While a band is listened to, the bands go on hearing the input, as they do
// with "AB" off: when the listen ends they carry on from the input of that
// moment, not from where they stood when it began.
TEST_F(EngineTest, BandsHearTheInputWhileListening) {
  const std::vector<double> tone = EngineTestSupport::Sine(48000, 60.0, kRate, 0.5);
  const std::vector<double> silence(96000, 0.0);
  Channels after[2];
  for (int listened = 0; listened < 2; ++listened) {
    ParamMirrors mirrors;
    EqualizerEngine e(&mirrors);
    e.Setup(kRate, 512, 2, 2);
    EngineTestSupport::SetPeak(mirrors, 0, 60.0, 12.0, 10.0);
    e.DesignProcessBands(-1);
    EngineTestSupport::Run(e, {tone, tone}, 2, 512);
    if (listened) e.StartListen(1000.0, 0.0);
    EngineTestSupport::Run(e, {silence, silence}, 2, 512);
    e.StopListen();
    after[listened] = EngineTestSupport::Run(e, {tone, tone}, 2, 512);
  }
  // Once the 10 ms turn back from the listen is over.
  for (int ch = 0; ch < 2; ++ch) {
    for (size_t t = 480; t < tone.size(); ++t) ASSERT_EQ(after[1][ch][t], after[0][ch][t]) << ch << " " << t;
  }
}

// Leaving a FIR mode for "Zero Latency" and coming back: neither path may
// replay what it held when it was last left.
TEST_F(EngineTest, SwitchingFilterPathsLeavesNothingFromBefore) {
  Start();
  EngineTestSupport::SetPeak(m, 0, 60.0, 12.0, 10.0);
  engine.DesignProcessBands(-1);
  engine.DesignDisplayBands(-1);
  const std::vector<double> tone = EngineTestSupport::Sine(48000, 60.0, kRate, 0.5);
  const std::vector<double> silence(96000, 0.0);
  // The bands of "Zero Latency" rest while a FIR mode runs.
  EngineTestSupport::Run(engine, {tone, tone}, 2, 512);
  EngineTestSupport::ApplyModes(engine, m, 1, 1);
  EngineTestSupport::Run(engine, {silence, silence}, 2, 512);
  EngineTestSupport::ApplyModes(engine, m, 0, 1);
  EXPECT_LT(Loudest(EngineTestSupport::Run(engine, {silence, silence}, 2, 512)), 1e-12);
  // The dry delay of "AB" off rests while "Zero Latency" runs.
  m.abEnabled = 0;
  EngineTestSupport::ApplyModes(engine, m, 1, 1);
  EngineTestSupport::Run(engine, {tone, tone}, 2, 512);
  EngineTestSupport::ApplyModes(engine, m, 0, 1);
  EngineTestSupport::Run(engine, {silence, silence}, 2, 512);
  EngineTestSupport::ApplyModes(engine, m, 1, 1);
  EXPECT_EQ(Loudest(EngineTestSupport::Run(engine, {silence, silence}, 2, 512)), 0.0);
}

// "AB" off, then on again in a FIR mode: the engines ran on beside the dry
// delay, so the filtered path goes on at once as if it had never stopped.
// The mid/side engine must have been fed the mid and side of the first
// engine's output, not the plain left and right.
TEST_F(EngineTest, FirPathAfterAbOffGoesOnAsIfItHadNeverStopped) {
  const int total = 40960, switchAt = 20480;
  const std::vector<double> left = EngineTestSupport::Noise(total, 51), right = EngineTestSupport::Noise(total, 52);
  for (int mode : {1, 4}) {
    for (int peak = 0; peak < 2; ++peak) {
      Channels out[2];
      for (int abOff = 0; abOff < 2; ++abOff) {
        ParamMirrors mirrors;
        EqualizerEngine e(&mirrors);
        e.Setup(kRate, 512, 2, 2);
        if (peak) EngineTestSupport::SetPeak(mirrors, 3, 700.0, 9.0, 1.5, 3);  // a "Mid" band
        EngineTestSupport::ApplyModes(e, mirrors, mode, 1);
        out[abOff].assign(2, std::vector<double>());
        for (int offset = 0; offset < total; offset += 512) {
          mirrors.abEnabled = abOff && offset < switchAt ? 0 : 1;
          const Channels block = EngineTestSupport::Run(
              e, {std::vector<double>(left.begin() + offset, left.begin() + offset + 512),
                  std::vector<double>(right.begin() + offset, right.begin() + offset + 512)},
              2, 512);
          for (int ch = 0; ch < 2; ++ch) out[abOff][ch].insert(out[abOff][ch].end(), block[ch].begin(), block[ch].end());
        }
        if (!peak && abOff) {
          // Without bands the filtered path is the input, delayed.
          const int latency = e.GetTotalLatency();
          // Once the 10 ms turn to it is over.
          for (int t = switchAt + 480; t < total; ++t) {
            ASSERT_NEAR(out[abOff][0][t], left[t - latency], 1e-5) << mode << " " << t;
            ASSERT_NEAR(out[abOff][1][t], right[t - latency], 1e-5) << mode << " " << t;
          }
        }
      }
      for (int ch = 0; ch < 2; ++ch) {
        for (int t = switchAt + 480; t < total; ++t) {
          ASSERT_EQ(out[1][ch][t], out[0][ch][t]) << mode << " " << peak << " " << ch << " " << t;
        }
      }
    }
  }
}

// A band listen switched on while the engine plays at 4x, low enough that
// bringing it up to the present takes more than one block's share of
// priming: it is heard within two blocks however long they are (the
// priming takes what each block brings beside its own share, so it always
// catches up), and the input those blocks bring joins what it is brought
// up on without moving its start. Once heard it gives what a listen that
// ran from the start gives, to within the remnant of its start from rest:
// below -140 dB of the band at 64 Hz, and -80 dB at 40 Hz, where 0.2 s of
// priming is 12.6 of its time constants.
TEST(EngineListen, ALowListenSwitchedOnIsHeardWithinTwoBlocksAsIfItHadAlwaysRun) {
  for (const int block : {512, 2048}) {
    const int startAt = 200 * 512, total = startAt + 100 * 512;
    const std::vector<double> noise = EngineTestSupport::Noise(total, 71);
    for (const double frequencyHz : {64.0, 40.0}) {
      SCOPED_TRACE(testing::Message() << frequencyHz << " Hz, blocks of " << block);
      Channels out[2];
      int heardAt = total;
      for (int always = 0; always < 2; ++always) {
        ParamMirrors mirrors;
        EqualizerEngine e(&mirrors);
        e.Setup(kRate, block, 2, 2);
        EngineTestSupport::ApplyModes(e, mirrors, 0, 4);
        if (always) e.StartListen(frequencyHz, 0.0);
        out[always].assign(2, std::vector<double>());
        for (int at = 0; at < total; at += block) {
          if (at == startAt && !always) e.StartListen(frequencyHz, 0.0);
          const std::vector<double> piece(noise.begin() + at, noise.begin() + at + block);
          const Channels played = EngineTestSupport::Run(e, {piece, piece}, 2, block);
          for (int c = 0; c < 2; ++c) out[always][c].insert(out[always][c].end(), played[c].begin(), played[c].end());
          if (!always && heardAt == total && e.GetHeard().GetListen().IsRunning()) heardAt = at;
        }
      }
      ASSERT_LE(heardAt, startAt + block);
      // From the end of the 10 ms turn to the listen.
      double apart = 0.0, loudest = 0.0;
      for (int t = heardAt + 480; t < total; ++t) {
        apart = std::max(apart, std::fabs(out[0][0][t] - out[1][0][t]));
        loudest = std::max(loudest, std::fabs(out[1][0][t]));
      }
      const double remnantDb = 20.0 * std::log10(std::max(apart, 1e-300) / loudest);
      std::printf("listen at %.0f Hz, blocks of %d: the start's remnant %.1f dB under the band\n", frequencyHz, block,
                  remnantDb);
      EXPECT_LT(remnantDb, frequencyHz >= 64.0 ? -140.0 : -80.0);
    }
  }
}

TEST_F(EngineTest, ListenIsTheBandPassAtUnityGainInBothPaths) {
  Start();
  EngineTestSupport::SetPeak(m, 0, 1000.0, 12.0, 1.0);
  engine.DesignProcessBands(-1);
  m.outputGainDb = -20.0;  // ignored while listening
  for (int mode : {0, 2}) {
    EngineTestSupport::ApplyModes(engine, m, mode, 1);
    engine.StartListen(2000.0, 0.0);
    const int latency = engine.GetTotalLatency();
    const std::vector<double> tone = EngineTestSupport::Sine(latency + 19200, 2000.0, kRate);
    const Channels out = EngineTestSupport::Run(engine, {tone, tone}, 2, 512);
    EXPECT_NEAR(EngineTestSupport::ToneLevelDb(out[0], 2000.0, kRate, latency + 9600, 9600), 0.0, 1e-3) << mode;
    engine.StopListen();
  }
}

TEST_F(EngineTest, ChannelCountChangesKeepTheConvertersInStep) {
  Start(1, 1);
  EngineTestSupport::ApplyModes(engine, m, 1, 2);
  const int latency = engine.GetTotalLatency();
  const std::vector<double> noise = EngineTestSupport::Noise(latency + 8192, 31);
  EngineTestSupport::Run(engine, {noise}, 1, 512);
  engine.SetChannelCounts(2, 2);
  const Channels out = EngineTestSupport::Run(engine, {noise, noise}, 2, 512);
  int first = 0;
  while (out[0][first] == 0.0) ++first;
  for (int t = first; t < static_cast<int>(noise.size()); ++t) ASSERT_EQ(out[0][t], out[1][t]) << t;
}

TEST_F(EngineTest, MaxLatencyCoversEveryOversampledLinearPhaseMax) {
  Start();
  int most = 0;
  for (int factor : {1, 2, 4}) {
    EngineTestSupport::ApplyModes(engine, m, 6, factor);
    most = std::max(most, engine.GetTotalLatency());
  }
  EXPECT_EQ(engine.GetMaxLatency(), most);
}

// ---- Block steps and hooks --------------------------------------------------------

struct Frame {
  double a, b, c, d;
};

class RecordingMeters : public MeterHook {
 public:
  void ProcessInputMeter(double left, double right) override { in.push_back({left, right, 0, 0}); }
  void ProcessOutputMeter(double left, double right) override { out.push_back({left, right, 0, 0}); }
  std::vector<Frame> in, out;
};

class RecordingLoudness : public LoudnessHook {
 public:
  double GetLoudnessMatchGain(double inL, double inR, double outL, double outR) override {
    frames.push_back({inL, inR, outL, outR});
    return gain;
  }
  std::vector<Frame> frames;
  double gain = 0.5;
};

class RecordingFeed : public AnalyzerFeed {
 public:
  void FeedAnalyzer(double** channels, int nChannels, int nFrames, int analyzerMode) override {
    ++calls;
    mode = analyzerMode;
    channelCount = nChannels;
    for (int i = 0; i < nFrames; ++i) first.push_back(channels[0][i]);
  }
  int calls = 0, mode = -1, channelCount = 0;
  std::vector<double> first;
};

class EngineSteps : public EngineTest {
 protected:
  void Hook() {
    engine.SetMeterHook(&meters);
    engine.SetLoudnessHook(&loudness);
    engine.SetAnalyzerFeeds(&pre, &post);
  }
  RecordingMeters meters;
  RecordingLoudness loudness;
  RecordingFeed pre, post;
};

TEST_F(EngineSteps, StagesRunInOrderAroundTheBank) {
  Start();
  Hook();
  m.phase = 1;
  m.outputGainDb = 6.0;
  const std::vector<double> left = EngineTestSupport::Noise(1000, 41), right = EngineTestSupport::Noise(1000, 42);
  const Channels out = EngineTestSupport::Run(engine, {left, right}, 2, 250);
  const double gain = std::pow(10.0, 6.0 / 20.0);
  ASSERT_EQ(loudness.frames.size(), 1000u);
  ASSERT_EQ(meters.out.size(), 1000u);
  ASSERT_EQ(post.first.size(), 1000u);
  for (int i = 0; i < 1000; ++i) {
    // The loudness match sees the input as late as the output (with no
    // latency, the input itself) and the inverted output.
    EXPECT_EQ(loudness.frames[i].a, left[i]);
    EXPECT_EQ(loudness.frames[i].b, right[i]);
    EXPECT_EQ(loudness.frames[i].c, -left[i]);
    EXPECT_EQ(loudness.frames[i].d, -right[i]);
    // The post analyser: after the loudness gain, before the output gain.
    EXPECT_EQ(post.first[i], -0.5 * left[i]);
    EXPECT_NEAR(out[0][i], -0.5 * gain * left[i], 1e-15);
    EXPECT_NEAR(out[1][i], -0.5 * gain * right[i], 1e-15);
    EXPECT_EQ(meters.out[i].a, out[0][i]);
    EXPECT_EQ(meters.out[i].b, out[1][i]);
    EXPECT_EQ(pre.first[i], left[i]);
  }
  EXPECT_EQ(pre.channelCount, 2);
  EXPECT_EQ(pre.calls, 4);
}

// What hears the input as late as the output (the input meters, the
// loudness match, the pre-filter analyser) reads it at the latency, before
// and after a change of latency, and from the input's start on: nothing
// of it is emptied, and nothing before the input began is fed to the
// analyser.
TEST_F(EngineSteps, WhatHearsTheInputHearsItAsLateAsTheOutputThroughALatencyChange) {
  Start();
  Hook();
  EngineTestSupport::ApplyModes(engine, m, 1, 1);
  const int first = engine.GetTotalLatency() + 2000;
  const std::vector<double> x = EngineTestSupport::Noise(first + 20000, 43);
  std::vector<int> latencyAt;
  for (int mode : {1, 5}) {
    EngineTestSupport::ApplyModes(engine, m, mode, 1);
    const int from = mode == 1 ? 0 : first;
    const int n = mode == 1 ? first : 20000;
    const std::vector<double> part(x.begin() + from, x.begin() + from + n);
    EngineTestSupport::Run(engine, {part, part}, 2, 512);
    latencyAt.insert(latencyAt.end(), n, engine.GetTotalLatency());
  }
  ASSERT_NE(latencyAt.front(), latencyAt.back());
  std::vector<double> fed;
  ASSERT_EQ(meters.in.size(), x.size());
  ASSERT_EQ(loudness.frames.size(), x.size());
  for (int t = 0; t < static_cast<int>(x.size()); ++t) {
    const int at = t - latencyAt[t];
    const double late = at >= 0 ? x[at] : 0.0;
    ASSERT_EQ(meters.in[t].a, late) << t;
    ASSERT_EQ(meters.in[t].b, late) << t;
    ASSERT_EQ(loudness.frames[t].a, late) << t;
    if (at >= 0) fed.push_back(late);
  }
  EXPECT_EQ(pre.first, fed);
}

TEST_F(EngineSteps, MonoFeedsZeroForTheRightChannel) {
  Start(1, 1);
  Hook();
  const std::vector<double> noise = EngineTestSupport::Noise(600, 44);
  const Channels out = EngineTestSupport::Run(engine, {noise}, 1, 128);
  for (int i = 0; i < 600; ++i) {
    EXPECT_EQ(meters.in[i].b, 0.0);
    EXPECT_EQ(meters.out[i].b, 0.0);
    EXPECT_EQ(loudness.frames[i].b, 0.0);
    EXPECT_EQ(loudness.frames[i].d, 0.0);
    EXPECT_EQ(out[0][i], 0.5 * noise[i]);
  }
  EXPECT_EQ(pre.channelCount, 1);
}

TEST_F(EngineSteps, OutputGainSilencesAtTheFloorAndListenForcesUnity) {
  Start();
  const std::vector<double> tone = EngineTestSupport::Sine(512, 100.0, kRate);
  m.outputGainDb = -144.0;
  EXPECT_EQ(EngineTestSupport::Run(engine, {tone, tone}, 2, 512)[1], std::vector<double>(512, 0.0));
  m.outputGainDb = -12.0;
  // Once the 10 ms turn (480 samples) is over.
  const Channels quiet = EngineTestSupport::Run(engine, {tone, tone}, 2, 512);
  EXPECT_NEAR(quiet[0][500], tone[500] * std::pow(10.0, -12.0 / 20.0), 1e-15);
  m.outputGainDb = -200.0;
  engine.StartListen(100.0, 0.0);
  const Channels heard = EngineTestSupport::Run(engine, {tone, tone}, 2, 512);
  EXPECT_GT(std::fabs(heard[0][500]), 0.01);
}

// The turn's shape from its closed form: the weight of the new value is
// 0.5 - 0.5 cos(pi k / N) at the k-th sample of N, and the last is the value.
double TurnFactor(double from, double to, int k, int length) {
  return from + (to - from) * (0.5 - 0.5 * std::cos(EngineTestSupport::kPi * k / length));
}

struct TurnCase {
  const char* name;
  int phaseBefore, phaseAfter;
  double gainDbBefore, gainDbAfter;
};

class EngineOutputTurns : public EngineSteps, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(EngineOutputTurns, PhaseAndOutputGainTurnOverTenMillisecondsToExactlyTheNewValue) {
  const TurnCase c = GetParam();
  Start();
  Hook();
  const auto factor = [](int phase, double gainDb) { return (phase ? -1.0 : 1.0) * std::pow(10.0, gainDb / 20.0); };
  m.phase = c.phaseBefore;
  m.outputGainDb = c.gainDbBefore;
  // Set before the first block: in force from its first sample.
  const std::vector<double> noise = EngineTestSupport::Noise(2048, 45);
  const Channels first = EngineTestSupport::Run(engine, {noise, noise}, 2, 256);
  const double before = factor(c.phaseBefore, c.gainDbBefore), after = factor(c.phaseAfter, c.gainDbAfter);
  for (int i = 0; i < 2048; ++i) ASSERT_NEAR(first[0][i], before * 0.5 * noise[i], 1e-15) << i;

  m.phase = c.phaseAfter;
  m.outputGainDb = c.gainDbAfter;
  const Channels turn = EngineTestSupport::Run(engine, {noise, noise}, 2, 256);
  const int length = 480;
  const double gainBefore = std::pow(10.0, c.gainDbBefore / 20.0), gainAfter = std::pow(10.0, c.gainDbAfter / 20.0);
  for (int i = 0; i < 2048; ++i) {
    const int k = std::min(i + 1, length);
    // Phase and gain turn together, each along its own curve.
    const double expected = TurnFactor(c.phaseBefore ? -1.0 : 1.0, c.phaseAfter ? -1.0 : 1.0, k, length) *
                            TurnFactor(gainBefore, gainAfter, k, length) * 0.5 * noise[i];
    ASSERT_NEAR(turn[0][i], expected, 1e-12) << i;
    ASSERT_EQ(turn[1][i], turn[0][i]) << i;
  }
  // From the end of the turn on, exactly what the steady setting gives.
  const Channels steady = EngineTestSupport::Run(engine, {noise, noise}, 2, 256);
  for (int i = length - 1; i < 2048; ++i) ASSERT_EQ(turn[0][i], steady[0][i]) << i;
  EXPECT_NEAR(steady[0][7], after * 0.5 * noise[7], 1e-15);
}

INSTANTIATE_TEST_SUITE_P(Changes, EngineOutputTurns,
                         ::testing::Values(TurnCase{"Invert", 0, 1, 0.0, 0.0}, TurnCase{"Normal", 1, 0, 0.0, 0.0},
                                           TurnCase{"Louder", 0, 0, 0.0, 6.0}, TurnCase{"Quieter", 0, 0, 0.0, -20.0},
                                           TurnCase{"BothAtOnce", 1, 0, -6.0, 3.0}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) { return info.param.name; });

// A band edit and a turn of "Output Gain" asked together in a FIR mode,
// whose new response lands only 300 ms later (a builder that got no
// processor meanwhile): the turn waits for it however long that is, and
// goes with its fade. Until the response lands the output is exactly what
// the settings before give; once its fade and the turn are over, what the
// settings after give; and in between the tone, which the bell raised and
// the gain lowered by as much leave where it was, stays at its level. A
// turn made alone after a while (as one once was after 100 ms) would have
// dropped the tone 12 dB until the response landed.
TEST(EngineOutputWaits, ATurnAskedWithAFirBuildWaitsForItHoweverLongItTakes) {
  constexpr int kBlock = 256;
  for (const int factor : {1, 4}) {
    SCOPED_TRACE(factor);
    struct Played {
      ParamMirrors m;
      EqualizerEngine e{&m};
      Channels out;
    };
    Played before, after, changing;
    const auto set = [&](Played& p, double bellDb, double gainDb) {
      EngineTestSupport::SetPeak(p.m, 4, 997.0, bellDb, 1.0);
      p.m.outputGainDb = gainDb;
      p.e.Setup(kRate, kBlock, 2, 2);
      EngineTestSupport::ApplyModes(p.e, p.m, 5, factor);
    };
    set(before, 0.0, 0.0);
    set(after, 12.0, -12.0);
    set(changing, 0.0, 0.0);
    const int askAt = 160 * kBlock, landAt = askAt + 57 * kBlock, total = landAt + 80 * kBlock;
    const std::vector<double> tone = EngineTestSupport::Sine(total, 997.0, kRate, 0.25);
    for (Played* p : {&before, &after, &changing}) p->out.assign(2, std::vector<double>());
    for (int at = 0; at < total; at += kBlock) {
      if (at == askAt) {
        // As the parameter code does before it asks for the response.
        changing.m.bandGain[4] = 12.0;
        changing.m.outputGainDb = -12.0;
        changing.e.DesignDisplayBands(4);
        changing.e.DesignProcessBands(4);
      }
      if (at == landAt) changing.e.RebuildInPlace(false);
      const std::vector<double> piece(tone.begin() + at, tone.begin() + at + kBlock);
      for (Played* p : {&before, &after, &changing}) {
        const Channels block = EngineTestSupport::Run(p->e, {piece, piece}, 2, kBlock);
        for (int c = 0; c < 2; ++c) p->out[c].insert(p->out[c].end(), block[c].begin(), block[c].end());
      }
    }
    const std::vector<double>& out = changing.out[0];
    for (int t = askAt; t < landAt; ++t) ASSERT_EQ(out[t], before.out[0][t]) << t;
    const int window = 96;
    for (int t = askAt; t + window <= total; t += window) {
      double peak = 0.0, held = 0.0;
      for (int i = t; i < t + window; ++i) {
        peak = std::max(peak, std::fabs(out[i]));
        held = std::max(held, std::fabs(before.out[0][i]));
      }
      ASSERT_NEAR(20.0 * std::log10(peak / held), 0.0, 0.1) << t;
    }
    const int settled = landAt + changing.e.GetTotalLatency() + 2 * kBlock;
    for (int t = settled; t < total; ++t) ASSERT_NEAR(out[t], after.out[0][t], 1e-9) << t;
  }
}

TEST_F(EngineSteps, AChangeDuringATurnSetsOffFromWhereItIs) {
  Start();
  Hook();
  const std::vector<double> ones(1024, 1.0);
  EngineTestSupport::Run(engine, {ones, ones}, 2, 1024);
  m.outputGainDb = -144.0;  // silence: factor 0
  const std::vector<double> half240(240, 1.0), rest(480, 1.0);
  const Channels half = EngineTestSupport::Run(engine, {half240, half240}, 2, 240);
  const double reached = half[0][239];
  EXPECT_NEAR(reached, TurnFactor(1.0, 0.0, 240, 480) * 0.5, 1e-12);
  m.outputGainDb = 0.0;
  const Channels back = EngineTestSupport::Run(engine, {rest, rest}, 2, 480);
  // No step: the new turn starts at the factor the old one had reached.
  EXPECT_NEAR(back[0][0], reached, 1e-4);
  for (int i = 1; i < 480; ++i) EXPECT_GE(back[0][i], back[0][i - 1]) << i;
  EXPECT_EQ(back[0][479], 0.5);
}

// Input near the largest double is finite and passes the bank unchanged
// without bands, but +48 dB of output gain takes it past: that block leaves
// as silence, is counted, and the next one is the input at its gain again.
TEST_F(EngineSteps, AnOutputThatOverflowsLeavesAsSilence) {
  Start();
  Hook();
  m.outputGainDb = 48.0;
  loudness.gain = 1.0;
  std::vector<double> in = EngineTestSupport::Noise(1024, 45);
  for (int i = 0; i < 512; ++i) in[i] *= 1e308;
  const Channels out = EngineTestSupport::Run(engine, {in, in}, 2, 512);
  EXPECT_EQ(engine.GetOutputGuard().GetSilencedBlocks(), 1);
  const double gain = std::pow(10.0, 48.0 / 20.0);
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = 0; i < 512; ++i) ASSERT_EQ(out[ch][i], 0.0) << ch << " at " << i;
    for (int i = 512; i < 1024; ++i) ASSERT_NEAR(out[ch][i], gain * in[i], 1e-12) << ch << " at " << i;
  }
  // The output meters saw the silence, not what the gain made of the input.
  for (int i = 0; i < 512; ++i) ASSERT_EQ(meters.out[i].a, 0.0) << i;
}

// Finite input that the output gain takes past the largest float: each
// sample that would turn into infinity in the host's floats leaves as the
// largest float of its sign and is counted; every other sample is the
// input at its gain, untouched.
TEST_F(EngineSteps, AnOutputBeyondTheFloatRangeIsLimitedToIt) {
  Start();
  Hook();
  m.outputGainDb = 48.0;
  loudness.gain = 1.0;
  std::vector<double> in = EngineTestSupport::Noise(1024, 46);
  for (double& x : in) x *= 1e37;
  const Channels out = EngineTestSupport::Run(engine, {in, in}, 2, 512);
  const double gain = std::pow(10.0, 48.0 / 20.0);
  const double largest = std::numeric_limits<float>::max();
  int64_t beyond = 0;
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = 0; i < 1024; ++i) {
      const double want = gain * in[i];
      if (std::fabs(want) > largest) {
        ++beyond;
        ASSERT_EQ(out[ch][i], std::copysign(largest, want)) << ch << " at " << i;
      } else {
        ASSERT_NEAR(out[ch][i], want, 1e-12 * largest) << ch << " at " << i;
      }
      ASSERT_TRUE(std::isfinite(static_cast<float>(out[ch][i]))) << ch << " at " << i;
    }
  }
  ASSERT_GT(beyond, 100);
  EXPECT_EQ(engine.GetOutputGuard().GetLimitedSamples(), beyond);
  EXPECT_EQ(engine.GetOutputGuard().GetSilencedBlocks(), 0);
  // The output meters saw what leaves.
  for (int i = 0; i < 512; ++i) ASSERT_EQ(meters.out[i].a, out[0][i]) << i;
}

struct FeedCase {
  int hold, postFilter, predictive, analyzerMode;
  bool preFed, postFed;
};

class EngineFeeds : public EngineSteps, public ::testing::WithParamInterface<FeedCase> {};

TEST_P(EngineFeeds, SwitchesDecideWhichAnalyserIsFed) {
  const FeedCase c = GetParam();
  Start();
  Hook();
  m.hold = c.hold;
  m.postFilterSpectrum = c.postFilter;
  m.predictivePostSpectrum = c.predictive;
  m.analyzerMode = c.analyzerMode;
  const std::vector<double> noise = EngineTestSupport::Noise(256, 45);
  EngineTestSupport::Run(engine, {noise, noise}, 2, 256);
  EXPECT_EQ(pre.calls, c.preFed ? 1 : 0);
  EXPECT_EQ(post.calls, c.postFed ? 1 : 0);
  if (c.preFed) {
    EXPECT_EQ(pre.mode, c.analyzerMode);
  }
}

INSTANTIATE_TEST_SUITE_P(Switches, EngineFeeds,
                         ::testing::Values(FeedCase{0, 1, 0, 0, true, true}, FeedCase{1, 1, 0, 3, false, false},
                                           FeedCase{0, 0, 0, 4, true, false}, FeedCase{0, 1, 1, 2, true, false},
                                           FeedCase{0, 2, 0, 1, true, false}, FeedCase{0, 1, 0, 5, false, false},
                                           FeedCase{0, 1, 0, -1, false, false}));

TEST_F(EngineSteps, LatencyReachesTheHostAtTheNextBlockOrAtOnceOnSomeHosts) {
  Start();
  EngineTestSupport::ApplyModes(engine, m, 2, 1);
  engine.UpdateHostLatency(engine.GetTotalLatency());
  EXPECT_EQ(host.setLatencyCalls, 0);  // Pro Tools waits for the block
  double* none[2] = {nullptr, nullptr};
  engine.ProcessBlock(none, none, 0);  // an empty block still reports
  EXPECT_EQ(host.latency, 8192);
  EXPECT_EQ(host.setLatencyCalls, 1);
  engine.ProcessBlock(none, none, 0);
  EXPECT_EQ(host.setLatencyCalls, 1);  // unchanged: not told again

  host.hostId = 21;  // Logic
  EngineTestSupport::ApplyModes(engine, m, 5, 1);
  engine.UpdateHostLatency(engine.GetTotalLatency());
  EXPECT_EQ(host.latency, 12288);
  EXPECT_EQ(host.setLatencyCalls, 2);
}

TEST_F(EngineSteps, DisplayTimingStopsWhileTheEditorSuspendsIt) {
  Start();
  const std::vector<double> silence(800, 0.0);
  host.suspended = true;
  EngineTestSupport::Run(engine, {silence, silence}, 2, 800);
  EXPECT_FALSE(engine.GetDisplayTiming().TakeMeterRefreshDue());
  host.suspended = false;
  EngineTestSupport::Run(engine, {silence, silence}, 2, 800);
  EXPECT_TRUE(engine.GetDisplayTiming().TakeMeterRefreshDue());
}

}  // namespace
