#include "plugin/engine/zerolatency/ChainFader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// Four sources of constant, distinct values on both channels, so the mix
// shows the weights directly.
struct Sources {
  explicit Sources(int n) {
    for (int k = 0; k < ChainFader::kNumSources; ++k) {
      for (int c = 0; c < 2; ++c) {
        data[k][c].assign(static_cast<size_t>(n), value[k] * (c == 0 ? 1.0 : -1.0));
        pointers[k][c] = data[k][c].data();
      }
    }
  }
  static constexpr double value[ChainFader::kNumSources] = {1.0, 10.0, 100.0, 1000.0};
  std::vector<double> data[ChainFader::kNumSources][2];
  double* pointers[ChainFader::kNumSources][2];
};

std::vector<double> MixLeft(ChainFader& fader, int n) {
  Sources s(n);
  std::vector<double> l(static_cast<size_t>(n)), r(static_cast<size_t>(n)), work(static_cast<size_t>(n));
  fader.Mix(s.pointers, l.data(), r.data(), work.data(), n);
  for (int i = 0; i < n; ++i) EXPECT_EQ(r[static_cast<size_t>(i)], -l[static_cast<size_t>(i)]) << i;
  return l;
}

double Share(int k, int length) { return 0.5 - 0.5 * std::cos(kPi * k / length); }

TEST(ChainFader, MovesAllWeightAlongARaisedCosineThenCopiesTheTargetAlone) {
  ChainFader fader;
  fader.SetLength(100);
  fader.Reset(ChainFader::kMain);
  EXPECT_TRUE(fader.Uses(ChainFader::kMain));
  EXPECT_FALSE(fader.Uses(ChainFader::kSolo));
  fader.MoveTo(ChainFader::kSolo);
  EXPECT_TRUE(fader.Uses(ChainFader::kMain));
  EXPECT_TRUE(fader.Uses(ChainFader::kSolo));
  const std::vector<double> l = MixLeft(fader, 150);
  for (int k = 1; k <= 100; ++k) {
    const double s = Share(k, 100);
    ASSERT_NEAR(l[static_cast<size_t>(k - 1)], s * 10.0 + (1.0 - s) * 1.0, 1e-12) << k;
  }
  for (int i = 99; i < 150; ++i) ASSERT_EQ(l[static_cast<size_t>(i)], 10.0) << i;
  EXPECT_FALSE(fader.IsMoving());
  EXPECT_FALSE(fader.Uses(ChainFader::kMain));
}

TEST(ChainFader, TheOutgoingCopyTakesTheHeardChainsPlace) {
  ChainFader fader;
  fader.SetLength(50);
  fader.Reset(ChainFader::kMain);
  fader.Hand(ChainFader::kMain, ChainFader::kOutgoing);
  EXPECT_EQ(fader.Target(), ChainFader::kOutgoing);
  fader.MoveTo(ChainFader::kMain);
  const std::vector<double> l = MixLeft(fader, 50);
  for (int k = 1; k <= 50; ++k) {
    const double s = Share(k, 50);
    ASSERT_NEAR(l[static_cast<size_t>(k - 1)], s * 1.0 + (1.0 - s) * 100.0, 1e-12) << k;
  }
  EXPECT_FALSE(fader.Uses(ChainFader::kOutgoing));
}

TEST(ChainFader, ASecondMoveSetsOffFromTheMixHeard) {
  ChainFader fader;
  fader.SetLength(100);
  fader.Reset(ChainFader::kMain);
  fader.MoveTo(ChainFader::kSolo);
  const double reached = MixLeft(fader, 30).back();
  fader.MoveTo(ChainFader::kOutgoing);
  const std::vector<double> l = MixLeft(fader, 100);
  // No step, and main and solo keep their shares of the start as they fade.
  const double s30 = Share(30, 100);
  for (int k = 1; k <= 100; ++k) {
    const double s = Share(k, 100);
    const double expected = (1.0 - s) * ((1.0 - s30) * 1.0 + s30 * 10.0) + s * 100.0;
    ASSERT_NEAR(l[static_cast<size_t>(k - 1)], expected, 1e-9) << k;
  }
  EXPECT_NEAR(l[0], reached, 0.2);
  EXPECT_EQ(l.back(), 100.0);
}

