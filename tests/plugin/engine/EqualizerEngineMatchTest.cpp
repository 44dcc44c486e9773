// The loudness match in the engine's block: what it measures, what its gain
// applies to, and that the filtered output heard alone comes out as the
// stages have always made it (phase, match, post analyser, output gain).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "plugin/engine/EqualizerEngine.h"
#include "plugin/engine/output/LoudnessMatcher.h"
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

// A change made to a player between blocks, before frame `at`.
struct Change {
  size_t at;
  std::function<void(Player&)> make;
};

// Plays the input through each player, making the changes in order.
std::vector<Channels> PlayWith(std::vector<Player*> players, const Channels& in, const std::vector<int>& blocks,
                               const std::vector<Change>& changes) {
  std::vector<Channels> outs;
  for (Player* p : players) {
    Channels out(2);
    size_t from = 0;
    for (size_t k = 0; k <= changes.size(); ++k) {
      const size_t to = k < changes.size() ? changes[k].at : in[0].size();
      const Channels part = {{in[0].begin() + from, in[0].begin() + to}, {in[1].begin() + from, in[1].begin() + to}};
      const Channels played = EngineTestSupport::Run(p->engine, part, 2, blocks);
      for (int c = 0; c < 2; ++c) out[c].insert(out[c].end(), played[c].begin(), played[c].end());
      if (k < changes.size()) changes[k].make(*p);
      from = to;
    }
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
      PlayWith({&plain, &matched}, in, blocks, {{in[0].size() / 2, [](Player& p) { p.m.phase = 0; }}});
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

// Whatever is heard, the match measures the filtered output and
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
    // The first half hears the dry signal or the band, the phase turning
    // in its middle; the second the filtered output again.
    const size_t half = in[0].size() / 2;
    const std::vector<Channels> outs =
        PlayWith({&plain, &equalised, &matched, &steady}, in, blocks,
                 {{half / 2, [](Player& p) { p.m.phase = 0; }}, {half, [&](Player& p) { hear(p, Heard::kEqualised); }}});
    for (size_t t = 0; t < in[0].size(); ++t) {
      // Measured: the filtered output in its phase, whatever was heard (an
      // inversion only as far as its energy).
      ASSERT_EQ(std::fabs(match.measured[0][t]), std::fabs(outs[1][0][t])) << t;
      ASSERT_EQ(std::fabs(match.measured[1][t]), std::fabs(outs[1][1][t])) << t;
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
