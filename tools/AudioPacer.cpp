#include "tools/AudioPacer.h"

#include <algorithm>
#include <cmath>

namespace {

// One catch-up may do this many frames' worth, and the audio may fall
// this far behind, beyond the block it waits for, before the lost time is
// skipped.
constexpr double kMaxWorkFrames = 2.0;
constexpr double kMaxLagSeconds = 0.25;

}  // namespace

int AudioPacer::BlocksDue(double elapsed, double frameSeconds) {
  const double due = elapsed * mRate;
  if (due - mProcessed > kMaxLagSeconds * mRate + mBlock) mProcessed = due - mBlock;
  // A block longer than the frames' worth is still run whole once its time
  // has come: capped at the frames' worth alone, it would never be.
  const double work = std::max(kMaxWorkFrames * frameSeconds * mRate, static_cast<double>(mBlock));
  const double until = std::min(due, mProcessed + work);
  const int blocks = until > mProcessed ? static_cast<int>(std::floor((until - mProcessed) / mBlock)) : 0;
  mProcessed += static_cast<double>(blocks) * mBlock;
  return blocks;
}
