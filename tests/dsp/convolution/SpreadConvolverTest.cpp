#include "dsp/convolution/SpreadConvolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/dsp/RandomSignal.h"

namespace {

using Signal = std::vector<double>;

// An impulse of n random taps whose absolute sum is 1, so that input in
// [-1, 1] gives output in [-1, 1]: the tolerances are of full scale.
Signal Impulse(int n, unsigned seed) {
  Signal h = RandomSignal(n, seed);
  double sum = 0.0;
  for (double v : h) sum += std::fabs(v);
  for (double& v : h) v /= sum;
  return h;
}

// y[t] = sum_k h[k] x[t - delay - k], directly.
Signal Direct(const Signal& x, const Signal& h, int delay) {
  Signal y(x.size(), 0.0);
  for (size_t t = 0; t < x.size(); ++t) {
    double sum = 0.0;
    for (size_t k = 0; k < h.size(); ++k) {
      const long long i = static_cast<long long>(t) - delay - static_cast<long long>(k);
      if (i >= 0) sum += h[k] * x[static_cast<size_t>(i)];
    }
    y[t] = sum;
  }
  return y;
}

// Runs the convolver over x0/x1 in calls of `block` frames (0: sizes drawn
// from 1..700), from `from` to `to`, writing into y0/y1.
void RunCalls(SpreadConvolver& c, const Signal& x0, const Signal& x1, Signal& y0, Signal& y1, int block, size_t from,
         size_t to, unsigned seed = 3) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> size(1, 700);
  Signal in0, in1;
  for (size_t at = from; at < to;) {
    const int n = static_cast<int>(std::min<size_t>(block > 0 ? block : size(rng), to - at));
    // In place, as the stage runs it.
    in0.assign(x0.begin() + at, x0.begin() + at + n);
    in1.assign(x1.begin() + at, x1.begin() + at + n);
    const double* ins[2] = {in0.data(), in1.data()};
    double* outs[2] = {in0.data(), in1.data()};
    c.Process(ins, outs, n);
    std::copy(in0.begin(), in0.end(), y0.begin() + at);
    std::copy(in1.begin(), in1.end(), y1.begin() + at);
    at += n;
  }
}

struct Case {
  int latency, length;
  bool shared;
  int block;
};

// Latencies that leave a delay in front of the impulse, lengths that end
// inside a partition, shared and distinct impulses, calls of one frame, of
// odd sizes, of many partitions, and of varying size.
TEST(SpreadConvolver, EqualsTheDirectConvolutionDelayedByTheLatency) {
  const Case cases[] = {{64, 64, false, 1},      {100, 50, true, 7},      {100, 50, false, 0},
                        {2048, 2048, true, 37},   {2048, 2048, false, 64}, {2048, 2048, false, 4096},
                        {4096, 3000, false, 512}, {4096, 4096, true, 0},   {5000, 700, false, 333}};
  for (const Case& c : cases) {
    const Signal h0 = Impulse(c.length, 11), h1 = c.shared ? h0 : Impulse(c.length, 12);
    const size_t total = static_cast<size_t>(c.latency + 3 * c.length + 5000);
    const Signal x0 = RandomSignal(static_cast<int>(total), 21), x1 = RandomSignal(static_cast<int>(total), 22);
    SpreadConvolver conv;
    ASSERT_TRUE(conv.SetImpulse(h0.data(), h1.data(), c.length, c.latency));
    EXPECT_EQ(conv.GetLatency(), c.latency);
    EXPECT_FALSE(conv.IsPlainDelay());
    Signal y0(total), y1(total);
    RunCalls(conv, x0, x1, y0, y1, c.block, 0, total);
    const Signal r0 = Direct(x0, h0, c.latency), r1 = Direct(x1, h1, c.latency);
    for (size_t t = 0; t < total; ++t) {
      ASSERT_NEAR(y0[t], r0[t], 1e-12) << c.latency << " " << c.length << " " << c.block << " t " << t;
      ASSERT_NEAR(y1[t], r1[t], 1e-12) << c.latency << " " << c.length << " " << c.block << " t " << t;
    }
  }
}

