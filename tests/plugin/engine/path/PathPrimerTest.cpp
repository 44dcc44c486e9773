#include "plugin/engine/path/PathPrimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "plugin/engine/bands/BandTypes.h"
#include "plugin/engine/fir/ConvolverPair.h"
#include "plugin/engine/fir/FirImpulseBuilder.h"
#include "plugin/engine/path/FilterBank.h"
#include "plugin/engine/path/OversamplingStage.h"
#include "tests/plugin/engine/EngineTestSupport.h"

namespace {

using EngineTestSupport::Noise;

constexpr double kRate = 48000.0;
constexpr int kBlock = 64;
constexpr int kMaxHostBlock = OversamplingStage::kMinBlock;

// A 40 Hz low cut and bells on every channel mode in turn, so that the
// bands' state decays slowly and both engines convolve with channels that
// differ.
ParamMirrors Settings(int mode, int factor) {
  ParamMirrors m;
  m.filterMode = mode;
  m.osFactor = factor;
  for (int b = 0; b < kNumBands; ++b) {
    m.bandActive[b] = 1;
    m.bandType[b] = 0;
    m.bandChMode[b] = b % 5;
    m.bandGain[b] = b % 2 ? 4.0 : -3.0;
    m.bandQ[b] = 1.0;
    m.bandFreq[b] = 60.0 * std::pow(250.0, b / 11.0);
  }
  m.bandType[0] = kTypeALowCut;
  m.bandFreq[0] = 40.0;
  m.bandChMode[0] = 0;
  return m;
}

struct Impulse {
  BandFilter first[kNumBands], second[kNumBands];
  FirImpulseBuilder builder;
  Impulse(const ParamMirrors& m, int mode, int factor) {
    builder.Build(first, second, m, FirImpulseBuilder::LengthFor(mode, factor), mode, factor * kRate, 2 * kRate);
  }
};

// The engines between the converters, run as the stage runs them.
class PairProcessor : public ChannelProcessor {
 public:
  explicit PairProcessor(ConvolverPair& pair) : mPair(pair) {}
  void ProcessChannels(double** in, double** out, int n, int /*nIn*/, int /*nOut*/) override {
    const double* ins[2] = {in[0], in[1]};
    mPair.Run(ins, out[0], out[1], n);
  }

 private:
  ConvolverPair& mPair;
};

struct Case {
  const char* name;
  int mode;
  int factor;
};

// The path a new mode or factor brings, run by the primer on only the
// input it says it needs before the present and then on, gives what the
// same path gives that ran the whole input from the start in host blocks
// (both channels, sign and time included); run on the last block alone,
// as a path that starts from rest, it does not.
TEST(PathPrimer, APrimedPathGoesOnAsOneThatRanFromTheStart) {
  const Case cases[] = {{"Zero Latency 1x", 0, 1},         {"Zero Latency 2x", 0, 2},
                        {"MinimumPhase High 2x", 2, 2},    {"LinearPhase High 1x", 5, 1},
                        {"LinearPhase Eco 4x", 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParamMirrors m = Settings(c.mode, c.factor);
    const Impulse impulse(m, c.mode, c.factor);

    // What the builder hands the primer: the case's engines, loaded.
    const auto handOver = [&](EngineHandOver& next) {
      next.filterMode = c.mode;
      next.factor = c.factor;
      if (c.mode > 0) {
        next.pair = std::make_unique<ConvolverPair>();
        next.pair->Load(impulse.builder, c.mode, kMaxHostBlock * c.factor);
      }
    };

    // How far back the path reaches, from a primer that is set up alike.
    EngineHandOver probe;
    handOver(probe);
    PathPrimer sizing;
    sizing.Begin(probe, m, kRate, kBlock, kMaxHostBlock, 2, 2);
    const int needed = static_cast<int>(sizing.Needed());
    ASSERT_LE(needed, PathPrimer::MostNeeded(kRate));

    const int present = (needed + 4000) / kBlock * kBlock;
    const int total = present + 6000 / kBlock * kBlock;
    const std::vector<double> left = Noise(total, 3), right = Noise(total, 4);

    // From the start, in host blocks, as the engine runs a path.
    std::vector<double> reference[2] = {std::vector<double>(total), std::vector<double>(total)};
    {
      OversamplingStage stage;
      stage.Setup(kRate, kBlock, c.factor);
      ConvolverPair pair;
      FilterBank bank(&m);
      std::unique_ptr<ChannelProcessor> pairProcessor;
      ChannelProcessor* processor = &bank;
      if (c.mode > 0) {
        pair.Load(impulse.builder, c.mode, kMaxHostBlock * c.factor);
        pairProcessor = std::make_unique<PairProcessor>(pair);
        processor = pairProcessor.get();
      } else {
        bank.Init(kRate, kMaxHostBlock, c.factor);
      }
      std::vector<double> in0(kBlock), in1(kBlock);
      for (int at = 0; at < total; at += kBlock) {
        std::copy(left.begin() + at, left.begin() + at + kBlock, in0.begin());
        std::copy(right.begin() + at, right.begin() + at + kBlock, in1.begin());
        double* in[2] = {in0.data(), in1.data()};
        double* out[2] = {reference[0].data() + at, reference[1].data() + at};
        if (stage.IsActive()) {
          stage.Process(in, out, kBlock, 2, 2, *processor);
        } else {
          processor->ProcessChannels(in, out, kBlock, 2, 2);
        }
      }
    }

    // Primed on `history` frames before the present, then played on.
    const auto worstAfterPresent = [&](int history) {
      EngineHandOver next;
      handOver(next);
      PathPrimer primer;
      primer.Begin(next, m, kRate, kBlock, kMaxHostBlock, 2, 2);
      EXPECT_EQ(c.mode == 0, next.bands != nullptr);
      EXPECT_EQ(c.factor > 1, next.oversampling != nullptr && next.oversampling->IsActive());
      const int from = present - history;
      primer.Feed(left.data() + from, right.data() + from, present - from);
      EXPECT_EQ(primer.Fed(), history);
      double worst = 0.0;
      std::vector<double> out[2] = {std::vector<double>(kBlock), std::vector<double>(kBlock)};
      for (int at = present; at < total; at += kBlock) {
        primer.Run(left.data() + at, right.data() + at, out[0].data(), out[1].data(), kBlock);
        for (int ch = 0; ch < 2; ++ch) {
          for (int i = 0; i < kBlock; ++i) worst = std::max(worst, std::fabs(out[ch][i] - reference[ch][at + i]));
        }
      }
      return worst;
    };
    EXPECT_LE(worstAfterPresent(needed), 1e-9);
    EXPECT_GT(worstAfterPresent(kBlock), 1e-4);
  }
}

}  // namespace
