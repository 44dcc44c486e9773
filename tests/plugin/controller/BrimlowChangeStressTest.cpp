// Changes from every side while the plug-in plays, in interleavings drawn
// from fixed seeds: a host thread sends bursts of band edits with "OS
// Mode", "Filter Mode", "Solo", "AB" (sometimes with a band edit at once),
// "DA-VI Lite Mode" and band auditions inside them, restores states and
// changes settings while the host has paused; the thread that plays the
// blocks in real time sets "Filter Mode", "OS Mode" and "AB" between
// blocks itself; between rounds the host resets at a new rate and block
// size or tears the instance down and makes another. No fade that a change
// waits for may last longer than a few blocks of audio, nor any switch of
// path longer than its own fade and the block edge it is made at, whatever
// is heard;
// after each round every change must be running, and the instance must
// report the latency and give the output of a fresh one given its state;
// no render call may allocate or free (the executable counts the heap
// calls of the armed audio thread).
// Linked with the allocation probe; run whole under ThreadSanitizer too.
// BRIMLOW_STRESS_ROUNDS and BRIMLOW_STRESS_SEED make a longer soak of it
// (scripts/change-soak.sh).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "plugin/controller/Brimlow.h"
#include "plugin/engine/ParamIndex.h"
#include "tests/plugin/controller/GraphAudition.h"
#include "tests/plugin/controller/PlugHost.h"
#include "tests/plugin/controller/PlugPlay.h"
#include "tests/support/AllocationProbe.h"

namespace {

using plugplay::Clock;

#ifdef BRIMLOW_SLOW_BUILD
constexpr int kDefaultRounds = 3;
#else
constexpr int kDefaultRounds = 8;
#endif

// The output turns from the old path to the new one over this.
constexpr double kSwitchFadeMs = 10.0;

struct HostSetup {
  double rate;
  int block;
};
constexpr HostSetup kSetups[] = {{48000.0, 128}, {44100.0, 64}, {96000.0, 256}, {48000.0, 512}};

// The host's audio thread: one block per period of noise, the render call
// armed for the probe and the wait for the plug mutex timed; between
// blocks, now and then, a change of its own. Paused on request (the
// host's transport stopped: no calls at all). After each block it counts,
// in frames of audio played, how long the fades that a change waits for
// have been under way: a FIR fade that was heard, and each switch of path
// on its own. Changes asked while a switch fades make more switches behind
// it, each begun at the edge the one before is made at, so the blocks of
// a switch are those that play while the path stays the one it started
// from.
class AudioThread {
 public:
  AudioThread(Brimlow& plug, HostSetup setup, unsigned seed, bool changesHere)
      : mPlug(plug), mSetup(setup), mRng(seed), mChangesHere(changesHere) {
    mThread = std::thread([this] { Run(); });
  }
  ~AudioThread() { Stop(); }
  void Stop() {
    mStop.store(true);
    if (mThread.joinable()) mThread.join();
  }
  void Pause(bool paused) { mPaused.store(paused); }
  void StopChanging() { mChangesHere = false; }
  int64_t Blocks() const { return mBlocks.load(); }
  double WorstWaitMs() const { return mWorstWaitUs.load() / 1000.0; }
  // The longest a heard FIR fade and one switch of path went on, in ms of
  // audio played.
  double LongestFadeMs() const { return 1000.0 * mLongestFadeFrames.load() / mSetup.rate; }
  double LongestSwitchMs() const { return 1000.0 * mLongestSwitchFrames.load() / mSetup.rate; }