// The work of a partition is spread over the B frames after it: however
// the calls are cut, none takes more than its frames' share of the work
// (rounded up) plus one step begun while behind.
TEST(SpreadConvolver, NoCallTakesMoreThanItsFramesShareOfTheWork) {
  for (const bool shared : {true, false}) {
    const Signal h0 = Impulse(16384, 4), h1 = shared ? h0 : Impulse(16384, 5);
    SpreadConvolver conv;
    ASSERT_TRUE(conv.SetImpulse(h0.data(), h1.data(), 16384, 16384));
    const int block = conv.GetPartitionSize();
    const int64_t work = conv.GetWorkPerPartition();
    ASSERT_EQ(block, 8192);
    ASSERT_GT(work, 100 * conv.GetHeaviestStep());
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> size(1, 300);
    Signal x = RandomSignal(600, 2);
    double* io[2] = {x.data(), x.data()};
    for (int call = 0; call < 3000; ++call) {
      const int n = size(rng);
      const int64_t before = conv.GetWorkDone();
      conv.Process(io, io, n);
      const int64_t done = conv.GetWorkDone() - before;
      ASSERT_LE(done, (work * n + block - 1) / block + conv.GetHeaviestStep() + 1) << call << " " << n;
    }
    EXPECT_GT(conv.GetWorkDone(), 0);
  }
}

// A unit impulse (scaled, anywhere) in both channels runs as a delay.
TEST(SpreadConvolver, PlainDelayImpulseIsADelayWithItsGain) {
  const int length = 1024, latency = 1024;
  Signal h0(length, 0.0), h1(length, 0.0);
  h0[0] = 0.5;
  h1[300] = -2.0;
  h1[301] = 1e-14;  // rounding of a transform: still a delay
  SpreadConvolver conv;
  ASSERT_TRUE(conv.SetImpulse(h0.data(), h1.data(), length, latency));
  EXPECT_TRUE(conv.IsPlainDelay());
  const size_t total = 6000;
  const Signal x0 = RandomSignal(total, 1), x1 = RandomSignal(total, 2);
  Signal y0(total), y1(total);
  RunCalls(conv, x0, x1, y0, y1, 0, 0, total);
  for (size_t t = 0; t < total; ++t) {
    ASSERT_EQ(y0[t], t >= 1024 ? 0.5 * x0[t - 1024] : 0.0) << t;
    ASSERT_EQ(y1[t], t >= 1324 ? -2.0 * x1[t - 1324] : 0.0) << t;
  }
  h1[301] = 1e-6;
  ASSERT_TRUE(conv.SetImpulse(h0.data(), h1.data(), length, latency));
  EXPECT_FALSE(conv.IsPlainDelay());
}

// A new impulse of the same layout mid-stream: from then on the output is
// the convolution with it, as if it had always been loaded (the recent
// input is convolved anew), from a delay to a full impulse and back.
TEST(SpreadConvolver, NewImpulseActsAsIfItHadAlwaysBeenLoaded) {
  const int length = 2048, latency = 2048;
  Signal delta(length, 0.0);
  delta[5] = 1.0;
  const Signal a = Impulse(length, 31), b0 = Impulse(length, 32), b1 = Impulse(length, 33);
  struct Load {
    const Signal* h0;
    const Signal* h1;
  };
  const Load loads[] = {{&delta, &delta}, {&a, &a}, {&b0, &b1}, {&delta, &delta}, {&b1, &b0}};
  const size_t stage = 7777;
  const size_t total = stage * 5;
  const Signal x0 = RandomSignal(total, 41), x1 = RandomSignal(total, 42);
  SpreadConvolver conv;
  Signal y0(total), y1(total);
  for (size_t s = 0; s < 5; ++s) {
    ASSERT_TRUE(conv.SetImpulse(loads[s].h0->data(), loads[s].h1->data(), length, latency));
    EXPECT_EQ(conv.IsPlainDelay(), loads[s].h0 == &delta) << s;
    RunCalls(conv, x0, x1, y0, y1, s % 2 ? 64 : 0, s * stage, (s + 1) * stage, static_cast<unsigned>(s));
    const Signal r0 = Direct(x0, *loads[s].h0, latency), r1 = Direct(x1, *loads[s].h1, latency);
    for (size_t t = s * stage; t < (s + 1) * stage; ++t) {
      ASSERT_NEAR(y0[t], r0[t], 1e-12) << s << " " << t;
      ASSERT_NEAR(y1[t], r1[t], 1e-12) << s << " " << t;
    }
  }
}

