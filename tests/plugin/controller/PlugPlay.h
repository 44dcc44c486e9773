#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "plugin/controller/Brimlow.h"
#include "tests/plugin/controller/NoiseBlocks.h"
#include "tests/plugin/controller/PlugHost.h"

// Plug-in objects played as a host plays them, for the tests of changes
// made while they play: noise blocks, an audio thread, waiting for the
// builder, and the comparison of two instances once both have heard the
// same input.
namespace plugplay {

using Clock = std::chrono::steady_clock;

constexpr double kRate = 48000.0;
constexpr int kBlock = 128;

inline std::unique_ptr<Brimlow> StartedPlug() { return PlugHost::Started(kRate, kBlock); }

// Blocks of noise through a plug-in on this thread, every output sample
// kept (each block's left, then its right).
inline std::vector<float> Play(Brimlow& plug, NoiseBlocks& noise, int blocks) {
  std::vector<float> kept;
  std::vector<float> out0(kBlock), out1(kBlock);
  float* out[2] = {out0.data(), out1.data()};
  for (int b = 0; b < blocks; ++b) {
    noise.Next();
    PlugHost::Render(plug, noise.in, out, 2, kBlock, false);
    kept.insert(kept.end(), out0.begin(), out0.end());
    kept.insert(kept.end(), out1.begin(), out1.end());
  }
  return kept;
}

// The host's audio thread: blocks of noise, one after the other, until
// stopped.
class PlayingThread {
 public:
  explicit PlayingThread(Brimlow& plug) : mPlug(plug) {
    mThread = std::thread([this] {
      NoiseBlocks noise(11, kBlock);
      std::vector<float> out0(kBlock), out1(kBlock);
      float* out[2] = {out0.data(), out1.data()};
      while (!mStop.load()) {
        noise.Next();
        PlugHost::Render(mPlug, noise.in, out, 2, kBlock, false);
        for (int i = 0; i < kBlock; ++i) {
          if (!std::isfinite(out0[i]) || !std::isfinite(out1[i])) mFinite.store(false);
        }
        mBlocks.fetch_add(1);
      }
    });
  }
  ~PlayingThread() { Stop(); }
  void Stop() {
    mStop.store(true);
    if (mThread.joinable()) mThread.join();
  }
  int Blocks() const { return mBlocks.load(); }
  bool Finite() const { return mFinite.load(); }

