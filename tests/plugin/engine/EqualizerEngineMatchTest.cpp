// The loudness match in the engine's block: what it measures, what its gain
// applies to, and that the filtered output heard alone comes out as the
// stages have always made it (phase, match, post analyser, output gain).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plugin/engine/EqualizerEngine.h"
#include "plugin/engine/LoudnessMatcher.h"
#include "tests/plugin/engine/EngineTestSupport.h"

namespace {

using EngineTestSupport::Channels;
constexpr double kRate = 48000.0;
constexpr double kOutputGainDb = 6.0;

// The match, recording the output it measures.
class MatchHook : public LoudnessHook {
 public:
  explicit MatchHook(int mode) { matcher.SetLoudnessMatchMode(mode, kRate); }
  double GetLoudnessMatchGain(double inL, double inR, double outL, double outR) override {
    measured[0].push_back(outL);
    measured[1].push_back(outR);
    return matcher.GetLoudnessMatchGain(inL, inR, outL, outR);
  }
  LoudnessMatcher matcher;
  std::vector<double> measured[2];
};

class Recording : public AnalyzerFeed {
 public:
  void FeedAnalyzer(double** channels, int, int nFrames, int) override {
    for (int i = 0; i < nFrames; ++i) fed.push_back(channels[0][i]);
  }
  std::vector<double> fed;
};

struct Player {
  explicit Player(int filterMode) {
    EngineTestSupport::SetPeak(m, 2, 400.0, -9.0, 0.7);
    EngineTestSupport::SetPeak(m, 5, 3000.0, 5.0, 2.0);
    engine.Setup(kRate, 512, 2, 2);
    engine.DesignProcessBands(-1);
    EngineTestSupport::ApplyModes(engine, m, filterMode, 1);
  }
  ParamMirrors m;
  EqualizerEngine engine{&m};
};

// Plays the input in two halves; between them `change` is made to each
// player's mirrors.
template <typename Change>
std::vector<Channels> PlayHalves(std::vector<Player*> players, const Channels& in, const std::vector<int>& blocks,
                                 Change change) {
  const size_t half = in[0].size() / 2;
  const Channels first = {{in[0].begin(), in[0].begin() + half}, {in[1].begin(), in[1].begin() + half}};
  const Channels second = {{in[0].begin() + half, in[0].end()}, {in[1].begin() + half, in[1].end()}};
  std::vector<Channels> outs;
  for (Player* p : players) {
    Channels out = EngineTestSupport::Run(p->engine, first, 2, blocks);
    change(*p);
    const Channels rest = EngineTestSupport::Run(p->engine, second, 2, blocks);
    for (int c = 0; c < 2; ++c) out[c].insert(out[c].end(), rest[c].begin(), rest[c].end());
    outs.push_back(out);
  }
  return outs;
}

struct ModeCase {
  const char* name;
  int filterMode;
};

class MatchedOutput : public ::testing::TestWithParam<ModeCase> {};

// With "AB" on and no band auditioned, the output is, bit for bit, the
// filtered output with phase, match and output gain applied in that order:
// the match measuring the phased output against the input as late as it,
// the post analyser seeing the matched output. The filtered output with
// its phase comes from an instance without the match at unity gain, which
// plays the same phase turn; the rest is done here, in that order.
TEST_P(MatchedOutput, ABOnWithNothingAuditionedIsThePhaseThenTheMatchThenTheGainBitForBit) {
  Player plain(GetParam().filterMode), matched(GetParam().filterMode);
  MatchHook hook(LoudnessMatcher::kModeFast);
  Recording post;
  matched.engine.SetLoudnessHook(&hook);
  matched.engine.SetAnalyzerFeeds(nullptr, &post);
  matched.m.outputGainDb = kOutputGainDb;
  plain.m.phase = matched.m.phase = 1;
  const int latency = matched.engine.GetTotalLatency();
  const Channels in = {EngineTestSupport::Noise(40000, 51), EngineTestSupport::Noise(40000, 52)};
  // Blocks that do not divide the fade: the phase turns across block edges.
  const std::vector<int> blocks = {300, 77, 512};
  const std::vector<Channels> outs =
      PlayHalves({&plain, &matched}, in, blocks, [](Player& p) { p.m.phase = 0; });
  const Channels& phased = outs[0];
  const Channels& out = outs[1];

  LoudnessMatcher reference;
  reference.SetLoudnessMatchMode(LoudnessMatcher::kModeFast, kRate);
  const double gain = std::exp(kOutputGainDb * 0.11512925464970228);
  ASSERT_EQ(post.fed.size(), in[0].size());
  for (size_t t = 0; t < in[0].size(); ++t) {
    const int at = static_cast<int>(t) - latency;
    const double inL = at >= 0 ? in[0][at] : 0.0, inR = at >= 0 ? in[1][at] : 0.0;
    const double g = reference.GetLoudnessMatchGain(inL, inR, phased[0][t], phased[1][t]);
    const double matched0 = phased[0][t] * g, matched1 = phased[1][t] * g;
    ASSERT_EQ(post.fed[t], matched0) << t;
    const double y0 = matched0 * gain, y1 = matched1 * gain;
    ASSERT_EQ(out[0][t], std::fabs(y0) < 1e-30 ? 0.0 : y0) << t;
    ASSERT_EQ(out[1][t], std::fabs(y1) < 1e-30 ? 0.0 : y1) << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, MatchedOutput,
                         ::testing::Values(ModeCase{"ZeroLatency", 0}, ModeCase{"LinearPhaseEco", 4}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// Whatever is heard, the match measures the filtered output (phased) and
// its gain goes to that alone: the dry signal of "AB" off and a listened
// band are heard as an instance without the match gives them, and a turn
// to either and back leaves the match where it would have been with the
// filtered output heard all along.
TEST(MatchedOutput, TheMatchMeasuresAndGainsTheFilteredOutputAlone) {
  enum class Heard { kEqualised, kDry, kListen };
  const auto hear = [](Player& p, Heard heard) {
    p.m.abEnabled = heard != Heard::kDry;
    if (heard == Heard::kListen) {
      p.engine.StartListen(1000.0, 0.0);
    } else {
      p.engine.StopListen();
    }
  };
  const Channels in = {EngineTestSupport::Noise(30000, 61), EngineTestSupport::Noise(30000, 62)};
  const std::vector<int> blocks = {256};
  for (Heard heard : {Heard::kDry, Heard::kListen}) {
    SCOPED_TRACE(heard == Heard::kDry ? "AB off" : "listen");
    Player plain(0), equalised(0), matched(0), steady(0);
    MatchHook match(LoudnessMatcher::kModeFast), matchSteady(LoudnessMatcher::kModeFast);
    matched.engine.SetLoudnessHook(&match);
    steady.engine.SetLoudnessHook(&matchSteady);
    for (Player* p : {&plain, &equalised, &matched, &steady}) {
      p->m.outputGainDb = kOutputGainDb;
      p->m.phase = 1;
    }
    // The filtered output alone, inverted, at unity gain.
    equalised.m.outputGainDb = 0.0;
    hear(plain, heard);
    hear(matched, heard);
    // The first half hears the dry signal or the band; the second the
    // filtered output again.
    const std::vector<Channels> outs = PlayHalves({&plain, &equalised, &matched, &steady}, in, blocks,
                                                  [&](Player& p) { hear(p, Heard::kEqualised); });
    const size_t half = in[0].size() / 2;
    for (size_t t = 0; t < in[0].size(); ++t) {
      // Measured: the filtered output, inverted, whatever was heard.
      ASSERT_EQ(match.measured[0][t], outs[1][0][t]) << t;
      ASSERT_EQ(match.measured[1][t], outs[1][1][t]) << t;
        if (t < half) {
        // Heard at unity: as the instance without the match gives it.
        ASSERT_EQ(outs[2][0][t], outs[0][0][t]) << t;
        ASSERT_EQ(outs[2][1][t], outs[0][1][t]) << t;
      }
    }
    // Once the turn back is over, the instance heard filtered all along.
    const int fade = static_cast<int>(std::lround(0.01 * kRate));
    for (size_t t = half + fade; t < in[0].size(); ++t) {
      ASSERT_EQ(outs[2][0][t], outs[3][0][t]) << t;
      ASSERT_EQ(outs[2][1][t], outs[3][1][t]) << t;
    }
  }
}

}  // namespace