// A convolver loaded from silence with the new impulse takes over from a
// running one: handed its recent input at one moment, rebuilt from it, then
// caught up with what the running one took meanwhile, it goes on bit for
// bit as the running one would after SetImpulse at the moment it takes
// over. Loads between delays, full impulses and distinct channels; copies
// and take-overs at every phase of a partition.
TEST(SpreadConvolver, ATakeOverGoesOnAsTheRunningOneWouldAfterSetImpulse) {
  const int length = 2048, latency = 2048;
  Signal delta(length, 0.0);
  delta[5] = 0.5;
  const Signal a = Impulse(length, 31), b0 = Impulse(length, 32), b1 = Impulse(length, 33);
  struct Case {
    const Signal* from0;
    const Signal* from1;
    const Signal* to0;
    const Signal* to1;
    size_t copied, takeOver;  // input times of the first copy and of the take-over
    int block;
  };
  const Case cases[] = {
      {&a, &a, &b0, &b1, 9000, 9700, 64},        {&b0, &b1, &a, &a, 9001, 12287, 0},
      {&delta, &delta, &b1, &b0, 8192, 8192, 7}, {&b0, &b1, &delta, &delta, 10000, 10511, 512},
      {&a, &a, &a, &a, 4095, 20000, 100},        {&b1, &b0, &b0, &b1, 300, 301, 1},
  };
  const size_t total = 30000;
  const Signal x0 = RandomSignal(total, 43), x1 = RandomSignal(total, 44);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.copied << " " << c.takeOver << " " << c.block);
    SpreadConvolver inPlace, running, next;
    ASSERT_TRUE(inPlace.SetImpulse(c.from0->data(), c.from1->data(), length, latency));
    ASSERT_TRUE(running.SetImpulse(c.from0->data(), c.from1->data(), length, latency));
    ASSERT_TRUE(next.SetImpulse(c.to0->data(), c.to1->data(), length, latency));
    ASSERT_TRUE(next.SameLayout(running));
    Signal expected0(total), expected1(total), y0(total), y1(total);
    RunCalls(inPlace, x0, x1, expected0, expected1, c.block, 0, c.takeOver);
    ASSERT_TRUE(inPlace.SetImpulse(c.to0->data(), c.to1->data(), length, latency));
    RunCalls(inPlace, x0, x1, expected0, expected1, c.block, c.takeOver, total);

    RunCalls(running, x0, x1, y0, y1, c.block, 0, c.copied);
    const int64_t first = next.HistoryStart(static_cast<int64_t>(c.copied));
    ASSERT_GE(first, running.OldestHeld());
    next.CopyInput(running, first, static_cast<int64_t>(c.copied));
    next.ResumeAt(static_cast<int64_t>(c.copied));
    RunCalls(running, x0, x1, y0, y1, c.block, c.copied, c.takeOver);
    next.CopyInput(running, static_cast<int64_t>(c.copied), static_cast<int64_t>(c.takeOver));
    next.CatchUp(static_cast<int64_t>(c.takeOver));
    ASSERT_EQ(next.GetTime(), static_cast<int64_t>(c.takeOver));
    RunCalls(next, x0, x1, y0, y1, c.block, c.takeOver, total);
    for (size_t t = c.takeOver; t < total; ++t) {
      ASSERT_EQ(y0[t], expected0[t]) << t;
      ASSERT_EQ(y1[t], expected1[t]) << t;
    }
  }
}

