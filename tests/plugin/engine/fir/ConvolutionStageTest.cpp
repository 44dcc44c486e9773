#include "plugin/engine/fir/ConvolutionStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "dsp/convolution/ConvolutionEngine.h"
#include "dsp/convolution/ImpulseBuffer.h"
#include "plugin/engine/ParamMirrors.h"
#include "plugin/engine/bands/BandFilter.h"
#include "plugin/engine/fir/FirImpulseBuilder.h"
#include "tests/dsp/RandomSignal.h"

namespace {

using Signal = std::vector<double>;
constexpr double kRate = 48000.0;

// Twelve +3 dB bells from 40 Hz to 16 kHz; `mixed` puts them on every
// channel mode in turn (all, left, right, mid, side), so that both engines
// convolve and the two channels of each differ.
void SetBells(ParamMirrors& m, bool mixed) {
  for (int b = 0; b < kNumBands; ++b) {
    m.bandActive[b] = 1;
    m.bandType[b] = 0;
    m.bandChMode[b] = mixed ? b % 5 : 0;
    m.bandGain[b] = 3.0;
    m.bandQ[b] = 1.0;
    m.bandFreq[b] = 40.0 * std::pow(400.0, b / 11.0);
  }
}

struct Impulse {
  BandFilter first[kNumBands], second[kNumBands];
  FirImpulseBuilder builder;
  Impulse(const ParamMirrors& m, int mode, int factor) {
    builder.Build(first, second, m, FirImpulseBuilder::LengthFor(mode, factor), mode, factor * kRate, 2 * kRate);
  }
};

// The stage as it ran before: two engines of one partition each (a
// transform of 2L), primed with L frames of silence, the second on the
// first one's mid and side.
class OnePartitionStage {
 public:
  explicit OnePartitionStage(const FirImpulseBuilder& ir) {
    const int length = ir.GetLength();
    const double* sources[2][2] = {{ir.Left(), ir.Right()}, {ir.Mid(), ir.Side()}};
    for (int e = 0; e < 2; ++e) {
      mImpulse[e].SetNumChannels(2);
      mImpulse[e].SetLength(length);
      for (int c = 0; c < 2; ++c) std::copy(sources[e][c], sources[e][c] + length, mImpulse[e].GetSamples(c));
      mEngine[e].SetImpulse(&mImpulse[e], 2 * length, 0, 0, false, false, true);
      mEngine[e].Reset();
      mEngine[e].Add(nullptr, length, 2);
    }
  }

  void Process(const double* in0, const double* in1, double* out0, double* out1, int n) {
    const double* in[2] = {in0, in1};
    Convolve(mEngine[0], in, out0, out1, n);
    for (int i = 0; i < n; ++i) {
      const double l = out0[i], r = out1[i];
      out0[i] = (l + r) * 0.5;
      out1[i] = (l - r) * 0.5;
    }
    const double* ms[2] = {out0, out1};
    Convolve(mEngine[1], ms, out0, out1, n);
    for (int i = 0; i < n; ++i) {
      const double mid = out0[i], side = out1[i];
      out0[i] = mid + side;
      out1[i] = mid - side;
    }
  }

 private:
  static void Convolve(ConvolutionEngine& engine, const double* const* in, double* out0, double* out1, int n) {
    engine.Add(in, n, 2);
    const int k = std::min(engine.Avail(n), n);
    ASSERT_EQ(k, n);
    double** ready = engine.Get();
    std::copy(ready[0], ready[0] + n, out0);
    std::copy(ready[1], ready[1] + n, out1);
    engine.Advance(n);
  }

