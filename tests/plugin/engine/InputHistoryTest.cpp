#include "plugin/engine/InputHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "tests/support/ThreadPageFaults.h"

namespace {

// Frame k of a channel: its own number, the right channel negated, so a
// copy from the wrong place, channel or sign shows.
double FrameValue(int64_t k, int channel) { return channel == 0 ? static_cast<double>(k) : -0.5 * k; }

void WriteFrames(InputHistory& history, int64_t from, int n) {
  std::vector<double> l(n), r(n);
  for (int i = 0; i < n; ++i) {
    l[i] = FrameValue(from + i, 0);
    r[i] = FrameValue(from + i, 1);
  }
  history.Write(l.data(), r.data(), n);
}

// Written in blocks of any size, across the ring's end many times over
// (a block longer than the ring included), it keeps exactly the newest
// capacity frames and copies any stretch of them as written; older or
// future frames are refused and copy nothing.
TEST(InputHistory, KeepsTheNewestFramesAndCopiesAnyStretchOfThem) {
  constexpr int kCapacity = 1000;
  InputHistory history;
  history.SetCapacity(kCapacity);
  int64_t time = 0;
  for (int block : {1, 7, 64, 999, 1000, 1001, 2500, 333, 64}) {
    WriteFrames(history, time, block);
    time += block;
    ASSERT_EQ(history.GetTime(), time);
    ASSERT_EQ(history.OldestHeld(), std::max<int64_t>(0, time - kCapacity));
    const int64_t oldest = history.OldestHeld();
    const std::pair<int64_t, int> stretches[] = {
        {oldest, static_cast<int>(time - oldest)}, {time - 5, 5}, {oldest + 3, 17}};
    for (const auto& [from, n] : stretches) {
      if (n <= 0 || from < oldest || from + n > time) continue;
      std::vector<double> l(n, 7.0), r(n, 7.0);
      ASSERT_TRUE(history.Copy(from, n, l.data(), r.data()));
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(l[i], FrameValue(from + i, 0)) << "block " << block << " frame " << from + i;
        ASSERT_EQ(r[i], FrameValue(from + i, 1)) << "block " << block << " frame " << from + i;
      }
    }
    std::vector<double> l(2, 7.0), r(2, 7.0);
    if (history.OldestHeld() > 0) {
      EXPECT_FALSE(history.Copy(history.OldestHeld() - 1, 2, l.data(), r.data()));
    }
    EXPECT_FALSE(history.Copy(time - 1, 2, l.data(), r.data()));
    EXPECT_EQ(l[0], 7.0);
  }
}

// A reset starts the time over and moves the epoch on, so a copy begun
// before is told apart from the new stream.
TEST(InputHistory, ClearStartsOverInANewEpoch) {
  InputHistory history;
  history.SetCapacity(100);
  WriteFrames(history, 0, 50);
  const uint64_t epoch = history.GetEpoch();
  history.Clear();
  EXPECT_EQ(history.GetTime(), 0);
  EXPECT_NE(history.GetEpoch(), epoch);
  std::vector<double> l(1), r(1);
  EXPECT_FALSE(history.Copy(0, 1, l.data(), r.data()));
  WriteFrames(history, 100, 10);
  ASSERT_TRUE(history.Copy(0, 1, l.data(), r.data()));
  EXPECT_EQ(l[0], FrameValue(100, 0));
}

}  // namespace

// Written every block by the audio thread: a ring of seconds must not be
// mapped in a page at a time over the first seconds of play.
TEST(InputHistory, WritingTheWholeRingMapsInNoPage) {
#if !BRIMLOW_COUNTS_OWN_PAGE_FAULTS
  GTEST_SKIP() << "the sanitizer's allocator faults pages of its own";
#endif
  constexpr int kCapacity = 1 << 18;  // 2 MB a channel
  InputHistory history;
  history.SetCapacity(kCapacity);
  std::vector<double> l(512, 0.5), r(512, -0.5);
  history.Write(l.data(), r.data(), 1);
  const long before = ThreadPageFaults();
  for (int done = 1; done < kCapacity; done += 512) history.Write(l.data(), r.data(), std::min(512, kCapacity - done));
  EXPECT_LE(ThreadPageFaults() - before, 2);
}
