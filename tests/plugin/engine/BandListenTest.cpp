#include "plugin/engine/BandListen.h"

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

// Calls Prime until the sections run: the number of calls, or 0 when they
// still do not run after a bound far beyond any priming.
int PrimeCalls(BandListen& listen) {
  constexpr int kBound = 10000;
  for (int calls = 1; calls <= kBound; ++calls) {
    if (listen.Prime()) return calls;
  }
  return 0;
}

// Records n frames of a noise, as the bank does while it plays.
std::vector<double> RecordNoise(BandListen& listen, int n, uint32_t seed) {
  const std::vector<double> noise = EngineTestSupport::Noise(n, seed);
  listen.Record(noise.data(), noise.data(), n);
  return noise;
}

// Switched on, the sections run from rest over the last stretch of what
// was recorded before they are heard: they give what sections that had
// always run give, to within the decay of their start. A low listen needs
// more past than one call primes.
TEST(BandListen, SwitchedOnItIsBroughtUpToThePresentFirst) {
  constexpr double kRate = 192000.0;  // 4x 48 kHz
  constexpr int kPast = 192000;
  for (const double frequencyHz : {1000.0, 150.0, 40.0}) {
    BandListen listen;
    listen.Reserve(4.0 * kRate);
    listen.Init(kRate);
    listen.Design(frequencyHz, 0.0);
    const std::vector<double> past = RecordNoise(listen, kPast, 7);
    listen.SetActive(true);
    EXPECT_FALSE(listen.IsRunning());
    const int frames = BandListen::PrimeFrames(frequencyHz, kRate);
    const int calls = PrimeCalls(listen);
    ASSERT_EQ(calls, (frames + BandListen::kPrimeFramesPerCall - 1) / BandListen::kPrimeFramesPerCall) << frequencyHz;

    // The same sections, on from the very start.
    BandListen always;
    always.Init(kRate);
    always.Design(frequencyHz, 0.0);
    for (double x : past) always.Process(0, x);
    // From rest over exactly the frames it was primed on: the same bits.
    BandListen exact;
    exact.Init(kRate);
    exact.Design(frequencyHz, 0.0);
    for (int i = kPast - frames; i < kPast; ++i) exact.Process(0, past[i]);

    const std::vector<double> next = EngineTestSupport::Noise(4800, 8);
    double apart = 0.0, loudest = 0.0;
    for (double x : next) {
      const double y = listen.Process(0, x);
      ASSERT_EQ(y, exact.Process(0, x)) << frequencyHz;
      const double z = always.Process(0, x);
      apart = std::max(apart, std::fabs(y - z));
      loudest = std::max(loudest, std::fabs(z));
    }
    // Below -140 dB where the past it needs fits the longest priming; at
    // 40 Hz the start's remnant is about -80 dB.
    const bool whole = frequencyHz > 64.0;
    EXPECT_LT(apart, (whole ? 1e-7 : 1e-3) * loudest) << frequencyHz;
  }
}

// Sections that still run (a listen fading out) are not primed again, and
// a redesign while they run keeps their state, so a drag across the graph
// does not start them over; one before they are heard primes them anew
// with the new design.
TEST(BandListen, RunningSectionsKeepTheirStateAcrossSwitchesAndRedesigns) {
  BandListen listen;
  listen.Reserve(48000.0);
  listen.Init(48000.0);
  listen.Design(100.0, 0.0);
  RecordNoise(listen, 9600, 3);
  listen.SetActive(true);
  ASSERT_GT(PrimeCalls(listen), 0);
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
  ASSERT_GT(PrimeCalls(listen), 0);
  BandListen exact;
  exact.Init(48000.0);
  exact.Design(300.0, 0.0);
  const std::vector<double> noise = EngineTestSupport::Noise(9600, 3);
  for (int i = 9600 - BandListen::PrimeFrames(300.0, 48000.0); i < 9600; ++i) exact.Process(1, noise[i]);
  EXPECT_EQ(listen.Process(1, 0.5), exact.Process(1, 0.5));
}

}  // namespace
