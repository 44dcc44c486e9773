#include "plugin/engine/output/BandListen.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/plugin/engine/EngineTestSupport.h"

namespace {

using EngineTestSupport::kPi;

// The analogue band-pass s d / (s^2 + s d + 1) at the frequency the
// bilinear transform, prewarped at the centre, maps g to.
double PrototypeMagnitude(double g, double centre, double rate) {
  const double d = 0.999 * 0.5 + 0.001;
  const double omega = std::tan(kPi * g / rate) / std::tan(kPi * centre / rate);
  return d * omega / std::sqrt((1.0 - omega * omega) * (1.0 - omega * omega) + d * d * omega * omega);
}

double MeasureDb(BandListen& listen, int channel, double g, double rate) {
  const int n = static_cast<int>(rate);
  std::vector<double> out(2 * n);
  for (int i = 0; i < 2 * n; ++i) out[i] = listen.Process(channel, std::sin(2.0 * kPi * g * i / rate));
  return EngineTestSupport::ToneLevelDb(out, g, rate, n, n);
}

struct ListenCase {
  double centre, gainDb, probe, rate;
};

class BandListenResponse : public ::testing::TestWithParam<ListenCase> {};

TEST_P(BandListenResponse, TwoPrototypeSectionsInSeriesWithTheGainOnEach) {
  const ListenCase c = GetParam();
  BandListen listen;
  listen.Init(c.rate);
  listen.Design(c.centre, c.gainDb);
  const double expected = 2.0 * (20.0 * std::log10(PrototypeMagnitude(c.probe, c.centre, c.rate)) + c.gainDb);
  for (int channel = 0; channel < 2; ++channel) {
    EXPECT_NEAR(MeasureDb(listen, channel, c.probe, c.rate), expected, 1e-3) << channel;
  }
}

INSTANTIATE_TEST_SUITE_P(Centres, BandListenResponse,
                         ::testing::Values(ListenCase{1000, 0, 1000, 48000}, ListenCase{1000, 0, 3000, 48000},
                                           ListenCase{250, 6, 100, 44100}, ListenCase{8000, -3, 8000, 192000},
                                           ListenCase{22000, 30, 20000, 96000}));

TEST(BandListen, AFrequencyAboveHalfTheRateStaysStable) {
  BandListen listen;
  listen.Init(44100.0);
  listen.Design(30000.0, 0.0);
  double peak = 0.0;
  for (int i = 0; i < 44100; ++i) peak = std::max(peak, std::fabs(listen.Process(0, i % 2 ? 1.0 : -1.0)));
  EXPECT_LT(peak, 4.0);
  EXPECT_EQ(listen.GetFrequencyHz(), 30000.0);  // kept as asked; only the design is held below Nyquist
}

// The engine's side of a listen: noise written to an input history a
// block at a time, the listen primed before each block (the block is the
// next thing it would hear) and, once it runs, fed the block.
class Player {
 public:
  Player(BandListen& listen, double rate) : mListen(listen) { mHistory.SetCapacity(static_cast<int>(2 * rate)); }
  // n frames of noise into the history, unheard.
  void Past(int n, uint32_t seed) { Write(EngineTestSupport::Noise(n, seed)); }
  // One block of noise, read `shift` frames off where it was written
  // (another latency): what the sections gave for it, or nothing while
  // they are not running yet.
  std::vector<double> Block(int n, uint32_t seed, int64_t shift = 0) {
    const std::vector<double> x = EngineTestSupport::Noise(n, seed);
    const int64_t until = mHistory.GetTime() + shift;
    Write(x);
    std::vector<double> y;
    if (!mListen.Prime(mHistory, until, n)) return y;
    for (int i = 0; i < n; ++i) y.push_back(mListen.Process(0, At(until + i)));
    return y;
  }
  // The frame of the history at `time`.
  double At(int64_t time) const {
    double l = 0.0, r = 0.0;
    mHistory.Read(time, 1, &l, &r);
    return l;
  }
  int64_t Time() const { return mHistory.GetTime(); }
  InputHistory& History() { return mHistory; }

