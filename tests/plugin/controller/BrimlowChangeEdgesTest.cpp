// What a change made while the plug-in plays does at a block edge, against
// instances held at the settings before and after: changes that reach the
// plug-in before the same block are one change, a change back to the path
// that runs is one too, a host reset ends every fade, and a switch handed
// over after a long quiet is still faded when the blocks come again, and a
// band edit is heard while the blocks come faster than the builder follows.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "plugin/controller/Brimlow.h"
#include "plugin/engine/ParamIndex.h"
#include "plugin/engine/bands/BandTypes.h"
#include "plugin/engine/builder/EngineBuilder.h"
#include "tests/plugin/controller/BusyMachine.h"
#include "tests/plugin/controller/PlugHost.h"
#include "tests/plugin/controller/PlugPlay.h"

namespace {

using namespace plugplay;

// Three bands far apart, so that each solo, and the whole chain, sound
// unlike one another.
void SetBands(Brimlow& plug, int filterMode) {
  PlugHost::SetParam(plug, kParamFilterMode, filterMode, false);
  const double freqs[3] = {200.0, 1000.0, 5000.0};
  const double gains[3] = {9.0, -9.0, 6.0};
  for (int b = 1; b <= 3; ++b) {
    PlugHost::SetParam(plug, BandParamIndex(b, kBandActive), 1, false);
    PlugHost::SetParam(plug, BandParamIndex(b, kBandFreq), freqs[b - 1], false);
    PlugHost::SetParam(plug, BandParamIndex(b, kBandGain), gains[b - 1], false);
  }
}

void PlaySilence(Brimlow& plug, int blocks) {
  std::vector<float> silence0(kBlock, 0.0f), silence1(kBlock, 0.0f), out0(kBlock), out1(kBlock);
  float* in[2] = {silence0.data(), silence1.data()};
  float* out[2] = {out0.data(), out1.data()};
  for (int b = 0; b < blocks; ++b) PlugHost::Render(plug, in, out, 2, kBlock, false);
}

// What `played` gave, `out` (from its start, fed NoiseBlocks(seed)), is one
// change between the instances held at the settings before and after fed
// the same noise: every sample lies between theirs, never at the whole
// chain's (which a solo moved as two changes passes through), and it ends
// on the after instance's own output.
void ExpectOneFade(const std::vector<float>& out, Brimlow& before, Brimlow& after, unsigned seed) {
  const int blocks = static_cast<int>(out.size() / (2 * kBlock));
  NoiseBlocks noiseBefore(seed, kBlock), noiseAfter(seed, kBlock);
  const std::vector<float> outBefore = Play(before, noiseBefore, blocks);
  const std::vector<float> outAfter = Play(after, noiseAfter, blocks);
  int differing = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const float lo = std::min(outBefore[i], outAfter[i]), hi = std::max(outBefore[i], outAfter[i]);
    ASSERT_GE(out[i], lo - 1e-6f) << "sample " << i / 2 << " of block " << i / (2 * kBlock);
    ASSERT_LE(out[i], hi + 1e-6f) << "sample " << i / 2 << " of block " << i / (2 * kBlock);
    if (outBefore[i] != outAfter[i]) ++differing;
  }
  EXPECT_GT(differing, 1000) << "the two settings sound alike: nothing was shown";
  for (size_t i = out.size() - 20 * 2 * kBlock; i < out.size(); ++i) ASSERT_EQ(out[i], outAfter[i]) << i;
}

// Three instances given the same solo settings (band 2 soloed, or band 3
// for `after`), in a FIR mode.
struct SoloMove {
  explicit SoloMove(int mode) {
    for (Brimlow* plug : {played.get(), before.get(), after.get()}) SetBands(*plug, mode);
    PlugHost::SetParam(*played, BandParamIndex(2, kBandSolo), 1, false);
    PlugHost::SetParam(*before, BandParamIndex(2, kBandSolo), 1, false);
    PlugHost::SetParam(*after, BandParamIndex(3, kBandSolo), 1, false);
  }
  std::unique_ptr<Brimlow> played = StartedPlug(), before = StartedPlug(), after = StartedPlug();
};

