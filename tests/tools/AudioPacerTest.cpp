#include "tools/AudioPacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// Every block size edit takes plays in step with the clock: asked once a
// frame for 20 s, the pacer has run, at every frame, all the whole blocks
// whose time has come and never one whose time has not, whether a block
// is shorter or (far) longer than a frame.
TEST(AudioPacer, EveryBlockSizeKeepsStepWithTheClock) {
  for (const double rate : {44100.0, 48000.0}) {
    for (const int block : {1, 64, 512, 1470, 1600, 1601, 2048, 8192, 65536}) {
      AudioPacer pacer(rate, block);
      long long run = 0;
      for (int frame = 1; frame <= 20 * 60; ++frame) {
        const double elapsed = frame * kFrameSeconds;
        run += pacer.BlocksDue(elapsed, kFrameSeconds);
        const double due = elapsed * rate;
        ASSERT_LE(run * block, due + 1e-6) << rate << " Hz, block " << block << ", frame " << frame;
        ASSERT_GT((run + 1) * block, due - 1e-6) << rate << " Hz, block " << block << ", frame " << frame;
      }
      EXPECT_EQ(run, static_cast<long long>(std::floor(20.0 * rate / block))) << rate << " Hz, block " << block;
    }
  }
}

// A long pause (a menu held open) is skipped, not made up: the next frame
// runs at most a couple of frames' worth, or one block when a block is
// longer, and from then on the audio keeps step again.
TEST(AudioPacer, ALongPauseIsSkippedNotRacedThrough) {
  const double rate = 48000.0;
  for (const int block : {64, 512, 8192, 65536}) {
    AudioPacer pacer(rate, block);
    long long run = 0;
    for (int frame = 1; frame <= 60; ++frame) run += pacer.BlocksDue(frame * kFrameSeconds, kFrameSeconds);
    EXPECT_EQ(run, static_cast<long long>(rate) / block) << block;
    // Five seconds pass without a frame.
    const double resumed = 6.0;
    const int first = pacer.BlocksDue(resumed, kFrameSeconds);
    const int most = std::max(1, static_cast<int>(2.0 * kFrameSeconds * rate / block));
    EXPECT_GE(first, 1) << block;
    EXPECT_LE(first, most) << block;
    long long after = 0;
    for (int frame = 1; frame <= 10 * 60; ++frame) after += pacer.BlocksDue(resumed + frame * kFrameSeconds, kFrameSeconds);
    // Ten seconds later, ten seconds' blocks have run, give or take one.
    EXPECT_NEAR(static_cast<double>(after * block), 10.0 * rate, block + 1.0) << block;
  }
}

}  // namespace