  ImpulseBuffer mImpulse[2];
  ConvolutionEngine mEngine[2];
};

int ExpectedLatency(int mode, int factor) {
  // Two responses in series, plus the centre of each in the linear-phase modes.
  static const int kHostRate[] = {0, 4096, 8192, 32768, 6144, 12288, 49152};
  return kHostRate[mode] * factor;
}

// Every FIR mode at every factor, in calls of 1, 37, 64, 512 and 4096
// frames, stereo and mono (one buffer for both inputs and the first
// output): the output equals the one-partition engines' to rounding.
TEST(ConvolutionStage, EqualsTheOnePartitionEnginesInEveryModeAndBlockSize) {
  const int blocks[] = {1, 37, 64, 512, 4096};
  for (int factor : {1, 2, 4}) {
    for (int mode = 1; mode <= 6; ++mode) {
      for (int b = 0; b < 5; ++b) {
        for (bool mono : {false, true}) {
          const bool mixed = (b + mono) % 2 == 0;
          ParamMirrors m;
          SetBells(m, mixed);
          const Impulse ir(m, mode, factor);
          const int length = ir.builder.GetLength();
          ConvolutionStage stage;
          stage.Init();
          stage.SetMaxBlock(4096);
          ASSERT_EQ(stage.Update(ir.builder, mode, true), ExpectedLatency(mode, factor));
          OnePartitionStage reference(ir.builder);

          const int total = stage.GetLatency() + length + 3000;
          const Signal x0 = RandomSignal(total, 100 + mode), x1 = RandomSignal(total, 200 + mode);
          double worst = 0.0;
          int worstAt = -1;
          Signal a0, a1, r0, r1, spare(static_cast<size_t>(blocks[b]));
          for (int at = 0; at < total; at += blocks[b]) {
            const int n = std::min(blocks[b], total - at);
            a0.assign(x0.begin() + at, x0.begin() + at + n);
            a1.assign(x1.begin() + at, x1.begin() + at + n);
            r0 = a0;
            r1 = mono ? a0 : a1;
            if (mono) {
              stage.Process(a0.data(), a0.data(), a0.data(), spare.data(), n);
            } else {
              stage.Process(a0.data(), a1.data(), a0.data(), a1.data(), n);
            }
            reference.Process(r0.data(), r1.data(), r0.data(), r1.data(), n);
            for (int i = 0; i < n; ++i) {
              const double d = std::max(std::fabs(a0[i] - r0[i]), mono ? 0.0 : std::fabs(a1[i] - r1[i]));
              if (d > worst) {
                worst = d;
                worstAt = at + i;
              }
            }
          }
          EXPECT_LE(worst, 1e-9) << "mode " << mode << " x" << factor << " block " << blocks[b]
                                 << (mono ? " mono" : " stereo") << " at " << worstAt;
        }
      }
    }
  }
}

// An engine whose channels no band works on runs without transforms: the
// mid/side one while every band is on left, right or both, the left/right
// one while every band is on mid or side.
TEST(ConvolutionStage, AnEngineNoBandWorksOnRunsAsADelay) {
  struct Case {
    int channelMode;
    bool leftRightDelay, midSideDelay;
  };
  const Case cases[] = {{0, false, true}, {1, false, true}, {2, false, true}, {3, true, false}, {4, true, false}};
  for (const Case& c : cases) {
    for (int mode : {2, 5}) {
      ParamMirrors m;
      m.bandActive[3] = 1;
      m.bandType[3] = 0;
      m.bandChMode[3] = c.channelMode;
      m.bandGain[3] = 6.0;
      m.bandQ[3] = 1.0;
      m.bandFreq[3] = 500.0;
      const Impulse ir(m, mode, 1);
      ConvolutionStage stage;
      stage.Init();
      stage.SetMaxBlock(512);
      stage.Update(ir.builder, mode, true);
      EXPECT_EQ(stage.GetEngineLR().IsPlainDelay(), c.leftRightDelay) << c.channelMode << " mode " << mode;
      EXPECT_EQ(stage.GetEngineMS().IsPlainDelay(), c.midSideDelay) << c.channelMode << " mode " << mode;
    }
  }
}

// A response that takes finite input past the largest double (a +48 dB
// mid band on samples near it): those blocks are silenced and both engines
// emptied, so once the input is sane again the stage gives what a twin
// that heard silence instead gives.
TEST(ConvolutionStage, AnEngineThatOverflowsIsSilencedAndEmptied) {
  ParamMirrors m;
  m.bandActive[0] = 1;
  m.bandType[0] = 0;
  m.bandChMode[0] = 3;
  m.bandGain[0] = 48.0;
  m.bandQ[0] = 1.0;
  m.bandFreq[0] = 1000.0;
  const int mode = 2;
  const Impulse ir(m, mode, 1);
  ConvolutionStage stage, twin;
  int latency = 0;
  for (ConvolutionStage* s : {&stage, &twin}) {
    s->Init();
    s->SetMaxBlock(512);
    latency = s->Update(ir.builder, mode, true);
  }
  const int lead = 3000, burst = 2000;
  // The last overflowing block reaches the output a latency after the
  // burst; what the engines took in before that emptying is then gone for
  // another latency and a response's length.
  const int recovered = lead + burst + 2 * latency + ir.builder.GetLength();
  const int total = recovered + 4096;
  Signal huge = RandomSignal(total, 11), quiet = huge;
  for (int t = lead; t < lead + burst; ++t) {
    huge[static_cast<size_t>(t)] *= 1.5e308;
    quiet[static_cast<size_t>(t)] = 0.0;
  }
  Signal y0(static_cast<size_t>(total)), y1(static_cast<size_t>(total));
  Signal e0(static_cast<size_t>(total)), e1(static_cast<size_t>(total));
  for (int at = 0; at < total; at += 512) {
    const int n = std::min(512, total - at);
    stage.Process(huge.data() + at, huge.data() + at, y0.data() + at, y1.data() + at, n);
    twin.Process(quiet.data() + at, quiet.data() + at, e0.data() + at, e1.data() + at, n);
  }
  EXPECT_GT(stage.GetGuard().GetSilencedBlocks(), 0);
  EXPECT_EQ(twin.GetGuard().GetSilencedBlocks(), 0);
  for (int t = 0; t < total; ++t) {
    ASSERT_TRUE(std::isfinite(y0[static_cast<size_t>(t)]) && std::isfinite(y1[static_cast<size_t>(t)])) << t;
    if (t < recovered) continue;
    ASSERT_NEAR(y0[static_cast<size_t>(t)], e0[static_cast<size_t>(t)], 1e-9) << t;
    ASSERT_NEAR(y1[static_cast<size_t>(t)], e1[static_cast<size_t>(t)], 1e-9) << t;
  }
}

// Without bands the responses are unit impulses (scaled by the fade-out
// window's first value): the stage is a delay of exactly the latency it
// reports, two responses (and in the linear-phase modes their centres)
// long, in every mode at every factor.
TEST(ConvolutionStage, WithoutBandsIsADelayOfTheReportedLatency) {
  for (int factor : {1, 2, 4}) {
    for (int mode = 1; mode <= 6; ++mode) {
      ParamMirrors m;
      const Impulse ir(m, mode, factor);
      ConvolutionStage stage;
      stage.Init();
      stage.SetMaxBlock(4096);
      const int latency = stage.Update(ir.builder, mode, true);
      ASSERT_EQ(latency, ExpectedLatency(mode, factor)) << mode << " x" << factor;
      ASSERT_TRUE(stage.GetEngineLR().IsPlainDelay());
      ASSERT_TRUE(stage.GetEngineMS().IsPlainDelay());
      const int length = ir.builder.GetLength();
      const double gain = *std::max_element(ir.builder.Left(), ir.builder.Left() + length) *
                          *std::max_element(ir.builder.Mid(), ir.builder.Mid() + length);
      ASSERT_NEAR(gain, 1.0, 1e-5);
      const int total = latency + 5000;
      const Signal x = RandomSignal(total, 7);
      Signal y0(static_cast<size_t>(total)), y1(static_cast<size_t>(total));
      for (int at = 0; at < total; at += 4096) {
        const int n = std::min(4096, total - at);
        stage.Process(x.data() + at, x.data() + at, y0.data() + at, y1.data() + at, n);
      }
      for (int t = 0; t < total; ++t) {
        const double expected = t >= latency ? gain * x[static_cast<size_t>(t - latency)] : 0.0;
        ASSERT_NEAR(y0[static_cast<size_t>(t)], expected, 1e-12) << mode << " x" << factor << " t " << t;
        ASSERT_NEAR(y1[static_cast<size_t>(t)], expected, 1e-12) << mode << " x" << factor << " t " << t;
      }
    }
  }
}

}  // namespace