// A host moves a solo from band 2 to band 3 as two lanes of automation
// send it: "Solo 2" off, then "Solo 3" on, both before the same block (the
// audio thread holds back that block until both came, and the second comes
// a while after the first, as a builder that wakes at once would see it).
// In the FIR modes that is one change, faded once from band 2 soloed to
// band 3 soloed: every sample lies between those of two instances held at
// the settings before and after, never at the whole chain's, which the
// chain passes through when the two calls are built as two changes.
TEST(BrimlowChangeEdges, TwoCallsBeforeOneBlockAreOneChange) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  for (int mode : {2, 5}) {  // "MinimumPhase High", "LinearPhase High"
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    SoloMove s(mode);
    std::unique_ptr<Brimlow>& played = s.played;
    // A host that plays in real time: no block waits for the builder.
    played->SetRenderingOffline(false);

    // Blocks go on until the builder has handed the change over, however
    // long a loaded machine takes for it, and then for a while more.
    constexpr int kChangeAt = 100, kAfterHandOver = 60;
    std::atomic<bool> changed{false};
    std::atomic<int> blocks{0};
    bool handedOver = false;
    std::vector<float> out;
    std::thread audio([&] {
      NoiseBlocks noise(5, kBlock);
      std::vector<float> out0(kBlock), out1(kBlock);
      float* o[2] = {out0.data(), out1.data()};
      const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
      int settledAt = -1;
      for (int b = 0; settledAt < 0 || b < settledAt + kAfterHandOver; ++b) {
        blocks.store(b);
        while (b == kChangeAt && !changed.load()) std::this_thread::sleep_for(std::chrono::microseconds(100));
        noise.Next();
        PlugHost::Render(*played, noise.in, o, 2, kBlock, false);
        out.insert(out.end(), out0.begin(), out0.end());
        out.insert(out.end(), out1.begin(), out1.end());
        if (b < kChangeAt || settledAt >= 0) continue;
        if (!played->ChangePending()) {
          settledAt = b;
        } else if (Clock::now() > end) {
          return;
        } else {
          // Slow enough that the builder hands the change over while it
          // plays.
          std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
      }
      handedOver = true;
    });
    while (blocks.load() < kChangeAt) std::this_thread::sleep_for(std::chrono::microseconds(100));
    PlugHost::SetParam(*played, BandParamIndex(2, kBandSolo), 0, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    PlugHost::SetParam(*played, BandParamIndex(3, kBandSolo), 1, false);
    changed.store(true);
    audio.join();
    ASSERT_TRUE(handedOver) << "not handed over in 60 s";

    ASSERT_EQ(played->TotalLatency(), s.after->TotalLatency());
    ExpectOneFade(out, *s.before, *s.after, 5);
  }
}

// A solo moved from band 2 to band 3 as two calls before one block, on the
// thread that plays the blocks (an offline render automating two lanes):
// built once at that block's edge, for the settings as they stand, and
// heard as one fade from the one solo to the other.
TEST(BrimlowChangeEdges, ASoloMovedAsTwoCallsOnThePlayingThreadIsOneFade) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  for (int mode : {2, 5}) {  // "MinimumPhase High", "LinearPhase High"
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    SoloMove s(mode);
    NoiseBlocks noise(5, kBlock);
    std::vector<float> out = Play(*s.played, noise, 100);
    PlugHost::SetParam(*s.played, BandParamIndex(2, kBandSolo), 0, false);
    PlugHost::SetParam(*s.played, BandParamIndex(3, kBandSolo), 1, false);
    const std::vector<float> rest = Play(*s.played, noise, 300);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_FALSE(s.played->ChangePending());
    ASSERT_EQ(s.played->TotalLatency(), s.after->TotalLatency());
    ExpectOneFade(out, *s.before, *s.after, 5);
  }
}

// The response of "LinearPhase Max" moved by a hundred calls on the thread
// that plays the blocks before one block (a lane of automation rendered
// offline, a point every frame): one build, at that block's edge, for the
// last value; nothing is built by the calls themselves.
TEST(BrimlowChangeEdges, CallsBeforeOneBlockOnThePlayingThreadAreOneBuild) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  std::unique_ptr<Brimlow> plug = StartedPlug(), atRest = StartedPlug();
  SetBands(*plug, 6);
  SetBands(*atRest, 6);
  NoiseBlocks noise(6, kBlock);
  Play(*plug, noise, 20);
  const auto loads = [&] {
    WDL_MutexLock lock(plug->GetMutex());
    return plug->GetEngine().GetFilterBank().GetConvolution().GetLoads();
  };
  const uint64_t before = loads();
  for (int i = 0; i < 100; ++i) PlugHost::SetParam(*plug, BandParamIndex(1, kBandGain), -10.0 + 0.2 * i, false);
  EXPECT_EQ(loads(), before) << "built by the calls";
  EXPECT_TRUE(plug->ChangePending());
  Play(*plug, noise, 1);
  EXPECT_EQ(loads(), before + 1) << "not built once at the block's edge";
  EXPECT_FALSE(plug->ChangePending());
  PlugHost::SetParam(*atRest, BandParamIndex(1, kBandGain), -10.0 + 0.2 * 99, false);
  WDL_MutexLock lock(plug->GetMutex());
  ExpectSameImpulse(*plug, *atRest);
}