 private:
  Brimlow& mPlug;
  std::atomic<bool> mStop{false}, mFinite{true};
  std::atomic<int> mBlocks{0};
  std::thread mThread;
};

// Until whatever the builder had to hand over is running; false after a
// long wait (a build takes milliseconds, tens under ThreadSanitizer).
inline bool WaitUntilSettled(const Brimlow& plug) {
  const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
  while (plug.ChangePending()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Until what was asked for is built, waiting only for the next block to be
// heard (or heard already); false after a long wait.
inline bool WaitUntilBuilt(Brimlow& plug) {
  const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
  while (!plug.ChangeBuilt()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The responses the running FIR engines were loaded with, the same in
// both.
inline void ExpectSameImpulse(const Brimlow& a, const Brimlow& b) {
  const FirImpulseBuilder& x = a.GetEngine().GetFilterBank().GetImpulse();
  const FirImpulseBuilder& y = b.GetEngine().GetFilterBank().GetImpulse();
  ASSERT_EQ(x.GetLength(), y.GetLength());
  ASSERT_GT(x.GetLength(), 0);
  const size_t n = static_cast<size_t>(x.GetLength());
  EXPECT_TRUE(std::equal(x.Left(), x.Left() + n, y.Left()));
  EXPECT_TRUE(std::equal(x.Right(), x.Right() + n, y.Right()));
  EXPECT_TRUE(std::equal(x.Mid(), x.Mid() + n, y.Mid()));
  EXPECT_TRUE(std::equal(x.Side(), x.Side() + n, y.Side()));
}

// Both instances run the same noise on this thread; the last quarter of
// what they give must be the same bits: by then every response, converter
// and delay in them has only heard input that both were fed. Where they
// oversample, a converter's block transform rounds each sample by where
// its block falls, and the instance that played before (or switched its
// factor mid-play) has its blocks elsewhere in this noise than the fresh
// one: the doubles differ in their last bits, which now and then rounds a
// float to its neighbour, so there a sample may be one float step away;
// anything the instances did not both hear would be far more.
inline void ExpectSameOutputOnceFlushed(Brimlow& a, Brimlow& b) {
  const bool oversampled = a.GetEngine().GetOversampling().IsActive();
  const auto same = [oversampled](float x, float y) {
    return x == y || (oversampled && (std::nextafter(x, y) == y));
  };
  NoiseBlocks noiseA(23, kBlock), noiseB(23, kBlock);
#ifdef BRIMLOW_SLOW_BUILD
  constexpr int kBlocks = 500;
#else
  constexpr int kBlocks = 1000;
#endif
  std::vector<float> outA[2], outB[2];
  for (auto* o : {&outA[0], &outA[1], &outB[0], &outB[1]}) o->resize(kBlock);
  int compared = 0;
  for (int blk = 0; blk < kBlocks; ++blk) {
    noiseA.Next();
    noiseB.Next();
    float* oa[2] = {outA[0].data(), outA[1].data()};
    float* ob[2] = {outB[0].data(), outB[1].data()};
    PlugHost::Render(a, noiseA.in, oa, 2, kBlock, false);
    PlugHost::Render(b, noiseB.in, ob, 2, kBlock, false);
    if (blk < kBlocks * 3 / 4) continue;
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < kBlock; ++i) {
        ASSERT_TRUE(same(outA[c][i], outB[c][i]))
            << outA[c][i] << " against " << outB[c][i] << ", block " << blk << " channel " << c;
      }
    }
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

// Both instances run the same noise on this thread until the one that
// played has no fade left (a FIR pair that started from rest plays only
// once it has filled, up to a second on), then for twice the latency (the
// fresh one's output starts after it, and its response is as long) and a
// second more (with the loudness match on, 3 s more: its envelopes
// remember what the played instance heard before, a tenth of it each
// 0.6 s): a further second of each must agree to -100 dB of the signal.
// What the played instance heard before (its bands' decaying state, where
// its converters' and engines' blocks fall) leaves far less; a setting, a
// path or a fade that differs, far more.
inline void ExpectSameOutputOnceSettled(Brimlow& played, Brimlow& fresh) {
  NoiseBlocks noiseA(23, kBlock), noiseB(23, kBlock);
  std::vector<float> outA[2], outB[2];
  for (auto* o : {&outA[0], &outA[1], &outB[0], &outB[1]}) o->resize(kBlock);
  float* oa[2] = {outA[0].data(), outA[1].data()};
  float* ob[2] = {outB[0].data(), outB[1].data()};
  const int blocksPerSecond = static_cast<int>(played.DspSampleRate()) / kBlock;
  const bool matched = played.Mirrors().daviLiteMode != 0;
  const int flushBlocks = 2 * fresh.TotalLatency() / kBlock + (matched ? 4 : 1) * blocksPerSecond;
  int settledAt = -1;
  for (int blk = 0; blk < 20 * blocksPerSecond; ++blk) {
    noiseA.Next();
    noiseB.Next();
    PlugHost::Render(played, noiseA.in, oa, 2, kBlock, false);
    PlugHost::Render(fresh, noiseB.in, ob, 2, kBlock, false);
    if (settledAt < 0) {
      WDL_MutexLock lock(played.GetMutex());
      if (!played.GetEngine().GetFilterBank().GetConvolution().IsFading()) settledAt = blk;
    }
    if (settledAt < 0 || blk < settledAt + flushBlocks) continue;
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < kBlock; ++i) {
        // -100 dB of the signal, or of full scale where it is quieter.
        const double tolerance = 1e-5 * std::max(1.0, std::fabs(static_cast<double>(outB[c][i])));
        ASSERT_NEAR(outA[c][i], outB[c][i], tolerance) << "block " << blk << " channel " << c
                                                       << ", settled at block " << settledAt;
      }
    }
    if (blk >= settledAt + flushBlocks + blocksPerSecond) return;
  }
  FAIL() << "a FIR fade still plays after 20 s";
}

// Where a played instance ends against a fresh one given its state: the
// same latency, mode and factor and, once both heard the same input, the
// same output.
inline void ExpectEndsAsTheFreshInstance(Brimlow& played, Brimlow& fresh) {
  {
    // The builder may still be making a spare meanwhile.
    WDL_MutexLock lock(played.GetMutex());
    EXPECT_EQ(played.TotalLatency(), fresh.TotalLatency());
    EXPECT_EQ(played.GetEngine().GetTotalLatency(), fresh.GetEngine().GetTotalLatency());
    EXPECT_EQ(played.GetEngine().GetRunningMode(), fresh.GetEngine().GetRunningMode());
    EXPECT_EQ(played.GetEngine().GetRunningFactor(), fresh.GetEngine().GetRunningFactor());
  }
  ExpectSameOutputOnceSettled(played, fresh);
}

// The first sample where two renders differ, or -1 where every sample is
// the same (interleaved stereo: sample / 2 is the frame).
inline long FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<long>(i);
  }
  return a.size() == b.size() ? -1 : static_cast<long>(n);
}

// A number from the environment (a soak's length, a seed), or `fallback`.
inline int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

}  // namespace plugplay