 private:
  void Write(const std::vector<double>& x) { mHistory.Write(x.data(), x.data(), static_cast<int>(x.size())); }
  BandListen& mListen;
  InputHistory mHistory;
};

// Switched on, the sections run from rest over the last stretch of what
// they would have heard before they are heard: they give what sections
// that had always run give, to within the decay of their start. A low
// listen needs more past than one call primes: the new input the blocks
// bring meanwhile joins the stretch, whose start stays where it was, so
// the sections give bit for bit what sections run from rest over it
// without a break give. Each call primes its block's share of time, so
// however long the blocks the priming ends within about the same time:
// as many calls as the past takes at what each gains on the present.
TEST(BandListen, SwitchedOnItIsBroughtUpToThePresentFirst) {
  constexpr double kRate = 192000.0;
  constexpr int kPast = 192000;
  for (const double frequencyHz : {1000.0, 150.0, 64.0, 40.0}) {
    for (const int block : {32, 512, 20000}) {
      SCOPED_TRACE(testing::Message() << frequencyHz << " Hz, blocks of " << block);
      BandListen listen;
      listen.Init(kRate);
      listen.Design(frequencyHz, 0.0);
      Player player(listen, kRate);
      player.Past(kPast, 7);
      listen.SetActive(true);
      EXPECT_FALSE(listen.IsRunning());
      const int frames = BandListen::PrimeFrames(frequencyHz, kRate);
      const int64_t start = player.Time() - frames;
      int calls = 1;
      std::vector<double> heard = player.Block(block, 100);
      while (!listen.IsRunning() && calls < 1000) heard = player.Block(block, 100 + calls++);
      const int64_t gain = BandListen::PrimeFramesPerCall(block, kRate) - block;
      ASSERT_GT(gain, 0);
      const int64_t most = (frames + gain - 1) / gain;
      ASSERT_LE(calls, most);
      ASSERT_GE(calls, most - 1);

      // The same sections from rest over the same frames without a break,
      // and on from the history's very start.
      BandListen exact, always;
      for (BandListen* other : {&exact, &always}) {
        other->Init(kRate);
        other->Design(frequencyHz, 0.0);
      }
      const int64_t first = player.Time() - block;
      for (int64_t t = start; t < first; ++t) exact.Process(0, player.At(t));
      for (int64_t t = 0; t < first; ++t) always.Process(0, player.At(t));
      double apart = 0.0, loudest = 0.0;
      // Over at least 8192 frames, whatever the blocks.
      const int rounds = std::max(4, (8192 + block - 1) / block);
      for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < block; ++i) {
          const double x = player.At(first + round * static_cast<int64_t>(block) + i);
          ASSERT_EQ(heard[static_cast<size_t>(i)], exact.Process(0, x)) << "round " << round << ", frame " << i;
          const double z = always.Process(0, x);
          apart = std::max(apart, std::fabs(heard[static_cast<size_t>(i)] - z));
          loudest = std::max(loudest, std::fabs(z));
        }
        heard = player.Block(block, 1000 + round);
      }
      // Below -140 dB where the past it needs fits the longest priming; at
      // 40 Hz the start's remnant is about -80 dB.
      if (block > 0) {
        const bool whole = frequencyHz >= 67.0;
        EXPECT_LT(apart, (whole ? 1e-7 : 1e-4) * loudest);
      }
    }
  }
}

// A priming whose next stretch does not follow on from the last (the dry
// input read at another latency, or a history begun again) starts over
// from rest on the stretch it hears now. Blocks of 8 frames: a call
// primes less than the listen needs.
TEST(BandListen, APrimingThatLosesItsStretchStartsOver) {
  constexpr double kRate = 48000.0;
  for (const bool newHistory : {false, true}) {
    BandListen listen;
    listen.Init(kRate);
    listen.Design(40.0, 0.0);
    Player player(listen, kRate);
    player.Past(20000, 3);
    listen.SetActive(true);
    ASSERT_TRUE(player.Block(8, 4).empty());
    if (newHistory) {
      player.History().Clear();
      player.Past(20000, 5);
    }
    // Read 300 frames later from here on (unless the history began again).
    const int64_t shift = newHistory ? 0 : -300;
    const int64_t until = player.Time() + shift;
    std::vector<double> heard;
    for (int calls = 0; heard.empty() && calls < 100; ++calls) heard = player.Block(8, 6 + calls, shift);
    ASSERT_FALSE(heard.empty());
    BandListen exact;
    exact.Init(kRate);
    exact.Design(40.0, 0.0);
    const int64_t first = player.Time() - 8 + shift;
    for (int64_t t = std::max<int64_t>(0, until - BandListen::PrimeFrames(40.0, kRate)); t < first; ++t) {
      exact.Process(0, player.At(t));
    }
    for (int i = 0; i < 8; ++i) ASSERT_EQ(heard[static_cast<size_t>(i)], exact.Process(0, player.At(first + i))) << i;
  }
}

// Sections that still run (a listen fading out) are not primed again, and
// a redesign while they run keeps their state, so a drag across the graph
// does not start them over; one before they are heard primes them anew
// with the new design.
TEST(BandListen, RunningSectionsKeepTheirStateAcrossSwitchesAndRedesigns) {
  BandListen listen;
  listen.Init(48000.0);
  listen.Design(100.0, 0.0);
  InputHistory history;
  history.SetCapacity(48000);
  const std::vector<double> noise = EngineTestSupport::Noise(9600, 3);
  history.Write(noise.data(), noise.data(), 9600);
  listen.SetActive(true);
  ASSERT_TRUE(listen.Prime(history, 9600, 512));
  for (int i = 0; i < 1000; ++i) listen.Process(i & 1, std::sin(0.013 * i));
  const double s1 = listen.GetSection(0, 0).s1;
  listen.SetActive(false);
  listen.SetActive(true);
  listen.Design(200.0, 0.0);
  EXPECT_TRUE(listen.IsRunning());
  EXPECT_EQ(listen.GetSection(0, 0).s1, s1);
  EXPECT_NE(s1, 0.0);

  // At rest, switched on and redesigned before the priming: primed from
  // rest for the new design.
  listen.SetActive(false);
  listen.Rest();
  listen.SetActive(true);
  listen.Design(300.0, 0.0);
  EXPECT_FALSE(listen.IsRunning());
  ASSERT_TRUE(listen.Prime(history, 9600, 512));
  BandListen exact;
  exact.Init(48000.0);
  exact.Design(300.0, 0.0);
  for (int i = 9600 - BandListen::PrimeFrames(300.0, 48000.0); i < 9600; ++i) exact.Process(1, noise[i]);
  EXPECT_EQ(listen.Process(1, 0.5), exact.Process(1, 0.5));
}

}  // namespace