// The weights heard at the last sample mixed, during a second move and
// after it: what the mix was made of.
TEST(ChainFader, TheWeightsAreThoseOfTheLastSampleMixed) {
  ChainFader fader;
  fader.SetLength(100);
  fader.Reset(ChainFader::kMain);
  fader.MoveTo(ChainFader::kSolo);
  MixLeft(fader, 30);
  fader.MoveTo(ChainFader::kOutgoing);
  const double last = MixLeft(fader, 20).back();
  double mixed = 0.0, total = 0.0;
  for (int k = 0; k < ChainFader::kNumSources; ++k) {
    mixed += fader.Weight(k) * Sources::value[k];
    total += fader.Weight(k);
  }
  EXPECT_NEAR(total, 1.0, 1e-12);
  EXPECT_NEAR(mixed, last, 1e-9);
  EXPECT_NEAR(fader.Weight(ChainFader::kOutgoing), Share(20, 100), 1e-12);
  MixLeft(fader, 100);
  EXPECT_EQ(fader.Weight(ChainFader::kOutgoing), 1.0);
  EXPECT_EQ(fader.Weight(ChainFader::kMain), 0.0);
}

// A fader 40 samples into a 100-sample move from a copy of the main chain
// to the main chain; what it gave at the last of them.
ChainFader FortyIntoAMove(double* reached) {
  ChainFader fader;
  fader.SetLength(100);
  fader.Reset(ChainFader::kMain);
  fader.Hand(ChainFader::kMain, ChainFader::kOutgoing);
  fader.MoveTo(ChainFader::kMain);
  *reached = MixLeft(fader, 40).back();
  return fader;
}

TEST(ChainFader, AHandDuringAMoveGoesOnFromTheMixHeard) {
  double reached = 0.0;
  ChainFader fader = FortyIntoAMove(&reached);
  // A second change: the main chain's share so far passes to the second
  // copy, and both copies fade out from their shares.
  fader.Hand(ChainFader::kMain, ChainFader::kOutgoingLater);
  EXPECT_TRUE(fader.Uses(ChainFader::kOutgoing));
  EXPECT_TRUE(fader.Uses(ChainFader::kOutgoingLater));
  fader.MoveTo(ChainFader::kMain);
  const std::vector<double> l = MixLeft(fader, 120);
  const double s40 = Share(40, 100);
  for (int k = 1; k <= 100; ++k) {
    const double s = Share(k, 100);
    const double expected = (1.0 - s) * ((1.0 - s40) * 100.0 + s40 * 1000.0) + s * 1.0;
    ASSERT_NEAR(l[static_cast<size_t>(k - 1)], expected, 1e-9) << k;
  }
  // The second copy took main's share of the last sample heard: where it
  // plays what main played, nothing steps.
  EXPECT_NEAR(reached, (1.0 - s40) * 100.0 + s40 * 1.0, 1e-9);
  EXPECT_EQ(l.back(), 1.0);
  EXPECT_FALSE(fader.Uses(ChainFader::kOutgoing));
  EXPECT_FALSE(fader.Uses(ChainFader::kOutgoingLater));
}

// A change whose new chain is not ready yet: the copy of the chain as it
// was takes the changed chain's share mid-move and the move goes on to the
// copy, from the mix heard, never by a step; later the move to the changed
// chain starts from the copy alone.
TEST(ChainFader, AMoveToTheCopyThatTookTheShareGoesOnFromTheMixHeard) {
  double reached = 0.0;
  ChainFader fader = FortyIntoAMove(&reached);
  const double s40 = Share(40, 100);
  fader.Hand(ChainFader::kMain, ChainFader::kOutgoingLater);
  fader.MoveTo(ChainFader::kOutgoingLater);
  EXPECT_TRUE(fader.IsMoving());
  const std::vector<double> l = MixLeft(fader, 120);
  for (int k = 1; k <= 100; ++k) {
    const double s = Share(k, 100);
    const double expected = (1.0 - s) * ((1.0 - s40) * 100.0 + s40 * 1000.0) + s * 1000.0;
    ASSERT_NEAR(l[static_cast<size_t>(k - 1)], expected, 1e-9) << k;
  }
  EXPECT_EQ(l.back(), 1000.0);
  EXPECT_FALSE(fader.Uses(ChainFader::kOutgoing));
  // All the weight on the copy: a move to it again is no move.
  fader.MoveTo(ChainFader::kOutgoingLater);
  EXPECT_FALSE(fader.IsMoving());
  fader.MoveTo(ChainFader::kMain);
  const std::vector<double> back = MixLeft(fader, 100);
  EXPECT_NEAR(back[0], (1.0 - Share(1, 100)) * 1000.0 + Share(1, 100) * 1.0, 1e-9);
  EXPECT_EQ(back.back(), 1.0);
}