// ---- Fading to new responses while the stage plays.

// A 1 kHz bell of `gain` dB on channel mode `chMode` (0 all, 3 mid).
ParamMirrors Bell(double gain, int chMode) {
  ParamMirrors m;
  m.bandActive[0] = 1;
  m.bandType[0] = 0;
  m.bandChMode[0] = chMode;
  m.bandGain[0] = gain;
  m.bandQ[0] = 1.0;
  m.bandFreq[0] = 1000.0;
  return m;
}

constexpr double kPi = 3.141592653589793;
constexpr int kFadeBlock = 512;
constexpr int kFade = 480;

// Runs `x` through a stage loaded with the first response before it plays,
// loading each further one (with a fade) at its frame; both channels get x.
Signal PlayLoads(const std::vector<const FirImpulseBuilder*>& loads, const std::vector<int>& at, int mode,
                 const Signal& x) {
  ConvolutionStage stage;
  stage.Init();
  stage.SetMaxBlock(kFadeBlock);
  stage.Update(*loads[0], mode, true);
  Signal y(x.size()), spare(kFadeBlock);
  size_t next = 1;
  const int total = static_cast<int>(x.size());
  for (int t = 0; t < total; t += kFadeBlock) {
    while (next < loads.size() && at[next] <= t) {
      stage.SetFadeLength(kFade);
      stage.Update(*loads[next], mode, false);
      stage.SetFadeLength(0);
      ++next;
    }
    const int n = std::min(kFadeBlock, total - t);
    stage.Process(x.data() + t, x.data() + t, y.data() + t, spare.data(), n);
  }
  return y;
}

