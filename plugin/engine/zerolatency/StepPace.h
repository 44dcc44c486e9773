#pragma once

#include <algorithm>
#include <cstdint>

// How long a step's fade lasts: its full length, or the time between steps
// where that is shorter, so that a host automating a lane every block
// moves the output to each point within that block, never lagging the lane
// by more, and each step's fade is over by the next point (a fade cut short
// turns with a kink, which splatters). The next step is taken to come as
// far after this one as this one came after the last, or sooner: a lane
// that skips a point (a value the parameter rounds to the last one) keeps
// its pace. A step long after the last one fades whole.
class StepPace {
 public:
  void Elapse(int64_t frames) { mSinceStep += frames; }
  // The first step from here on fades whole.
  void Reset() {
    mSinceStep = int64_t{1} << 40;
    mLastGap = 0;
  }
  // The length of the fade of a step made now, at most `longest` frames.
  int Upcoming(int longest) const {
    const int64_t gap = mSinceStep;
    const int64_t expected = gap <= 2 * mLastGap ? std::min(gap, mLastGap) : gap;
    return static_cast<int>(std::clamp<int64_t>(expected, 1, std::max(longest, 1)));
  }
  // A step now: its fade's length.
  int Step(int longest) {
    const int length = Upcoming(longest);
    mLastGap = mSinceStep;
    mSinceStep = 0;
    return length;
  }

 private:
  int64_t mSinceStep = int64_t{1} << 40;  // frames since the last step began
  int64_t mLastGap = 0;                   // frames between the last two steps
};