 private:
  void Run() {
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::uniform_int_distribution<int> pick(0, 99);
    const int n = mSetup.block;
    std::vector<float> in0(n), in1(n), out0(n), out1(n);
    float* in[2] = {in0.data(), in1.data()};
    float* out[2] = {out0.data(), out1.data()};
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(n / mSetup.rate));
    Clock::time_point next = Clock::now();
    while (!mStop.load()) {
      if (mPaused.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        next = Clock::now();
        continue;
      }
      // Every third block or so the thread that plays makes a change of
      // its own, between two render calls.
      if (mChangesHere.load() && pick(mRng) < 4) {
        const int kind = pick(mRng);
        if (kind < 40) {
          PlugHost::SetParam(mPlug, kParamFilterMode, pick(mRng) % 7, false);
        } else if (kind < 80) {
          PlugHost::SetParam(mPlug, kParamOSMode, pick(mRng) % 3, false);
        } else {
          PlugHost::SetParam(mPlug, kParamAB, pick(mRng) % 2, false);
        }
      }
      for (int i = 0; i < n; ++i) in0[i] = noise(mRng), in1[i] = noise(mRng);
      const Clock::time_point asked = Clock::now();
      mPlug.GetMutex()->Enter();
      const auto waited = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - asked).count();
      AllocationProbe::Arm();
      mPlug.ConnectChannels(2, 2);
      mPlug.RenderLocked(in, out, n, false);
      AllocationProbe::Disarm();
      const EqualizerEngine& engine = mPlug.GetEngine();
      mFadeFrames = engine.IsFadeHeard() ? mFadeFrames + n : 0;
      const uint64_t epoch = engine.GetPathEpoch();
      mSwitchFrames = !engine.IsSwitchFading() ? 0 : epoch == mSwitchEpoch ? mSwitchFrames + n : n;
      mSwitchEpoch = epoch;
      mLongestFadeFrames.store(std::max(mLongestFadeFrames.load(), mFadeFrames));
      mLongestSwitchFrames.store(std::max(mLongestSwitchFrames.load(), mSwitchFrames));
      mPlug.GetMutex()->Leave();
      if (waited > mWorstWaitUs.load()) mWorstWaitUs.store(waited);
      mBlocks.fetch_add(1);
      next += period;
      std::this_thread::sleep_until(next);
      if (Clock::now() > next + 20 * period) next = Clock::now();
    }
  }

  Brimlow& mPlug;
  HostSetup mSetup;
  std::mt19937 mRng;
  std::atomic<bool> mChangesHere;
  std::atomic<bool> mStop{false}, mPaused{false};
  std::atomic<int64_t> mBlocks{0};
  std::atomic<long long> mWorstWaitUs{0};
  int mFadeFrames = 0, mSwitchFrames = 0;
  uint64_t mSwitchEpoch = 0;
  std::atomic<int> mLongestFadeFrames{0}, mLongestSwitchFrames{0};
  std::thread mThread;
};

std::unique_ptr<Brimlow> MadePlug(HostSetup setup, const std::vector<unsigned char>& state) {
  std::unique_ptr<Brimlow> plug(MakePlug());
  plug->SetSampleRate(setup.rate);
  plug->SetBlockSize(setup.block);
  if (!state.empty()) PlugHost::RestoreState(*plug, state);
  plug->Reset();
  return plug;
}

// The display's band audition from the thread that made the plug-in (the
// editor's, with no window open).
void Audition(Brimlow& plug, bool on, double frequencyHz) {
  WDL_MutexLock lock(plug.GetMutex());
  GraphAudition(plug, on, frequencyHz, 0.0);
}

// One host-thread change of the kinds a burst holds.
void HostChange(Brimlow& plug, std::mt19937& rng, const std::vector<std::vector<unsigned char>>& states) {
  std::uniform_int_distribution<int> pick(0, 99);
  const int kind = pick(rng);
  const int band = pick(rng) % kNumBands;
  if (kind < 45) {
    PlugHost::SetParam(plug, BandParamIndex(band, kBandGain), (pick(rng) - 50) * 0.3, false);
  } else if (kind < 53) {
    PlugHost::SetParam(plug, BandParamIndex(band, kBandFreq), 40.0 + 150.0 * pick(rng), false);
  } else if (kind < 59) {
    PlugHost::SetParam(plug, BandParamIndex(band, kBandActive), pick(rng) % 2, false);
  } else if (kind < 64) {
    PlugHost::SetParam(plug, BandParamIndex(band, kBandSolo), pick(rng) % 2, false);
  } else if (kind < 71) {
    PlugHost::SetParam(plug, kParamOSMode, pick(rng) % 3, false);
  } else if (kind < 78) {
    PlugHost::SetParam(plug, kParamFilterMode, pick(rng) % 7, false);
  } else if (kind < 84) {
    // "AB", and half the time a band edit at once (a host automating both).
    PlugHost::SetParam(plug, kParamAB, pick(rng) % 2, false);
    if (pick(rng) < 50) PlugHost::SetParam(plug, BandParamIndex(band, kBandGain), (pick(rng) - 50) * 0.3, false);
  } else if (kind < 88) {
    // Off or fast: the comparison with a fresh instance waits for the
    // match's memory of what played before to fade (a tenth every 0.6 s).
    PlugHost::SetParam(plug, kParamDAVILiteMode, pick(rng) % 2, false);
  } else if (kind < 94) {
    Audition(plug, pick(rng) < 60, 40.0 + 20.0 * pick(rng));
  } else {
    PlugHost::RestoreState(plug, states[static_cast<size_t>(pick(rng)) % states.size()]);
  }
}

// States to restore: a few settings of every kind, each a whole chunk.
std::vector<std::vector<unsigned char>> MakeStates(std::mt19937& rng) {
  std::vector<std::vector<unsigned char>> states;
  for (int s = 0; s < 4; ++s) {
    std::unique_ptr<Brimlow> plug(MakePlug());
    PlugHost::SetParam(*plug, kParamFilterMode, s == 0 ? 0 : (s * 2) % 7, false);
    PlugHost::SetParam(*plug, kParamOSMode, s % 3, false);
    for (int b = 0; b < kNumBands; b += 2) {
      PlugHost::SetParam(*plug, BandParamIndex(b, kBandActive), 1, false);
      const double gain = std::uniform_real_distribution<double>(-12, 12)(rng);
      PlugHost::SetParam(*plug, BandParamIndex(b, kBandGain), gain, false);
      PlugHost::SetParam(*plug, BandParamIndex(b, kBandChMode), b % 5, false);
    }
    states.push_back(PlugHost::SaveState(*plug));
  }
  return states;
}