// A host that automates from its render thread: unless it said it renders
// offline, nothing is built on that thread and no block waits for a build,
// neither the call nor the next block's edge, whatever the thread's
// scheduling (a host without a real-time grant plays at SCHED_OTHER); the
// builder builds the change beside the blocks, which go on, and a later
// block edge takes it. Declared offline, the next block's edge waits for
// it and plays it, at any scheduling too.
TEST(BrimlowChangeEdges, ARenderThreadWaitsForABuildOnlyWhenItsHostRendersOffline) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  for (const bool offline : {false, true}) {
    for (const int policy : {SCHED_OTHER, SCHED_FIFO}) {
      SCOPED_TRACE(testing::Message() << (offline ? "offline" : "real time") << ", "
                                      << (policy == SCHED_FIFO ? "SCHED_FIFO" : "SCHED_OTHER"));
      std::unique_ptr<Brimlow> plug = StartedPlug();
      plug->SetRenderingOffline(offline);
      SetBands(*plug, 6);
      const auto loads = [&] {
        WDL_MutexLock lock(plug->GetMutex());
        return plug->GetEngine().GetFilterBank().GetConvolution().GetLoads();
      };
      bool scheduled = false, pendingAfterBlock = false, settled = false;
      uint64_t before = 0, afterCall = 0, afterBlock = 0;
      const int handOvers = plug->HandOvers();
      std::thread audio([&] {
        sched_param param{};
        param.sched_priority = policy == SCHED_FIFO ? 10 : 0;
        scheduled = pthread_setschedparam(pthread_self(), policy, &param) == 0;
        if (!scheduled) return;
        NoiseBlocks noise(7, kBlock);
        const auto block = [&] {
          Play(*plug, noise, 1);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        for (int b = 0; b < 20; ++b) block();
        before = loads();
        PlugHost::SetParam(*plug, BandParamIndex(1, kBandGain), 7.5, false);
        afterCall = loads();
        Play(*plug, noise, 1);
        afterBlock = loads();
        pendingAfterBlock = plug->ChangePending();
        const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
        while (plug->ChangePending() && Clock::now() < end) block();
        settled = !plug->ChangePending();
      });
      audio.join();
      if (!scheduled) {
        ASSERT_EQ(policy, SCHED_FIFO);
        continue;  // no real-time scheduling here
      }
      EXPECT_EQ(afterCall, before) << "built by the call";
      EXPECT_GT(plug->HandOvers(), handOvers) << "not built by the builder";
      EXPECT_TRUE(settled);
      if (offline) {
        EXPECT_EQ(afterBlock, before + 1) << "not taken at the next block's edge";
        EXPECT_FALSE(pendingAfterBlock);
      } else {
        // The builder cannot have had the change ready at the very next
        // block edge: it waits for that block before it begins.
        EXPECT_EQ(afterBlock, before) << "waited for at the next block's edge";
        EXPECT_TRUE(pendingAfterBlock);
      }
    }
  }
}

// An offline render beside another thread of its host that moves a band's
// gain every 16 ms (an editor drag, a control surface): a change made
// during a render call waits for it and is built beside the render, and a
// block edge waits for it only once the render has gone 100 ms of audio
// past it. So no render call waits for more than one build (it was held
// for as long as the other thread went on: single calls of 1.7 to 5.4 s),
// and every change is heard within 100 ms of audio, the FIR fade it may
// wait for and a block, however the threads are scheduled: as they come,
// and with the instance, its builder and the other thread on one
// processor, the builder at nice 10. "LinearPhase Max" at 4x, whose
// builds are the longest, 256 frames, twelve bells; a sanitised or Debug
// build plays "LinearPhase High" at 1x. What it costs the render's pace is
// measured by host_change_bench (BM_OfflineRenderBesideChanges).
TEST(BrimlowChangeEdges, AnOfflineRenderBesideAnotherThreadsChangesWaitsForOneBuildACallAndHearsEachInTime) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  static constexpr int kFrames = 256;
#ifdef BRIMLOW_SLOW_BUILD
  static constexpr int kFilterMode = 5, kOsMode = 0;  // "LinearPhase High" 1x
  static constexpr int kChanges = 12;
#else
  static constexpr int kFilterMode = 6, kOsMode = 2;  // "LinearPhase Max" 4x
  static constexpr int kChanges = 40;