Signal Sine(int n, double amplitude) {
  Signal x(static_cast<size_t>(n));
  for (int t = 0; t < n; ++t) x[static_cast<size_t>(t)] = amplitude * std::sin(2.0 * kPi * 997.0 * t / kRate);
  return x;
}

// A response that changes while the stage plays turns at once, whichever
// engine's responses changed (the left/right one, the mid/side one, or
// both as a band moves between them): a raised cosine of the fade's length
// from the old output to the new one, then the new one bit for bit, as a
// stage that always had it.
TEST(ConvolutionStage, ANewResponseWhilePlayingFadesFromTheOldToExactlyTheNew) {
  struct Case {
    int mode;
    int chModeBefore, chModeAfter;
  };
  const Case cases[] = {{2, 0, 0}, {5, 0, 0}, {2, 3, 3}, {5, 3, 3}, {2, 0, 3}, {5, 3, 0}, {3, 0, 0}, {6, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " chMode " << c.chModeBefore << " to " << c.chModeAfter);
    const Impulse before(Bell(6.0, c.chModeBefore), c.mode, 1), after(Bell(-3.0, c.chModeAfter), c.mode, 1);
    // Past the latency and a response more, so that all three outputs carry
    // the signal through every engine.
    const int change = (3 * FirImpulseBuilder::LengthFor(c.mode, 1) / kFadeBlock + 8) * kFadeBlock;
    const int total = change + 6 * kFadeBlock;
    const Signal x = RandomSignal(total, 31);
    const Signal old = PlayLoads({&before.builder}, {0}, c.mode, x);
    const Signal fresh = PlayLoads({&after.builder}, {0}, c.mode, x);
    const Signal y = PlayLoads({&before.builder, &after.builder}, {0, change}, c.mode, x);

    const int start = change;
    ASSERT_NE(old[static_cast<size_t>(start)], fresh[static_cast<size_t>(start)]);
    for (int t = 0; t < start; ++t) ASSERT_EQ(y[static_cast<size_t>(t)], old[static_cast<size_t>(t)]) << t;
    for (int k = 0; k < kFade; ++k) {
      const size_t t = static_cast<size_t>(start + k);
      const double w = 0.5 - 0.5 * std::cos(kPi * (k + 1) / kFade);
      ASSERT_NEAR(y[t], (1.0 - w) * old[t] + w * fresh[t], 1e-12) << "k " << k;
    }
    for (int t = start + kFade; t < total; ++t) {
      ASSERT_EQ(y[static_cast<size_t>(t)], fresh[static_cast<size_t>(t)]) << "t " << t;
    }
  }
}