// A convolver handed input it never processed (FillInput), rebuilt at one
// moment and rendered on to a later one gives, bit for bit, what one that
// processed the input all along gave over that span, and goes on from
// there as it would. KeepHistory lets the ring hold a span longer than the
// convolver's own reach: without it the oldest input would be overwritten
// before it is rendered from. A full impulse and a plain delay.
TEST(SpreadConvolver, RenderedFromFilledInputGivesWhatProcessingGave) {
  const int length = 2048, latency = 2048;
  Signal delta(length, 0.0);
  delta[700] = -0.75;
  const Signal a0 = Impulse(length, 71), a1 = Impulse(length, 72);
  const int64_t extra = SpreadConvolver::RingFrames(length, latency);
  const size_t total = 20000;
  const Signal x0 = RandomSignal(total, 73), x1 = RandomSignal(total, 74);
  struct Case {
    const Signal* h0;
    const Signal* h1;
    int64_t resumeAt, renderTo;
  };
  const Case cases[] = {{&a0, &a1, 9000, 14000}, {&a0, &a0, 8192, 8192 + 5 * 1024}, {&delta, &delta, 9001, 14001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.resumeAt << " " << c.renderTo);
    SpreadConvolver held, fed;
    ASSERT_TRUE(held.SetImpulse(c.h0->data(), c.h1->data(), length, latency));
    fed.KeepHistory(static_cast<int>(extra));
    ASSERT_TRUE(fed.SetImpulse(c.h0->data(), c.h1->data(), length, latency));
    Signal expected0(total), expected1(total), y0(total), y1(total);
    RunCalls(held, x0, x1, expected0, expected1, 64, 0, total);

    const int64_t first = fed.HistoryStart(c.resumeAt);
    ASSERT_GT(c.renderTo - first, extra) << "the span must outgrow the convolver's own ring";
    for (int64_t t = first; t < c.renderTo; t += 777) {
      const int n = static_cast<int>(std::min<int64_t>(777, c.renderTo - t));
      fed.FillInput(t, x0.data() + t, x1.data() + t, n);
    }
    fed.ResumeAt(c.resumeAt);
    const int pieces[] = {1, 300, 256, 1023, 4443};
    for (int64_t t = c.resumeAt, k = 0; t < c.renderTo; ++k) {
      const int64_t until = std::min<int64_t>(t + pieces[k % 5], c.renderTo);
      fed.Render(until, y0.data() + t, y1.data() + t);
      ASSERT_EQ(fed.GetTime(), until);
      t = until;
    }
    // The work of the partition in flight done at once changes nothing.
    fed.FinishTask();
    RunCalls(fed, x0, x1, y0, y1, 64, static_cast<size_t>(c.renderTo), total);
    for (size_t t = static_cast<size_t>(c.resumeAt); t < total; ++t) {
      ASSERT_EQ(y0[t], expected0[t]) << t;
      ASSERT_EQ(y1[t], expected1[t]) << t;
    }
  }
}