#endif
  for (const bool pinnedThreads : {false, true}) {
    SCOPED_TRACE(pinnedThreads ? "on one processor" : "as scheduled");
    std::unique_ptr<busy::OnOneProcessor> pinned;
    if (pinnedThreads) pinned = std::make_unique<busy::OnOneProcessor>();
    std::unique_ptr<Brimlow> plug = PlugHost::Started(kRate, kFrames);
    // Twelve bells, 40 Hz to 16 kHz, one on mid and one on the left: both
    // engines work.
    PlugHost::SetParam(*plug, kParamFilterMode, kFilterMode, false);
    PlugHost::SetParam(*plug, kParamOSMode, kOsMode, false);
    for (int b = 0; b < kNumBands; ++b) {
      PlugHost::SetParam(*plug, BandParamIndex(b, kBandActive), 1, false);
      PlugHost::SetParam(*plug, BandParamIndex(b, kBandFreq), 40.0 * std::pow(400.0, b / 11.0), false);
      PlugHost::SetParam(*plug, BandParamIndex(b, kBandGain), 3.0, false);
    }
    PlugHost::SetParam(*plug, BandParamIndex(3, kBandChMode), kChannelMid, false);
    PlugHost::SetParam(*plug, BandParamIndex(8, kBandChMode), kChannelLeft, false);
    if (pinnedThreads) busy::LowerBuilders(10);
    // Each change: its generation and the blocks played when it was made.
    struct Asked {
      uint64_t generation;
      int64_t blocks;
    };
    std::vector<Asked> asked;  // read once the thread is joined
    std::atomic<int> made{0};
    std::atomic<bool> stop{false};
    std::thread other([&] {
      for (int k = 0; k < kChanges && !stop.load(); ++k) {
        {
          WDL_MutexLock lock(plug->GetMutex());
          PlugHost::SetParam(*plug, BandParamIndex(1, kBandGain), -9.0 + (k % 19), false);
          asked.push_back({plug->RequestedGeneration(), plug->GetEngine().GetBlocksPlayed()});
        }
        made.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
      }
    });
    // Each block: the builds it waited for, and the generation it ran.
    NoiseBlocks noise(12, kFrames);
    std::vector<float> out0(kFrames), out1(kFrames);
    float* o[2] = {out0.data(), out1.data()};
    std::vector<uint64_t> ran;
    int mostBuildsACall = 0;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(120);
    for (bool done = false; !done && Clock::now() < end;) {
      done = made.load() == kChanges && !plug->ChangePending();
      noise.Next();
      const int parked = plug->ParkedBuilds();
      PlugHost::Render(*plug, noise.in, o, 2, kFrames, false);
      mostBuildsACall = std::max(mostBuildsACall, plug->ParkedBuilds() - parked);
      ran.push_back(plug->RunningGeneration());
    }
    stop.store(true);
    other.join();
    ASSERT_EQ(asked.size(), static_cast<size_t>(kChanges));
    ASSERT_FALSE(plug->ChangePending()) << "not all heard";
    EXPECT_LE(mostBuildsACall, 1);
    // Blocks are numbered from the instance's start; `ran` from this run's.
    const int64_t first = static_cast<int64_t>(plug->GetEngine().GetBlocksPlayed()) - static_cast<int64_t>(ran.size());
    const int64_t mostBlocks = static_cast<int64_t>(std::ceil((0.1 + 0.01) * kRate / kFrames)) + 1;
    int64_t latest = 0;
    for (const Asked& a : asked) {
      int64_t b = std::max<int64_t>(a.blocks - first, 0);
      while (b < static_cast<int64_t>(ran.size()) && ran[static_cast<size_t>(b)] < a.generation) ++b;
      ASSERT_LT(b, static_cast<int64_t>(ran.size())) << "generation " << a.generation << " never ran";
      latest = std::max(latest, b + 1 - (a.blocks - first));
    }
    std::printf("[beside an offline render%s] %d changes, each heard within %lld blocks (at most %lld)\n",
                pinnedThreads ? ", on one processor" : "", kChanges, static_cast<long long>(latest),
                static_cast<long long>(mostBlocks));
    EXPECT_LE(latest, mostBlocks);
  }
}

// What an offline render's host asks for before each block (from the
// thread that renders), and the blocks before which a slow host pauses.
struct OfflineScript {
  const char* name;
  int block;
  int blocks;
  int filterMode;
  std::function<void(Brimlow&, int)> before;
  std::vector<int> pauseAt;
};

// The script's render, pausing pauseMs(b) before each of its pause blocks.
std::vector<float> RenderOffline(const OfflineScript& script, const std::function<int(int)>& pauseMs) {
  std::unique_ptr<Brimlow> plug = PlugHost::Started(kRate, script.block);
  SetBands(*plug, script.filterMode);
  NoiseBlocks noise(8, script.block);
  std::vector<float> out, out0(static_cast<size_t>(script.block)), out1(static_cast<size_t>(script.block));
  float* o[2] = {out0.data(), out1.data()};
  for (int b = 0; b < script.blocks; ++b) {
    script.before(*plug, b);
    if (std::find(script.pauseAt.begin(), script.pauseAt.end(), b) != script.pauseAt.end()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(b)));
    }
    noise.Next();
    PlugHost::Render(*plug, noise.in, o, 2, script.block, false);
    out.insert(out.end(), out0.begin(), out0.end());
    out.insert(out.end(), out1.begin(), out1.end());
  }
  return out;
}

