#include "dsp/meter/MeterDelayRing.h"

#include <gtest/gtest.h>

namespace {

TEST(MeterDelayRing, DelaysByItsLengthAndClampsTheRequest) {
  struct Case {
    int requested, length;
  } cases[] = {{0, 0}, {5, 5}, {-20, 0}, {1000, 100}};
  for (const Case& c : cases) {
    MeterDelayRing ring;
    ring.Init(100, c.requested);
    EXPECT_EQ(ring.length, c.length) << c.requested;
    for (int i = 0; i < 300; ++i) {
      const double out = ring.Push(i + 1.0);
      const double expected = i >= c.length ? i + 1.0 - c.length : 0.0;
      ASSERT_EQ(out, expected) << c.requested << " " << i;
    }
  }
}

// Set up again over a ring that held signal, at the same capacity or with a
// shorter delay, the ring starts from silence as a new one does.
TEST(MeterDelayRing, ASecondInitStartsFromSilence) {
  for (int delay : {100, 37, 1}) {
    MeterDelayRing ring;
    ring.Init(100, 100);
    for (int i = 0; i < 250; ++i) ring.Push(1000.0 + i);
    ring.Init(100, delay);
    for (int i = 0; i < 300; ++i) {
      const double expected = i >= delay ? i + 1.0 - delay : 0.0;
      ASSERT_EQ(ring.Push(i + 1.0), expected) << delay << " " << i;
    }
  }
}

}  // namespace