TEST(BrimlowChangeStress, EveryChangeRunsAndEndsAsAFreshInstance) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  const int rounds = plugplay::EnvInt("BRIMLOW_STRESS_ROUNDS", kDefaultRounds);
  const unsigned seed = static_cast<unsigned>(plugplay::EnvInt("BRIMLOW_STRESS_SEED", 1));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pick(0, 99);
  const std::vector<std::vector<unsigned char>> states = MakeStates(rng);
  HostSetup setup = kSetups[0];
  std::unique_ptr<Brimlow> plug = MadePlug(setup, states[1]);
  AllocationProbe::Clear();
  double worstWaitMs = 0.0, longestFadeMs = 0.0, longestSwitchMs = 0.0;

  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round << " at " << setup.rate << " Hz, "
                                    << setup.block << " frames");
    {
      AudioThread audio(*plug, setup, seed * 100 + static_cast<unsigned>(round), round % 3 != 1);
      while (audio.Blocks() < 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Bursts of host changes a millisecond apart, a pause inside some.
      const int bursts = 2 + pick(rng) % 3;
      for (int burst = 0; burst < bursts; ++burst) {
        const int changes = 5 + pick(rng) % 15;
        const bool pause = pick(rng) < 35;
        for (int c = 0; c < changes; ++c) {
          if (pause && c == changes / 2) {
            audio.Pause(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
          }
          HostChange(*plug, rng, states);
          if (pause && c == changes / 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            audio.Pause(false);
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + pick(rng) % 40));
      }
      audio.StopChanging();
      // The mouse let go: a listen is no setting a fresh instance is given.
      Audition(*plug, false, 1000.0);
      // Every change runs, while the blocks still come.
      const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
      while (plug->ChangePending() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ASSERT_FALSE(plug->ChangePending()) << "requested " << plug->RequestedGeneration() << ", running "
                                          << plug->RunningGeneration();
      const int64_t settledAt = audio.Blocks();
      while (audio.Blocks() < settledAt + 8) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      audio.Stop();
      WDL_MutexLock lock(plug->GetMutex());
      EXPECT_FALSE(plug->GetEngine().IsSwitchFading());
      EXPECT_FALSE(plug->GetEngine().IsFadeHeard());
      // What a change waits for ends within a few blocks of audio (a fade
      // of 10 ms, another behind it), and a switch of path fades for 10 ms
      // and is made at the next block edge, whatever is heard meanwhile.
      const double blockMs = 1000.0 * setup.block / setup.rate;
      EXPECT_LE(audio.LongestFadeMs(), 30.0 + 2.0 * blockMs);
      EXPECT_LE(audio.LongestSwitchMs(), kSwitchFadeMs + blockMs);
      worstWaitMs = std::max(worstWaitMs, audio.WorstWaitMs());
      longestFadeMs = std::max(longestFadeMs, audio.LongestFadeMs());
      longestSwitchMs = std::max(longestSwitchMs, audio.LongestSwitchMs());
    }
    // A fresh instance given the state: the same latency and, once both
    // heard the same input, the same output.
    const std::vector<unsigned char> state = PlugHost::SaveState(*plug);
    std::unique_ptr<Brimlow> fresh = MadePlug(setup, state);
    plugplay::ExpectEndsAsTheFreshInstance(*plug, *fresh);
    if (HasFatalFailure()) return;

    // Between rounds: a reset at a new rate and block size, or the
    // instance torn down and another made with its state.
    const HostSetup nextSetup = kSetups[static_cast<size_t>(pick(rng)) % std::size(kSetups)];
    if (pick(rng) < 30) {
      plug.reset();
      plug = MadePlug(nextSetup, state);
    } else {
      plug->SetSampleRate(nextSetup.rate);
      plug->SetBlockSize(nextSetup.block);
      plug->Reset();
    }
    setup = nextSetup;
  }
  const AllocationProbe::Counts counts = AllocationProbe::Taken();
  EXPECT_EQ(counts.allocations, 0);
  EXPECT_EQ(counts.frees, 0);
  // For the record: the benchmark judges the waits, beside a steady run.
  std::printf("longest wait of a render call for the plug mutex: %.3f ms\n", worstWaitMs);
  std::printf("longest heard FIR fade: %.1f ms of audio, longest single switch of path: %.1f ms\n", longestFadeMs,
              longestSwitchMs);
}

}  // namespace