// An offline render automated between its blocks gives the same bytes
// however long its thread spends between two blocks (a slow host, a loaded
// machine) and however it is scheduled: nothing of the change handling
// goes by the clock or by how far the render got, so each build is made
// from the settings and the input of the block edge it lands at. Past the
// mode's latency first (8192 frames), so the changes are heard: "OS Mode"
// switched and bands moved while the switch and a band's fade play; a lane
// with a point every block, "Filter Mode" switched to "Zero Latency" inside
// one of its FIR fades, "OS Mode" in the lane, and back; a switch of mode or
// factor every 0.2 s under the lane.
TEST(BrimlowChangeEdges, AnOfflineRenderGivesTheSameBytesHoweverLongItsCallsTake) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  const auto lane = [](Brimlow& plug, int b) {
    PlugHost::SetParam(plug, BandParamIndex(1, kBandGain), 6.0 * std::sin(0.05 * b), false);
  };
  const auto range = [](int from, int to) {
    std::vector<int> blocks;
    for (int b = from; b <= to; ++b) blocks.push_back(b);
    return blocks;
  };
  std::vector<int> laneSwitchPauses = range(199, 206);
  for (int from : {258, 318, 378}) {
    const std::vector<int> more = range(from, from + 5);
    laneSwitchPauses.insert(laneSwitchPauses.end(), more.begin(), more.end());
  }
  std::vector<int> everyFifth;
  for (int b = 150; b < 700; b += 5) everyFifth.push_back(b);
  const OfflineScript scripts[] = {
      {"OS Mode and bands during the fades, MinimumPhase High", kBlock, 220, 2,
       [](Brimlow& plug, int b) {
         if (b == 130) PlugHost::SetParam(plug, kParamOSMode, 1, false);
         // A band moved while the switch fades: built once it is made.
         if (b == 131) PlugHost::SetParam(plug, BandParamIndex(2, kBandGain), 4.0, false);
         if (b == 170) PlugHost::SetParam(plug, BandParamIndex(1, kBandGain), -3.0, false);
       },
       // Between a change and its block, inside the switch's fade, and
       // inside the band's.
       {130, 132, 170, 172}},
      {"a lane in LinearPhase High at 64 frames, switched inside its fades", 64, 440, 5,
       [&lane](Brimlow& plug, int b) {
         if (b >= 150) lane(plug, b);
         if (b == 201) PlugHost::SetParam(plug, kParamFilterMode, 0, false);
         if (b == 260) PlugHost::SetParam(plug, kParamOSMode, 1, false);
         if (b == 320) PlugHost::SetParam(plug, kParamFilterMode, 5, false);
         if (b == 380) PlugHost::SetParam(plug, kParamOSMode, 0, false);
       },
       laneSwitchPauses},
      {"a switch of mode or factor every 0.2 s under a lane", 64, 700, 5,
       [&lane](Brimlow& plug, int b) {
         if (b >= 150) lane(plug, b);
         struct Path {
           int mode, os;
         };
         static const Path kPaths[] = {{0, 0}, {2, 1}, {4, 0}, {0, 2}, {5, 0}};
         if (b >= 150 && (b - 150) % 150 == 0) {
           const Path path = kPaths[((b - 150) / 150) % 5];
           PlugHost::SetParam(plug, kParamFilterMode, path.mode, false);
           PlugHost::SetParam(plug, kParamOSMode, path.os, false);
         }
       },
       everyFifth},
  };
  for (const OfflineScript& script : scripts) {
    SCOPED_TRACE(script.name);
    const std::vector<float> quick = RenderOffline(script, [](int) { return 0; });
    std::vector<std::pair<const char*, std::vector<float>>> others;
    others.emplace_back("with pauses of 1 to 10 ms", RenderOffline(script, [](int b) { return 1 + (7 * b) % 10; }));
    others.emplace_back("with other pauses of 0 to 4 ms", RenderOffline(script, [](int b) { return (3 * b + 1) % 5; }));
    std::vector<float> realTimeThread;
    std::thread([&] {
      sched_param param{};
      param.sched_priority = 10;
      if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0) {
        realTimeThread = RenderOffline(script, [](int) { return 0; });
      }
    }).join();
    if (!realTimeThread.empty()) others.emplace_back("on a SCHED_FIFO thread", realTimeThread);
    for (const auto& [how, out] : others) {
      ASSERT_EQ(out.size(), quick.size());
      const long first = plugplay::FirstDifference(quick, out);
      EXPECT_EQ(first, -1) << how << ": from sample " << first / 2 << " (block " << first / (2 * script.block)
                           << ")";
    }
  }
}

// The same in "Zero Latency" at 4x, for far moves the builder primes (a
// 96 dB/oct low cut moved from 1 kHz into the bass, twelve bands' memory
// of it far longer than a block's share of time brings up to the present)
// and a bell's lane meanwhile: the bands land in the block after the one
// that asked, whatever the builder's speed.
TEST(BrimlowChangeEdges, AnOfflineRenderGivesTheSameBytesWhenTheBuilderPrimesAFarMove) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  const auto render = [](int pauseMs) {
    std::unique_ptr<Brimlow> plug = StartedPlug();
    SetBands(*plug, 0);
    PlugHost::SetParam(*plug, kParamOSMode, 2, false);
    PlugHost::SetParam(*plug, BandParamIndex(5, kBandActive), 1, false);
    PlugHost::SetParam(*plug, BandParamIndex(5, kBandType), kTypeDLowCut, false);
    PlugHost::SetParam(*plug, BandParamIndex(5, kBandSlope), 15, false);
    PlugHost::SetParam(*plug, BandParamIndex(5, kBandFreq), 1000.0, false);
    NoiseBlocks noise(9, kBlock);
    std::vector<float> out;
    for (int b = 0; b < 160; ++b) {
      if (b == 60) PlugHost::SetParam(*plug, BandParamIndex(5, kBandFreq), 30.0, false);
      if (b == 100) PlugHost::SetParam(*plug, BandParamIndex(5, kBandFreq), 45.0, false);
      if (b >= 60 && b < 120) PlugHost::SetParam(*plug, BandParamIndex(1, kBandGain), 9.0 - 0.05 * (b - 60), false);
      if (b == 60 || b == 61 || b == 100 || b == 101) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
      const std::vector<float> block = Play(*plug, noise, 1);
      out.insert(out.end(), block.begin(), block.end());
    }
    return out;
  };
  const std::vector<float> quick = render(0);
  const std::vector<float> slow = render(250);
  ASSERT_EQ(quick.size(), slow.size());
  const long first = plugplay::FirstDifference(quick, slow);
  EXPECT_EQ(first, -1) << "from sample " << first / 2 << " (block " << first / (2 * kBlock) << ")";
}