// A follower loaded to follow keeps the input spectra it made while it
// ran: those its partition's input (as the copies leave it) still matches
// are taken over, the others made again. Whatever it ran on before, it
// goes on bit for bit as the running one would after SetImpulse, which is
// the convolution with the new impulse. Its past: the running one's input
// until a little before the copy (one partition back, and less; stopped
// while transforming a partition), the same with one sample changed in a
// partition the rebuild reads, or other input altogether; a follower
// loaded from silence is the reference for the work a rebuild from the
// input's transforms costs.
TEST(SpreadConvolver, AFollowerKeepsTheSpectraItsInputStillMatchesAndGoesOnAsSetImpulseWould) {
  const int length = 2048, latency = 2048;
  const Signal a = Impulse(length, 71), b0 = Impulse(length, 72), b1 = Impulse(length, 73);
  const size_t total = 30000, copied = 9000, takeOver = 9800;
  const Signal x0 = RandomSignal(total, 81), x1 = RandomSignal(total, 82);
  const Signal other0 = RandomSignal(total, 83), other1 = RandomSignal(total, 84);
  Signal changed0 = x0;
  changed0[6100] += 0.25;

  SpreadConvolver inPlace;
  ASSERT_TRUE(inPlace.SetImpulse(a.data(), a.data(), length, latency));
  Signal expected0(total), expected1(total);
  RunCalls(inPlace, x0, x1, expected0, expected1, 64, 0, takeOver);
  ASSERT_TRUE(inPlace.SetImpulse(b0.data(), b1.data(), length, latency));
  RunCalls(inPlace, x0, x1, expected0, expected1, 64, takeOver, total);
  const Signal direct0 = Direct(x0, b0, latency), direct1 = Direct(x1, b1, latency);

  struct Past {
    const char* name;
    const Signal* in0;
    const Signal* in1;
    size_t ranTo;
    bool keepsSome;
  };
  const Past pasts[] = {{"silence", nullptr, nullptr, 0, false},
                        {"same input", &x0, &x1, 8900, true},
                        {"same input, a partition back", &x0, &x1, 8000, true},
                        {"same input, the last spectrum half made", &x0, &x1, 7268, true},
                        {"one sample changed", &changed0, &x1, 8000, true},
                        {"other input", &other0, &other1, 8900, false}};
  int64_t freshWork = -1;
  for (const Past& past : pasts) {
    SCOPED_TRACE(past.name);
    SpreadConvolver running, next;
    ASSERT_TRUE(running.SetImpulse(a.data(), a.data(), length, latency));
    Signal y0(total), y1(total), scratch0(total), scratch1(total);
    RunCalls(running, x0, x1, y0, y1, 64, 0, copied);
    if (past.in0) {
      ASSERT_TRUE(next.SetImpulse(a.data(), a.data(), length, latency));
      RunCalls(next, *past.in0, *past.in1, scratch0, scratch1, 100, 0, past.ranTo);
    }
    ASSERT_TRUE(next.LoadToFollow(b0.data(), b1.data(), length, latency));
    ASSERT_TRUE(next.SameLayout(running));
    next.CopyInput(running, next.HistoryStart(static_cast<int64_t>(copied)), static_cast<int64_t>(copied));
    const int64_t before = next.GetWorkDone();
    next.ResumeAt(static_cast<int64_t>(copied));
    const int64_t work = next.GetWorkDone() - before;
    if (!past.in0) freshWork = work;
    RunCalls(running, x0, x1, y0, y1, 64, copied, takeOver);
    next.CopyInput(running, static_cast<int64_t>(copied), static_cast<int64_t>(takeOver));
    next.CatchUp(static_cast<int64_t>(takeOver));
    RunCalls(next, x0, x1, y0, y1, 64, takeOver, total);
    for (size_t t = takeOver; t < total; ++t) {
      ASSERT_EQ(y0[t], expected0[t]) << t;
      ASSERT_EQ(y1[t], expected1[t]) << t;
      ASSERT_NEAR(y0[t], direct0[t], 1e-12) << t;
      ASSERT_NEAR(y1[t], direct1[t], 1e-12) << t;
    }
    if (past.in0) {
      EXPECT_EQ(work < freshWork, past.keepsSome) << work << " against " << freshWork;
    }
  }
}