TEST(ChainFader, SourcesThatAgreeMixToExactlyWhatTheyAgreeOn) {
  ChainFader fader;
  fader.SetLength(64);
  fader.Reset(ChainFader::kMain);
  fader.Hand(ChainFader::kMain, ChainFader::kOutgoing);
  fader.MoveTo(ChainFader::kMain);
  std::vector<double> a(64), b(64), l(64), r(64), work(64);
  for (int i = 0; i < 64; ++i) a[static_cast<size_t>(i)] = b[static_cast<size_t>(i)] = std::sin(0.37 * i) / 3.0;
  double* sources[ChainFader::kNumSources][2] = {{a.data(), a.data()}, {nullptr, nullptr}, {b.data(), b.data()}, {nullptr, nullptr}};
  fader.Mix(sources, l.data(), r.data(), work.data(), 64);
  EXPECT_EQ(l, a);
}

// Sources heard at gains of their own, applied after the mix: the mix
// times the gain it gives is the crossfade of the gained sources, here
// through a second move begun during the first, so three sources mix; with
// every gain 0 the weights alone mix, and the gain is 0.
TEST(ChainFader, AGainedMixTimesItsGainIsTheCrossfadeOfTheGainedSources) {
  constexpr int kLength = 100, kFirst = 40, kSecond = 150;
  for (const bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "every gain 0" : "gains");
    ChainFader fader;
    fader.SetLength(kLength);
    fader.Reset(ChainFader::kMain);
    fader.MoveTo(ChainFader::kSolo);
    Sources s(kFirst + kSecond);
    // Main at a gain that moves, the solo chain at unity, the copy at 0.25.
    std::vector<double> moving(kFirst + kSecond), quarter(kFirst + kSecond, silent ? 0.0 : 0.25);
    for (int i = 0; i < kFirst + kSecond; ++i) moving[static_cast<size_t>(i)] = silent ? 0.0 : 0.5 + 0.001 * i;
    std::vector<double> l(kFirst + kSecond), r(kFirst + kSecond), gain(moving), work(kFirst + kSecond);
    const double* gains[ChainFader::kNumSources] = {gain.data(), nullptr, quarter.data(), nullptr};
    if (silent) gains[ChainFader::kSolo] = quarter.data();
    fader.MixGained(s.pointers, gains, l.data(), r.data(), gain.data(), work.data(), kFirst);
    fader.MoveTo(ChainFader::kOutgoing);
    gains[ChainFader::kMain] = gain.data() + kFirst;
    gains[ChainFader::kOutgoing] = quarter.data() + kFirst;
    if (silent) gains[ChainFader::kSolo] = quarter.data() + kFirst;
    fader.MixGained(s.pointers, gains, l.data() + kFirst, r.data() + kFirst, gain.data() + kFirst, work.data(),
                    kSecond);
    for (int i = 0; i < kFirst + kSecond; ++i) {
      // The weights written out: main to solo, then from that mix to the copy.
      double w[3] = {1.0 - Share(i + 1, kLength), Share(i + 1, kLength), 0.0};
      if (i >= kFirst) {
        const double t = i - kFirst + 1 >= kLength ? 1.0 : Share(i - kFirst + 1, kLength);
        w[0] = (1.0 - Share(kFirst, kLength)) * (1.0 - t);
        w[1] = Share(kFirst, kLength) * (1.0 - t);
        w[2] = t;
      }
      const size_t at = static_cast<size_t>(i);
      const double g[3] = {moving[at], silent ? 0.0 : 1.0, quarter[at]};
      const double heard = w[0] * g[0] * 1.0 + w[1] * g[1] * 10.0 + w[2] * g[2] * 100.0;
      ASSERT_NEAR(gain[at], w[0] * g[0] + w[1] * g[1] + w[2] * g[2], 1e-12) << i;
      ASSERT_EQ(r[at], -l[at]) << i;
      if (silent) {
        ASSERT_NEAR(l[at], w[0] * 1.0 + w[1] * 10.0 + w[2] * 100.0, 1e-9) << i;
      } else {
        ASSERT_NEAR(l[at] * gain[at], heard, 1e-9) << i;
      }
    }
    // Over: the copy alone, at its own gain.
    EXPECT_EQ(l.back(), 100.0);
    EXPECT_EQ(gain.back(), quarter.back());
    EXPECT_FALSE(fader.IsMoving());
  }
}

}  // namespace
