#include "plugin/engine/DelayRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/ThreadPageFaults.h"

TEST(DelayRing, DelaysByItsLengthAndPassesThroughAtZero) {
  DelayRing ring;
  EXPECT_EQ(ring.Push(3.0), 3.0);  // no capacity: pass-through
  ring.SetCapacity(8);
  ring.SetLength(3);
  const double expected[] = {0, 0, 0, 1, 2, 3, 4, 5};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ring.Push(i + 1.0), expected[i]) << i;
  ring.SetLength(0);
  EXPECT_EQ(ring.Push(9.0), 9.0);
}

TEST(DelayRing, LengthIsBoundedByTheCapacity) {
  DelayRing ring;
  ring.SetCapacity(4);
  ring.SetLength(100);
  EXPECT_EQ(ring.GetLength(), 4);
  ring.SetLength(-2);
  EXPECT_EQ(ring.GetLength(), 0);
  ring.SetLength(4);
  for (int i = 0; i < 3; ++i) ring.Push(1.0);
  ring.SetLength(2);  // position past the new end restarts at 0
  for (int i = 0; i < 10; ++i) ring.Push(2.0);
  EXPECT_EQ(ring.Push(5.0), 2.0);
}

// What the ring held was delayed by the old length: after a change it would
// come out at the wrong time, or long after it was heard.
TEST(DelayRing, ANewLengthForgetsWhatTheRingHeld) {
  struct Case {
    int from, to;
  };
  for (const Case c : {Case{4, 6}, Case{6, 4}, Case{6, 2}, Case{5, 0}}) {
    DelayRing ring;
    ring.SetCapacity(8);
    ring.SetLength(8);
    for (int i = 0; i < 8; ++i) ring.Push(100.0 + i);  // held while the ring was longer
    ring.SetLength(c.from);
    for (int i = 0; i < 11; ++i) ring.Push(1.0 + i);
    ring.SetLength(c.to);
    for (int i = 0; i < c.to; ++i) EXPECT_EQ(ring.Push(-1.0), 0.0) << c.from << " to " << c.to << ", push " << i;
    EXPECT_EQ(ring.Push(7.0), c.to == 0 ? 7.0 : -1.0);
  }
  // The same length again keeps the delayed samples.
  DelayRing ring;
  ring.SetCapacity(8);
  ring.SetLength(3);
  for (int i = 0; i < 5; ++i) ring.Push(1.0 + i);
  ring.SetLength(3);
  EXPECT_EQ(ring.Push(0.0), 3.0);
}

// Blocks shorter and longer than the ring, at every phase of it.
TEST(DelayRing, BlockPushesGiveWhatSinglePushesGive) {
  for (int length : {0, 1, 7, 100}) {
    DelayRing blocks, singles;
    for (DelayRing* ring : {&blocks, &singles}) {
      ring->SetCapacity(128);
      ring->SetLength(length);
    }
    double next = 1.0;
    for (int n : {1, 3, 250, 6, 99, 1, 300}) {
      std::vector<double> in(static_cast<size_t>(n)), out(static_cast<size_t>(n));
      for (double& x : in) x = next++;
      blocks.PushBlock(in.data(), out.data(), n);
      for (int i = 0; i < n; ++i) ASSERT_EQ(out[i], singles.Push(in[i])) << "length " << length << ", block " << n;
    }
  }
}

// Emptied mid-run (a new length, or Clear), each way of feeding the ring
// hands out silence for exactly the slots not yet written again, whatever
// they held: a block, a write without output, single pushes.
TEST(DelayRing, AfterEmptyingEveryPathReadsSilenceUntilTheSlotsAreWritten) {
  for (int length : {1, 5, 64}) {
    for (int split : {0, 1, 3, 70}) {
      DelayRing blocks, writes, singles;
      for (DelayRing* ring : {&blocks, &writes, &singles}) {
        ring->SetCapacity(128);
        ring->SetLength(length + 7);
        for (int i = 0; i < 200; ++i) ring->Push(1000.0 + i);  // stale contents everywhere
        ring->SetLength(length);
        for (int i = 0; i < 3; ++i) ring->Push(500.0 + i);
        ring->Clear();
      }
      // The reference: every slot really zero, pushed one at a time.
      std::vector<double> held(static_cast<size_t>(length), 0.0);
      std::vector<double> in(100), out(100);
      for (int i = 0; i < 100; ++i) in[static_cast<size_t>(i)] = 1.0 + i;
      blocks.PushBlock(in.data(), out.data(), split);
      blocks.PushBlock(in.data() + split, out.data() + split, 100 - split);
      writes.Write(in.data(), split);
      for (int i = 0; i < 100; ++i) {
        const double expected = held[static_cast<size_t>(i % length)];
        held[static_cast<size_t>(i % length)] = in[static_cast<size_t>(i)];
        ASSERT_EQ(out[static_cast<size_t>(i)], expected) << length << " split " << split << " at " << i;
        ASSERT_EQ(singles.Push(in[static_cast<size_t>(i)]), expected) << length << " at " << i;
        if (i >= split) {
          ASSERT_EQ(writes.Push(in[static_cast<size_t>(i)]), expected) << length << " at " << i;
        }
      }
    }
  }
}

// A new capacity empties the ring whether it keeps, grows or cuts the
// length, including slots written under an earlier, longer length.
TEST(DelayRing, ANewCapacityStartsFromSilence) {
  struct Case {
    int capacity, length, expectedLength;
  };
  for (const Case c : {Case{16, 5, 5}, Case{5, 5, 5}, Case{3, 5, 3}}) {
    DelayRing ring;
    ring.SetCapacity(8);
    ring.SetLength(8);
    for (int i = 0; i < 8; ++i) ring.Push(100.0 + i);
    ring.SetLength(c.length);
    for (int i = 0; i < 7; ++i) ring.Push(1.0 + i);
    ring.SetCapacity(c.capacity);
    ASSERT_EQ(ring.GetLength(), c.expectedLength);
    for (int i = 0; i < c.expectedLength; ++i) {
      EXPECT_EQ(ring.Push(-1.0), 0.0) << c.capacity << ", push " << i;
    }
    EXPECT_EQ(ring.Push(7.0), -1.0);
    // A longer length reads silence where the earlier longer ring wrote.
    if (c.capacity >= 8) {
      ring.SetLength(8);
      for (int i = 0; i < 8; ++i) EXPECT_EQ(ring.Push(-2.0), 0.0) << c.capacity << ", push " << i;
    }
  }
}

// The audio thread fills the ring a slot at a time: its pages must all be
// mapped in when the capacity is set, not as the writes first reach them.
TEST(DelayRing, FillingTheWholeRingMapsInNoPage) {
#if !BRIMLOW_COUNTS_OWN_PAGE_FAULTS
  GTEST_SKIP() << "the sanitizer's allocator faults pages of its own";
#endif
  constexpr int kCapacity = 1 << 18;  // 2 MB
  DelayRing ring;
  ring.SetCapacity(kCapacity);
  ring.SetLength(kCapacity);
  std::vector<double> block(512, 0.25);
  ring.Write(block.data(), 1);
  const long before = ThreadPageFaults();
  for (int done = 1; done < kCapacity; done += 512) ring.Write(block.data(), std::min(512, kCapacity - done));
  EXPECT_LE(ThreadPageFaults() - before, 2);
}