// Played live (not offline), a far move the builder primes is not waited
// for: the blocks go on with the chain as it was until the builder hands
// the state, then catch up and land; the plug-in ends as a fresh instance
// given its state, but for rounding.
TEST(BrimlowChangeEdges, ALiveRenderLandsAFarMoveOnceTheBuilderHandsIt) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  std::unique_ptr<Brimlow> plug = StartedPlug();
  plug->SetRenderingOffline(false);
  PlugHost::SetParam(*plug, kParamOSMode, 2, false);
  for (int b = 0; b < kNumBands; ++b) {
    PlugHost::SetParam(*plug, BandParamIndex(b, kBandActive), 1, false);
    PlugHost::SetParam(*plug, BandParamIndex(b, kBandType), kTypeDHighCut, false);
    PlugHost::SetParam(*plug, BandParamIndex(b, kBandSlope), 15, false);
    PlugHost::SetParam(*plug, BandParamIndex(b, kBandFreq), 8000.0, false);
  }
  NoiseBlocks noise(12, kBlock);
  Play(*plug, noise, 200);
  for (int b = 0; b < kNumBands; ++b) PlugHost::SetParam(*plug, BandParamIndex(b, kBandFreq), 60.0, false);
  Play(*plug, noise, 1);
  const auto asks = [&] {
    WDL_MutexLock lock(plug->GetMutex());
    return plug->GetEngine().GetFilterBank().GetZeroLatency().GetChange().GetPrimer().Asks();
  };
  EXPECT_TRUE(asks());
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (asks() && std::chrono::steady_clock::now() < end) Play(*plug, noise, 1);
  EXPECT_FALSE(asks()) << "never handed";
  const auto underWay = [&] {
    WDL_MutexLock lock(plug->GetMutex());
    return plug->GetEngine().GetFilterBank().GetZeroLatency().GetChange().IsUnderWay();
  };
  int blocks = 0;
  for (; underWay() && blocks < 1000; ++blocks) Play(*plug, noise, 1);
  EXPECT_LT(blocks, 1000) << "never landed";
  // Compared with a fresh instance at the same settings over what follows
  // a second on (the bands' memory), both fed the same noise from here.
  Play(*plug, noise, 400);
  std::unique_ptr<Brimlow> fresh = StartedPlug();
  fresh->SetRenderingOffline(false);
  PlugHost::SetParam(*fresh, kParamOSMode, 2, false);
  for (int b = 0; b < kNumBands; ++b) {
    PlugHost::SetParam(*fresh, BandParamIndex(b, kBandActive), 1, false);
    PlugHost::SetParam(*fresh, BandParamIndex(b, kBandType), kTypeDHighCut, false);
    PlugHost::SetParam(*fresh, BandParamIndex(b, kBandSlope), 15, false);
    PlugHost::SetParam(*fresh, BandParamIndex(b, kBandFreq), 60.0, false);
  }
  NoiseBlocks same(13, kBlock), again(13, kBlock);
  Play(*plug, same, 400);
  Play(*fresh, again, 400);
  const std::vector<float> a = Play(*plug, same, 50), b = Play(*fresh, again, 50);
  double worst = 0.0, loudest = 0.0;
  for (size_t i = 0; i < a.size(); ++i) {
    worst = std::max(worst, std::fabs(double(a[i]) - double(b[i])));
    loudest = std::max(loudest, std::fabs(double(b[i])));
  }
  // Rounding alone keeps two instances at these settings apart by about
  // 5e-5 of the loudest sample once their histories differ (192 poles near
  // 60 Hz at 4x), and the block the builder hands in moves with the
  // machine's load; a band left off its landing is far above 1e-3.
  EXPECT_LT(worst, 1e-3 * loudest);
}

// Played live with the blocks back to back (an audio thread late on a
// loaded machine, or a host that renders faster than real time without
// saying so), the running FIR engines go on faster than the builder can
// follow them: here it shares one processor with the blocks at a tenth of
// their share. The band edit is still heard (it was not, in "LinearPhase
// Max", after 60 s), and the plug-in ends as a fresh instance given its
// state.
TEST(BrimlowChangeEdges, ABandEditIsHeardWhileLiveBlocksOutrunTheBuilder) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  for (const int mode : {2, 6}) {
    SCOPED_TRACE(testing::Message() << "filter mode " << mode << " at 4x");
    std::unique_ptr<Brimlow> plug;
    NoiseBlocks noise(14, kBlock);
    {
      // The instance's builder stays there; the comparison after is not
      // held to it.
      busy::OnOneProcessor pinned;
      ASSERT_TRUE(pinned.Pinned());
      plug = StartedPlug();
      plug->SetRenderingOffline(false);
      SetBands(*plug, mode);
      PlugHost::SetParam(*plug, kParamOSMode, 2, false);
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
      do {
        Play(*plug, noise, 1);
      } while (plug->ChangePending() && std::chrono::steady_clock::now() < end);
      ASSERT_FALSE(plug->ChangePending()) << "the mode never ran";
      busy::LowerBuilders(10);
      PlugHost::SetParam(*plug, BandParamIndex(2, kBandGain), 4.0, false);
      while (plug->ChangePending() && std::chrono::steady_clock::now() < end) Play(*plug, noise, 1);
      ASSERT_FALSE(plug->ChangePending()) << "never heard";
    }
    std::unique_ptr<Brimlow> fresh = StartedPlug();
    fresh->SetRenderingOffline(false);
    PlugHost::RestoreState(*fresh, PlugHost::SaveState(*plug));
    plugplay::ExpectEndsAsTheFreshInstance(*plug, *fresh);
  }
}

