#include "tools/ClipCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Full scale itself is held; anything past it, on either side, is not.
TEST(ClipCounter, CountsWhatLiesBeyondFullScaleOnBothChannels) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> left = {1.0, -1.0, 0.5, std::nextafter(1.0, 2.0), nan};
  const std::vector<double> right = {-1.5, 0.0, std::nextafter(-1.0, -2.0), 0.999, 1.25};
  const double* channels[] = {left.data(), right.data()};
  ClipCounter clips;
  clips.Add(channels, 2, left.size());
  EXPECT_EQ(clips.Clipped(), 4u);
  EXPECT_EQ(clips.Peak(), 1.5);

  // Counts add up over blocks; one channel only looks at the first.
  const std::vector<double> more = {-inf, 2.0};
  const double* one[] = {more.data(), right.data()};
  clips.Add(one, 1, more.size());
  EXPECT_EQ(clips.Clipped(), 6u);
  EXPECT_EQ(clips.Peak(), inf);
}

// What the plug-in limits lands exactly on the largest float; a sample
// just below it, or an infinity (which no host should get), is not counted.
TEST(ClipCounter, CountsTheSamplesAtTheLargestFloat) {
  const double largest = std::numeric_limits<float>::max();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> left = {largest, -largest, 0.5, std::nextafter(largest, 0.0)};
  const std::vector<double> right = {inf, -largest, 1e38, 0.0};
  const double* channels[] = {left.data(), right.data()};
  ClipCounter counter;
  counter.AddLimited(channels, 2, left.size());
  EXPECT_EQ(counter.Limited(), 3u);
  EXPECT_EQ(counter.Clipped(), 0u);
  // Blocks of every length around the vector steps, the sample anywhere.
  for (size_t n : {1u, 3u, 4u, 7u, 8u, 9u, 17u, 100u}) {
    for (size_t at = 0; at < n; ++at) {
      std::vector<double> block(n, 0.5);
      block[at] = -largest;
      const double* one[] = {block.data()};
      ClipCounter c;
      c.AddLimited(one, 1, n);
      ASSERT_EQ(c.Limited(), 1u) << n << " " << at;
    }
  }
}

TEST(ClipCounter, NothingBeyondFullScaleIsNoClip) {
  const std::vector<double> quiet = {0.0, 1.0, -1.0, 0.25};
  const double* channels[] = {quiet.data()};
  ClipCounter clips;
  clips.Add(channels, 1, quiet.size());
  EXPECT_EQ(clips.Clipped(), 0u);
  EXPECT_EQ(clips.Peak(), 1.0);
  clips.AddLimited(channels, 1, quiet.size());
  EXPECT_EQ(clips.Limited(), 0u);
}

}  // namespace