// The builder's pairs take turns: a convolver follows the running one,
// takes over, and the one it replaced runs on beside it for a fade, then
// stops until it follows in its turn. Each turn it reads only the input
// that came since it last ran (the rest both hold of one stream), and the
// output is, bit for bit, one convolver's loaded in place at the same
// times. A running one emptied (as after non-finite output) starts another
// stream: the idle one, whose ring holds other input of the same times,
// reads all of it.
TEST(SpreadConvolver, ConvolversTakingTurnsReadOnlyWhatCameSinceTheyRanAndGoOnAsInPlace) {
  const int length = 2048, latency = 2048;
  const Signal h[] = {Impulse(length, 101), Impulse(length, 102), Impulse(length, 103), Impulse(length, 104)};
  // Turns closer than the history a take-over reads.
  const size_t total = 20000, fade = 480;
  const size_t takeOvers[] = {9000, 11003, 13500};
  const Signal x0 = RandomSignal(total, 105), x1 = RandomSignal(total, 106);
  const Signal other0 = RandomSignal(total, 107), other1 = RandomSignal(total, 108);

  SpreadConvolver inPlace;
  ASSERT_TRUE(inPlace.SetImpulse(h[0].data(), h[0].data(), length, latency));
  Signal expected0(total), expected1(total);
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    RunCalls(inPlace, x0, x1, expected0, expected1, 64, at, takeOvers[i]);
    ASSERT_TRUE(inPlace.SetImpulse(h[i + 1].data(), h[i].data(), length, latency));
    at = takeOvers[i];
  }
  RunCalls(inPlace, x0, x1, expected0, expected1, 64, at, total);

  SpreadConvolver pairs[2];
  ASSERT_TRUE(pairs[0].SetImpulse(h[0].data(), h[0].data(), length, latency));
  Signal y0(total), y1(total), aside0(total), aside1(total);
  RunCalls(pairs[0], x0, x1, y0, y1, 64, 0, takeOvers[0]);
  int64_t stopped = -1;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "turn " << i);
    SpreadConvolver& running = pairs[i % 2];
    SpreadConvolver& next = pairs[(i + 1) % 2];
    const int64_t t = static_cast<int64_t>(takeOvers[i]);
    ASSERT_TRUE(next.LoadToFollow(h[i + 1].data(), h[i].data(), length, latency));
    const int64_t before = next.GetFramesCompared();
    EXPECT_EQ(next.CopyInput(running, next.HistoryStart(t), t), t);
    const int64_t read = next.GetFramesCompared() - before;
    if (stopped < 0) {
      EXPECT_EQ(read, t - next.HistoryStart(t));
    } else {
      ASSERT_GT(stopped, next.HistoryStart(t));
      EXPECT_GE(read, t - stopped);
      EXPECT_LE(read, t - stopped + next.GetPartitionSize());
    }
    next.ResumeAt(t);
    const size_t end = i < 2 ? takeOvers[i + 1] : total;
    RunCalls(running, x0, x1, aside0, aside1, 64, takeOvers[i], takeOvers[i] + fade);
    stopped = t + static_cast<int64_t>(fade);
    RunCalls(next, x0, x1, y0, y1, 64, takeOvers[i], end);
  }
  for (size_t t = takeOvers[0]; t < total; ++t) {
    ASSERT_EQ(y0[t], expected0[t]) << t;
    ASSERT_EQ(y1[t], expected1[t]) << t;
  }

  SpreadConvolver& running = pairs[1];
  SpreadConvolver& idle = pairs[0];
  // Times the idle one holds input of the old stream for.
  const size_t restart = 13500;
  running.Reset();
  SpreadConvolver fresh;
  ASSERT_TRUE(fresh.SetImpulse(h[3].data(), h[2].data(), length, latency));
  Signal z0(total), z1(total), reference0(total), reference1(total);
  RunCalls(running, other0, other1, z0, z1, 64, 0, restart);
  RunCalls(fresh, other0, other1, reference0, reference1, 64, 0, restart);
  ASSERT_TRUE(fresh.SetImpulse(h[0].data(), h[0].data(), length, latency));
  RunCalls(fresh, other0, other1, reference0, reference1, 64, restart, total);
  ASSERT_TRUE(idle.LoadToFollow(h[0].data(), h[0].data(), length, latency));
  const int64_t t = static_cast<int64_t>(restart);
  const int64_t before = idle.GetFramesCompared();
  idle.CopyInput(running, idle.HistoryStart(t), t);
  EXPECT_EQ(idle.GetFramesCompared() - before, t - idle.HistoryStart(t));
  idle.ResumeAt(t);
  RunCalls(idle, other0, other1, z0, z1, 64, restart, total);
  for (size_t k = restart; k < total; ++k) {
    ASSERT_EQ(z0[k], reference0[k]) << k;
    ASSERT_EQ(z1[k], reference1[k]) << k;
  }
}

