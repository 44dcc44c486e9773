// What a change made while the plug-in plays does at a block edge, against
// instances held at the settings before and after: changes that reach the
// plug-in before the same block are one change, a change back to the path
// that runs is one too, a host reset ends every fade, and a switch handed
// over after a long quiet is still faded when the blocks come again.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "plugin/controller/Brimlow.h"
#include "plugin/engine/ParamIndex.h"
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

// Blocks of noise through a plug-in on this thread, every output sample
// kept.
std::vector<float> Play(Brimlow& plug, NoiseBlocks& noise, int blocks) {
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
    std::unique_ptr<Brimlow> played = StartedPlug(), before = StartedPlug(), after = StartedPlug();
    for (Brimlow* plug : {played.get(), before.get(), after.get()}) SetBands(*plug, mode);
    PlugHost::SetParam(*played, BandParamIndex(2, kBandSolo), 1, false);
    PlugHost::SetParam(*before, BandParamIndex(2, kBandSolo), 1, false);
    PlugHost::SetParam(*after, BandParamIndex(3, kBandSolo), 1, false);

    constexpr int kBlocks = 400, kChangeAt = 100;
    std::atomic<bool> changed{false};
    std::atomic<int> blocks{0};
    std::vector<float> out;
    std::thread audio([&] {
      NoiseBlocks noise(5, kBlock);
      std::vector<float> out0(kBlock), out1(kBlock);
      float* o[2] = {out0.data(), out1.data()};
      for (int b = 0; b < kBlocks; ++b) {
        blocks.store(b);
        while (b == kChangeAt && !changed.load()) std::this_thread::sleep_for(std::chrono::microseconds(100));
        noise.Next();
        PlugHost::Render(*played, noise.in, o, 2, kBlock, false);
        out.insert(out.end(), out0.begin(), out0.end());
        out.insert(out.end(), out1.begin(), out1.end());
        // Slow enough that the builder hands the change over while it plays.
        if (b >= kChangeAt && played->ChangePending()) std::this_thread::sleep_for(std::chrono::microseconds(300));
      }
    });
    while (blocks.load() < kChangeAt) std::this_thread::sleep_for(std::chrono::microseconds(100));
    PlugHost::SetParam(*played, BandParamIndex(2, kBandSolo), 0, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    PlugHost::SetParam(*played, BandParamIndex(3, kBandSolo), 1, false);
    changed.store(true);
    audio.join();
    ASSERT_FALSE(played->ChangePending()) << "not handed over in " << kBlocks - kChangeAt << " blocks";

    NoiseBlocks noiseBefore(5, kBlock), noiseAfter(5, kBlock);
    const std::vector<float> outBefore = Play(*before, noiseBefore, kBlocks);
    const std::vector<float> outAfter = Play(*after, noiseAfter, kBlocks);
    ASSERT_EQ(played->TotalLatency(), after->TotalLatency());
    int differing = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      const float lo = std::min(outBefore[i], outAfter[i]), hi = std::max(outBefore[i], outAfter[i]);
      ASSERT_GE(out[i], lo - 1e-6f) << "sample " << i / 2 << " of block " << i / (2 * kBlock);
      ASSERT_LE(out[i], hi + 1e-6f) << "sample " << i / 2 << " of block " << i / (2 * kBlock);
      if (outBefore[i] != outAfter[i]) ++differing;
    }
    EXPECT_GT(differing, 1000) << "the two settings sound alike: nothing was shown";
    // The change ends on the after instance's own output.
    for (size_t i = out.size() - 20 * 2 * kBlock; i < out.size(); ++i) ASSERT_EQ(out[i], outAfter[i]) << i;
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
    int blocksBetween;  // 0: no block between the two calls
  };
  for (const Case c : {Case{true, 0}, Case{true, 2}, Case{false, 2}}) {
    SCOPED_TRACE(testing::Message() << (c.playingThread ? "playing thread" : "host thread") << ", "
                                    << c.blocksBetween << " blocks between");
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
    change(4);  // "LinearPhase Eco"
    if (c.blocksBetween > 0) {
      // On the thread that plays the switch begins at the next block's
      // edge; on another thread the builder begins it a little later.
      for (int b = 0; b < 200 && !switching(); ++b) {
        Play(*plug, noise, 1);
        if (!c.playingThread) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_TRUE(switching());
      Play(*plug, noise, c.blocksBetween);
    }
    change(0);
    bool everSwitched = false;
    for (int b = 0; b < 400 && (plug->ChangePending() || switching()); ++b) {
      Play(*plug, noise, 1);
      everSwitched = everSwitched || switching();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
    std::vector<float> silence0(kBlock, 0.0f), silence1(kBlock, 0.0f), out0(kBlock), out1(kBlock);
    float* in[2] = {silence0.data(), silence1.data()};
    float* out[2] = {out0.data(), out1.data()};
    for (int b = 0; b < 40; ++b) PlugHost::Render(*played, in, out, 2, kBlock, false);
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