// "Zero Latency" asked for again while a switch to a FIR mode is under way
// is a change like any other: the engine ends on the bands, with their
// latency, whether the thread that plays the blocks makes the changes or
// another one does. Asked for before the block the switch would begin at,
// it leaves nothing to hear of the FIR mode; once the switch is heard, it
// is one more switch, made after the first.
TEST(BrimlowChangeEdges, BackToThePathThatRunsWhileASwitchIsUnderWay) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  struct Case {
    bool playingThread;
    // Blocks played between the two calls: none, one (the switch begun at
    // its edge and heard in it), or two once the switch is heard.
    int blocksBetween;
    bool switchHeard;
  };
  for (const Case c : {Case{true, 0, false}, Case{true, 2, true}, Case{false, 0, false}, Case{false, 1, false},
                       Case{false, 2, true}}) {
    SCOPED_TRACE(testing::Message() << (c.playingThread ? "playing thread" : "host thread") << ", "
                                    << c.blocksBetween << " blocks between"
                                    << (c.switchHeard ? " once the switch is heard" : ""));
    std::unique_ptr<Brimlow> plug = StartedPlug();
    SetBands(*plug, 0);
    NoiseBlocks noise(3, kBlock);
    Play(*plug, noise, 20);
    const auto change = [&](int mode) {
      if (c.playingThread) {
        PlugHost::SetParam(*plug, kParamFilterMode, mode, false);
      } else {
        std::thread([&] { PlugHost::SetParam(*plug, kParamFilterMode, mode, false); }).join();
      }
    };
    // The builder may be handing over meanwhile.
    const auto switching = [&] {
      WDL_MutexLock lock(plug->GetMutex());
      return plug->GetEngine().IsSwitchFading();
    };
    change(5);  // "LinearPhase High"
    const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
    if (c.switchHeard) {
      // Rendered offline, the switch begins at the next block's edge,
      // whichever thread asked for it.
      while (!switching() && Clock::now() < end) Play(*plug, noise, 1);
      ASSERT_TRUE(switching());
    }
    Play(*plug, noise, c.blocksBetween);
    change(0);
    bool everSwitched = false;
    while ((plug->ChangePending() || switching()) && Clock::now() < end) {
      Play(*plug, noise, 1);
      everSwitched = everSwitched || switching();
    }
    Play(*plug, noise, 4);
    EXPECT_FALSE(plug->ChangePending());
    if (c.blocksBetween == 0) {
      EXPECT_FALSE(everSwitched) << "a switch to the FIR mode was heard";
    }
    WDL_MutexLock lock(plug->GetMutex());
    EXPECT_EQ(plug->GetEngine().GetRunningMode(), 0);
    EXPECT_EQ(plug->GetEngine().GetTotalLatency(), 0);
  }
}

// A restore made while the instance plays begins a fade from what it
// played; a host reset at the same rate and block size ends it: from the
// first block after the reset the output is that of a fresh instance given
// the same state and reset, fed the same input (the played instance heard
// silence before, so no band holds a state a fresh one lacks).
TEST(BrimlowChangeEdges, AResetEndsTheFadeARestoreBegan) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  for (int mode : {0, 5}) {  // "Zero Latency", "LinearPhase High"
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    std::unique_ptr<Brimlow> source = StartedPlug();
    SetBands(*source, mode);
    PlugHost::SetParam(*source, BandParamIndex(3, kBandSolo), 1, false);
    PlugHost::SetParam(*source, kParamOutputGain, -4.0, false);
    const std::vector<unsigned char> state = PlugHost::SaveState(*source);

    std::unique_ptr<Brimlow> played = StartedPlug(), fresh = StartedPlug();
    SetBands(*played, mode);
    PlaySilence(*played, 40);
    ASSERT_GT(PlugHost::RestoreState(*played, state), 0);
    played->Reset();
    ASSERT_GT(PlugHost::RestoreState(*fresh, state), 0);
    fresh->Reset();

    NoiseBlocks noisePlayed(9, kBlock), noiseFresh(9, kBlock);
    const std::vector<float> a = Play(*played, noisePlayed, 40);
    const std::vector<float> b = Play(*fresh, noiseFresh, 40);
    int differing = 0;
    for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
    EXPECT_EQ(differing, 0) << "of " << a.size();
  }
}

