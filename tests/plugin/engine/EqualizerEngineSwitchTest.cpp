#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "plugin/engine/EqualizerEngine.h"
#include "tests/plugin/engine/EngineTestSupport.h"

// A switch of path while the engine plays: the new path, run on the input
// it missed, plays beside the old one while the output crossfades to it.
namespace {

using EngineTestSupport::Channels;
constexpr double kRate = 48000.0;
constexpr double kPi = 3.141592653589793;
constexpr int kBlock = 512;
constexpr int kFade = 480;  // 10 ms

// What is heard through the switch: the filtered output, the dry input
// ("AB" off) or a band listen (at 1 kHz).
enum class Heard { kFiltered, kDry, kListen };

struct SwitchCase {
  const char* name;
  int fromMode, fromFactor, toMode, toFactor;
  Heard heard = Heard::kFiltered;
};

ParamMirrors Bands() {
  ParamMirrors m;
  EngineTestSupport::SetPeak(m, 0, 80.0, 6.0, 1.0);
  EngineTestSupport::SetPeak(m, 1, 900.0, -5.0, 2.0, 3);  // a "Mid" band
  EngineTestSupport::SetPeak(m, 2, 5000.0, 4.0, 0.7, 1);  // a "Left" band
  return m;
}

// An engine held at one mode and factor from the start.
struct Held {
  ParamMirrors m;
  EqualizerEngine engine{&m};
  Held(const ParamMirrors& settings, int mode, int factor, Heard heard = Heard::kFiltered) : m(settings) {
    m.abEnabled = heard != Heard::kDry;
    engine.Setup(kRate, kBlock, 2, 2);
    EngineTestSupport::ApplyModes(engine, m, mode, factor);
    // Built as the plug-in builds before the first block, so the engine
    // knows what it runs and a builder what to switch from.
    engine.RebuildInPlace(true);
    if (heard == Heard::kListen) engine.StartListen(1000.0, 0.0);
  }
};

Channels Slice(const Channels& x, int from, int n) {
  return {std::vector<double>(x[0].begin() + from, x[0].begin() + from + n),
          std::vector<double>(x[1].begin() + from, x[1].begin() + from + n)};
}

class EngineSwitch : public ::testing::TestWithParam<SwitchCase> {};

// Against two engines held at the settings before and after from the
// start: through the fade the output is (1 - w) before + w after with w
// the raised cosine over 10 ms, so it never rises above the louder and
// loses nothing; the render call makes the switch at the block edge after
// the fade (its objects swapped in, latency included), and then the output
// is the after engine's; the hand-over goes to the retired list with the
// path it replaced. With "AB" off the dry input turns from the old latency
// to the new one alike; a band listen hears that turn through its own
// sections, and gives the after engine's output once they have forgotten
// it (twenty of their time constants).
TEST_P(EngineSwitch, CrossfadesFromTheOldPathToThePrimedOne) {
  const SwitchCase c = GetParam();
  const ParamMirrors bands = Bands();
  Held before(bands, c.fromMode, c.fromFactor, c.heard), after(bands, c.toMode, c.toFactor, c.heard),
      played(bands, c.fromMode, c.fromFactor, c.heard);
  const int switchAt = 72 * kBlock;  // 0.77 s: more than the new path needs
  const int total = switchAt + 40 * kBlock;
  const Channels in = {EngineTestSupport::Noise(total, 7), EngineTestSupport::Noise(total, 8)};
  const Channels outBefore = EngineTestSupport::Run(before.engine, in, 2, kBlock);
  const Channels outAfter = EngineTestSupport::Run(after.engine, in, 2, kBlock);

  Channels out = EngineTestSupport::Run(played.engine, Slice(in, 0, switchAt), 2, kBlock);
  ASSERT_TRUE(played.engine.IsPlaying());
  EngineTestSupport::BeginPrimedSwitch(played.engine, played.m, c.toMode, c.toFactor);
  EXPECT_TRUE(played.engine.IsSwitchFading());
  EXPECT_FALSE(played.engine.IsSwitchHeard());
  EXPECT_EQ(played.engine.TakeRetiredHandOvers(), nullptr);

  // The block that holds the fade still reports the old path's latency.
  const Channels fade = EngineTestSupport::Run(played.engine, Slice(in, switchAt, kBlock), 2, kBlock);
  // The fade is over, and the switch is made at the next block's edge.
  EXPECT_TRUE(played.engine.IsSwitchFading());
  EXPECT_EQ(played.engine.GetTotalLatency(), before.engine.GetTotalLatency());
  EXPECT_EQ(played.engine.TakeRetiredHandOvers(), nullptr);
  const Channels rest = EngineTestSupport::Run(played.engine, Slice(in, switchAt + kBlock, total - switchAt - kBlock), 2, kBlock);
  for (int ch = 0; ch < 2; ++ch) {
    out[ch].insert(out[ch].end(), fade[ch].begin(), fade[ch].end());
    out[ch].insert(out[ch].end(), rest[ch].begin(), rest[ch].end());
  }

  EXPECT_FALSE(played.engine.IsSwitchFading());
  EXPECT_EQ(played.engine.GetTotalLatency(), after.engine.GetTotalLatency());
  EXPECT_EQ(played.engine.GetRunningFactor(), after.engine.GetRunningFactor());
  EXPECT_EQ(played.engine.GetRunningMode(), c.toMode);
  const std::unique_ptr<EngineHandOver> ended = played.engine.TakeRetiredHandOvers();
  ASSERT_NE(ended, nullptr);
  EXPECT_EQ(ended->nextRetired, nullptr);
  // The replaced converters come back to be freed (when either path had
  // any), and a FIR path's engines when the factor changed under them.
  EXPECT_EQ(ended->oversampling != nullptr, c.fromFactor > 1 || c.toFactor > 1);
  if (c.fromMode > 0 && c.toMode > 0) {
    EXPECT_NE(ended->pair, nullptr);
  }

  const int forgotten = c.heard == Heard::kListen ? BandListen::PrimeFrames(1000.0, kRate) : 0;
  for (int ch = 0; ch < 2; ++ch) {
    for (int t = 0; t < switchAt; ++t) ASSERT_EQ(out[ch][t], outBefore[ch][t]) << ch << " " << t;
    for (int k = 0; k < kFade && c.heard != Heard::kListen; ++k) {
      const int t = switchAt + k;
      const double w = 0.5 - 0.5 * std::cos(kPi * (k + 1) / kFade);
      const double b = outBefore[ch][t], a = outAfter[ch][t];
      ASSERT_NEAR(out[ch][t], (1.0 - w) * b + w * a, 1e-9) << ch << " " << k;
      ASSERT_LE(std::fabs(out[ch][t]), std::max(std::fabs(a), std::fabs(b)) + 1e-9) << ch << " " << k;
    }
    for (int t = switchAt + kFade + forgotten; t < total; ++t) {
      ASSERT_NEAR(out[ch][t], outAfter[ch][t], 1e-9) << ch << " " << t;
    }
  }
}

const SwitchCase kSwitchCases[] = {
    {"ZeroLatencyOffTo2x", 0, 1, 0, 2},
    {"ZeroLatency4xToOff", 0, 4, 0, 1},
    {"ZeroLatencyToMinimumPhaseHigh", 0, 1, 2, 1},
    {"LinearPhaseEco2xToZeroLatency", 4, 2, 0, 2},
    {"MinimumPhaseEcoOffTo2x", 1, 1, 1, 2},
    {"ZeroLatencyToMinimumPhaseHighAbOff", 0, 1, 2, 1, Heard::kDry},
    {"LinearPhaseEco2xToZeroLatencyAbOff", 4, 2, 0, 2, Heard::kDry},
    {"MinimumPhaseEcoOffTo2xAbOff", 1, 1, 1, 2, Heard::kDry},
    {"ZeroLatencyToMinimumPhaseHighListened", 0, 1, 2, 1, Heard::kListen},
    {"LinearPhaseEco2xToZeroLatencyListened", 4, 2, 0, 2, Heard::kListen},
    {"MinimumPhaseEcoOffTo2xListened", 1, 1, 1, 2, Heard::kListen},
};

INSTANTIATE_TEST_SUITE_P(PathSwitches, EngineSwitch, ::testing::ValuesIn(kSwitchCases),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// A switch that is let go (a build in place, a new set-up) or made at once
// (a new layout, a reset's end of fades) goes to the retired list; made or
// not, the engine then runs what it was left with and no fade plays.
TEST(EngineSwitchEnds, ARebuildInPlaceDropsItANewLayoutOrAResetMakesIt) {
  for (int ending = 0; ending < 4; ++ending) {
    SCOPED_TRACE(ending);
    Held played(Bands(), 0, 1);
    const Channels in = {EngineTestSupport::Noise(8 * kBlock, 1), EngineTestSupport::Noise(8 * kBlock, 2)};
    EngineTestSupport::Run(played.engine, in, 2, kBlock);
    EngineTestSupport::BeginPrimedSwitch(played.engine, played.m, played.m.filterMode, 2);
    if (ending == 0) played.engine.RebuildInPlace(true);
    if (ending == 1) played.engine.Reinit(kRate, kBlock);
    if (ending == 2) played.engine.SetChannelCounts(1, 1);
    if (ending == 3) played.engine.EndFades();
    EXPECT_FALSE(played.engine.IsSwitchFading());
    // The switch's hand-over holds its primer; made, it holds the 1x
    // converters it replaced, let go, its own at 2x.
    std::unique_ptr<EngineHandOver> retired = played.engine.TakeRetiredHandOvers();
    const EngineHandOver* ended = retired.get();
    while (ended && !ended->primer) ended = ended->nextRetired.get();
    ASSERT_NE(ended, nullptr);
    ASSERT_NE(ended->oversampling, nullptr);
    EXPECT_EQ(ended->oversampling->IsActive(), ending < 2);
    EXPECT_EQ(played.engine.GetRunningFactor(), 2);
  }
}

}  // namespace