// Loaded in place, a running convolver also takes over the spectra its
// own input still matches: the work of the rebuild is less than a
// follower's from silence, and the output is the new convolution.
TEST(SpreadConvolver, ANewImpulseInPlaceTransformsOnlyTheInputItHasNotYet) {
  const int length = 2048, latency = 2048;
  const Signal a = Impulse(length, 91), b = Impulse(length, 92);
  const size_t total = 20000, load = 9000;
  const Signal x0 = RandomSignal(total, 93), x1 = RandomSignal(total, 94);
  SpreadConvolver conv, fresh;
  ASSERT_TRUE(conv.SetImpulse(a.data(), a.data(), length, latency));
  ASSERT_TRUE(fresh.SetImpulse(b.data(), b.data(), length, latency));
  Signal y0(total), y1(total);
  RunCalls(conv, x0, x1, y0, y1, 128, 0, load);
  fresh.CopyInput(conv, fresh.HistoryStart(static_cast<int64_t>(load)), static_cast<int64_t>(load));
  int64_t before = fresh.GetWorkDone();
  fresh.ResumeAt(static_cast<int64_t>(load));
  const int64_t freshWork = fresh.GetWorkDone() - before;
  before = conv.GetWorkDone();
  ASSERT_TRUE(conv.SetImpulse(b.data(), b.data(), length, latency));
  EXPECT_LT(conv.GetWorkDone() - before, freshWork);
  RunCalls(conv, x0, x1, y0, y1, 128, load, total);
  const Signal r0 = Direct(x0, b, latency), r1 = Direct(x1, b, latency);
  for (size_t t = load; t < total; ++t) {
    ASSERT_NEAR(y0[t], r0[t], 1e-12) << t;
    ASSERT_NEAR(y1[t], r1[t], 1e-12) << t;
  }
}

TEST(SpreadConvolver, ResetForgetsTheInputAndNonFiniteInputIsSilence) {
  const int length = 512, latency = 512;
  const Signal h = Impulse(length, 51);
  SpreadConvolver conv;
  ASSERT_TRUE(conv.SetImpulse(h.data(), nullptr, length, latency));
  const size_t total = 4000;
  Signal x0 = RandomSignal(total, 61), x1 = RandomSignal(total, 62);
  Signal y0(total), y1(total);
  RunCalls(conv, x0, x1, y0, y1, 100, 0, 1500);
  conv.Reset();
  // After Reset the stream starts over: earlier input never shows.
  for (size_t t = 0; t < 1500; ++t) x0[t] = x1[t] = 0.0;
  x0[2000] = std::nan("");
  x1[2100] = HUGE_VAL;
  RunCalls(conv, x0, x1, y0, y1, 100, 1500, total);
  Signal clean0 = x0, clean1 = x1;
  clean0[2000] = clean1[2100] = 0.0;
  // The reference starts at 1500 too.
  Signal from0(clean0.begin() + 1500, clean0.end()), from1(clean1.begin() + 1500, clean1.end());
  const Signal r0 = Direct(from0, h, latency), r1 = Direct(from1, h, latency);
  for (size_t t = 1500; t < total; ++t) {
    ASSERT_NEAR(y0[t], r0[t - 1500], 1e-12) << t;
    ASSERT_NEAR(y1[t], r1[t - 1500], 1e-12) << t;
  }
}

}  // namespace