// A pair handed over, or responses loaded in place, while nothing of the
// fade to the one before has been heard (no block ran since) take that
// one's place, and the fade goes from what played straight to them: the
// output is that of a stage given the newer responses alone. The older
// pair is given back.
TEST(ConvolutionStage, AHandOverNobodyHeardYetIsReplacedNotCut) {
  const Impulse a(Bell(6.0, 0), 2, 1), b(Bell(-3.0, 3), 2, 1), c(Bell(9.0, 0), 2, 1);
  const int change = 20 * kFadeBlock, total = change + 40 * kFadeBlock;
  const Signal x = RandomSignal(total, 17);
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "loaded in place" : "taken over");
    int givenBack = 0;
    const auto play = [&](const std::vector<const Impulse*>& changes) {
      ConvolutionStage stage;
      stage.Init();
      stage.SetMaxBlock(kFadeBlock);
      stage.Update(a.builder, 2, true);
      Signal y(x.size()), spare(kFadeBlock);
      for (int t = 0; t < total; t += kFadeBlock) {
        if (t == change) {
          stage.SetFadeLength(kFade);
          for (const Impulse* ir : changes) {
            if (inPlace) {
              stage.Update(ir->builder, 2, false);
              continue;
            }
            auto pair = std::make_unique<ConvolverPair>();
            pair->Load(ir->builder, 2, kFadeBlock);
            pair->Reset();
            EXPECT_EQ(stage.TakeOver(std::move(pair), true), nullptr);
          }
          stage.SetFadeLength(0);
          for (std::unique_ptr<ConvolverPair> back = stage.TakeRetired(); back; back = std::move(back->nextRetired)) {
            ++givenBack;
          }
        }
        stage.Process(x.data() + t, x.data() + t, y.data() + t, spare.data(), kFadeBlock);
      }
      return y;
    };
    const Signal newerAlone = play({&c});
    EXPECT_EQ(givenBack, 0);
    const Signal both = play({&b, &c});
    EXPECT_EQ(givenBack, 1);
    EXPECT_EQ(both, newerAlone);
    EXPECT_NE(both, PlayLoads({&a.builder}, {0}, 2, x));
  }
}

// Responses loaded before the first block are there at once, with no fade.
TEST(ConvolutionStage, ResponsesLoadedBeforeTheFirstBlockTakeEffectAtOnce) {
  const Impulse before(Bell(6.0, 0), 2, 1), after(Bell(-3.0, 0), 2, 1);
  ConvolutionStage stage;
  stage.Init();
  stage.SetMaxBlock(kFadeBlock);
  stage.Update(before.builder, 2, true);
  stage.SetFadeLength(kFade);
  stage.Update(after.builder, 2, false);
  EXPECT_FALSE(stage.IsFading());
  const int total = 30 * kFadeBlock;
  const Signal x = RandomSignal(total, 5);
  const Signal fresh = PlayLoads({&after.builder}, {0}, 2, x);
  Signal y(x.size()), spare(kFadeBlock);
  for (int t = 0; t < total; t += kFadeBlock) {
    stage.Process(x.data() + t, x.data() + t, y.data() + t, spare.data(), kFadeBlock);
  }
  EXPECT_EQ(y, fresh);
}

// Changes that come faster than the fades (automation): each waits for the
// fade under way, nothing jumps (no step between samples beyond what the
// held outputs and a 10 ms turn between them make), and the output ends as
// the last response's, bit for bit.
TEST(ConvolutionStage, ChangesDuringAFadeWaitForItAndEndOnTheLast) {
  for (int mode : {2, 5}) {
    std::vector<std::unique_ptr<Impulse>> irs;
    std::vector<const FirImpulseBuilder*> loads;
    std::vector<int> at;
    const int first = 40 * kFadeBlock;
    for (int k = 0; k < 8; ++k) {
      irs.push_back(std::make_unique<Impulse>(Bell(-6.0 + 2.0 * k, k % 2 ? 3 : 0), mode, 1));
      loads.push_back(&irs.back()->builder);
      at.push_back(k == 0 ? 0 : first + (k - 1) * 960);
    }
    const int total = first + 60 * kFadeBlock;
    const double amplitude = 0.25;
    const Signal x = Sine(total, amplitude);
    const Signal y = PlayLoads(loads, at, mode, x);
    const Signal last = PlayLoads({loads.back()}, {0}, mode, x);
    std::vector<Signal> held;
    for (const FirImpulseBuilder* ir : loads) held.push_back(PlayLoads({ir}, {0}, mode, x));
    const int settled = total - 8 * kFadeBlock;
    for (int t = 1; t < total; ++t) {
      double step = 0.0;
      for (const Signal& h : held) step = std::max(step, std::fabs(h[t] - h[t - 1]));
      // A turn over kFade samples between two outputs at most 4 x amplitude
      // apart adds at most pi / (2 kFade) of that a sample.
      ASSERT_LE(std::fabs(y[t] - y[t - 1]), step + 4.0 * amplitude * kPi / (2.0 * kFade) + 1e-12)
          << "mode " << mode << " t " << t;
      if (t >= settled) {
        ASSERT_EQ(y[t], last[t]) << "mode " << mode << " t " << t;
      }
    }
  }
}