// A host's reset right after a change made from its thread, before the
// builder had it heard: from the first block after the reset the instance
// plays what an instance held at the new settings since its start plays,
// fed the same input: no fade from the old settings, and a new mode or
// factor run beforehand on the input it missed, so nothing goes silent
// that had not at the start. The change is made and the reset called on
// another thread than the one that plays, as a host does.
TEST(BrimlowChangeEdges, AResetMakesWhatIsPendingAsAFreshStartWould) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  struct Case {
    const char* name;
    int modeBefore;
    std::vector<std::pair<int, double>> change;
    // The change comes as a state restored (the held instance's).
    bool restore = false;
  };
  const Case cases[] = {
      {"a gain in LinearPhase High", 5, {{BandParamIndex(2, kBandGain), 4.0}}},
      {"a type in MinimumPhase High", 2, {{BandParamIndex(2, kBandType), kTypeALowCut}}},
      {"a solo moved in LinearPhase High", 5, {{BandParamIndex(2, kBandSolo), 0}, {BandParamIndex(3, kBandSolo), 1}}},
      {"OS Mode 4x in LinearPhase Eco", 4, {{kParamOSMode, 2}}},
      {"OS Mode 2x in Zero Latency", 0, {{kParamOSMode, 1}}},
      {"Zero Latency to LinearPhase High", 0, {{kParamFilterMode, 5}}},
      {"LinearPhase Eco to LinearPhase Max", 4, {{kParamFilterMode, 6}}},
      {"MinimumPhase High to LinearPhase High", 2, {{kParamFilterMode, 5}}},
      {"a restore in LinearPhase High", 5, {{BandParamIndex(1, kBandGain), -6.0}, {kParamOSMode, 1}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Brimlow> played = StartedPlug(), held = StartedPlug();
    for (Brimlow* plug : {played.get(), held.get()}) {
      SetBands(*plug, c.modeBefore);
      PlugHost::SetParam(*plug, BandParamIndex(2, kBandSolo), 1, false);
    }
    for (const auto& [param, value] : c.change) PlugHost::SetParam(*held, param, value, false);
    // Silence first: the held instance's converters start up on it, as
    // those of a new path run beforehand on it do.
    PlaySilence(*played, 40);
    PlaySilence(*held, 40);
    NoiseBlocks noisePlayed(13, kBlock), noiseHeld(13, kBlock);
    Play(*played, noisePlayed, 40);
    Play(*held, noiseHeld, 40);
    const std::vector<unsigned char> state = PlugHost::SaveState(*held);
    std::thread([&] {
      if (c.restore) {
        PlugHost::RestoreState(*played, state);
      } else {
        for (const auto& [param, value] : c.change) PlugHost::SetParam(*played, param, value, false);
      }
      played->Reset();
    }).join();
    EXPECT_FALSE(played->ChangePending());
    EXPECT_EQ(played->TotalLatency(), held->TotalLatency());
    const std::vector<float> a = Play(*played, noisePlayed, 60);
    const std::vector<float> b = Play(*held, noiseHeld, 60);
    double worst = 0.0;
    size_t at = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      const double d = std::fabs(static_cast<double>(a[i]) - b[i]);
      if (d > worst) worst = d, at = i;
    }
    EXPECT_LT(worst, 1e-6) << "at sample " << at / 2 << " after the reset (block " << at / (2 * kBlock) << ")";
  }
}

// A switch built during a long quiet (a host that paused, or a build that
// took long on a loaded machine while the host waited for it) is faded in
// when the blocks come again: the quiet is no host that stopped in the
// middle of the switch, which would have it made without its fade. Here
// the plug mutex, held by the host's thread after its request for longer
// than a tenth of a second, stands for the long build.
TEST(BrimlowChangeEdges, ASwitchHandedOverAfterALongQuietIsStillFaded) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  std::unique_ptr<Brimlow> plug = StartedPlug();
  // A host that plays in real time: offline, the builds wait for a block.
  plug->SetRenderingOffline(false);
  SetBands(*plug, 0);
  NoiseBlocks noise(4, kBlock);
  Play(*plug, noise, 50);
  const auto fromHost = [&](double factorIndex, int holdMs) {
    std::thread host([&] {
      WDL_MutexLock lock(plug->GetMutex());
      PlugHost::SetParam(*plug, kParamOSMode, factorIndex, false);
      std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    });
    host.join();
  };
  // A first switch, played to its end.
  fromHost(1, 0);
  while (plug->ChangePending()) {
    Play(*plug, noise, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  fromHost(0, 150);
  ASSERT_TRUE(WaitUntilBuilt(*plug));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  Play(*plug, noise, 1);
  {
    WDL_MutexLock lock(plug->GetMutex());
    EXPECT_TRUE(plug->GetEngine().IsSwitchFading()) << "the switch was made without its fade";
  }
  Play(*plug, noise, 20);
  EXPECT_FALSE(plug->ChangePending());
  WDL_MutexLock lock(plug->GetMutex());
  EXPECT_FALSE(plug->GetEngine().IsSwitchFading());
  EXPECT_EQ(plug->GetEngine().GetRunningFactor(), 1);
}

}  // namespace
