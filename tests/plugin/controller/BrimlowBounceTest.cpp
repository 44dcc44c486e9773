// A bounce renders what was asked before it: a host that played in real
// time, stopped, changed the instance from its own thread (a state
// restore, a mode or factor set) and then renders offline on that thread
// hears the change from the bounce's first block, whether the builder ran
// meanwhile or got no processor at all, and two such bounces give the same
// bytes. Undeclared, a render started right after such a change hears it
// as soon as it is built.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "plugin/controller/Brimlow.h"
#include "plugin/engine/ParamIndex.h"
#include "plugin/engine/bands/BandTypes.h"
#include "tests/plugin/controller/BusyMachine.h"
#include "tests/plugin/controller/PlugHost.h"
#include "tests/plugin/controller/PlugPlay.h"

namespace {

using namespace plugplay;

void SetBands(Brimlow& plug, int filterMode, int osMode, double gainDb) {
  PlugHost::SetParam(plug, kParamFilterMode, filterMode, false);
  PlugHost::SetParam(plug, kParamOSMode, osMode, false);
  const double freqs[3] = {200.0, 1000.0, 5000.0};
  for (int b = 1; b <= 3; ++b) {
    PlugHost::SetParam(plug, BandParamIndex(b, kBandActive), 1, false);
    PlugHost::SetParam(plug, BandParamIndex(b, kBandFreq), freqs[b - 1], false);
    PlugHost::SetParam(plug, BandParamIndex(b, kBandGain), b == 2 ? -gainDb : gainDb, false);
  }
}

// An instance that played `blocks` of noise in real time on an audio
// thread of its own, nothing changing, and stopped: the same state every
// run. With a switch asked before its last `switchBlocks`, it stops inside
// that switch's fade (the builder is waited for before those blocks, as a
// quiet machine would have it by then).
std::unique_ptr<Brimlow> PlayedLive(NoiseBlocks& noise, int blocks, int switchBlocks) {
  std::unique_ptr<Brimlow> plug = StartedPlug();
  SetBands(*plug, 0, 0, 6.0);
  plug->SetRenderingOffline(false);
  std::thread audio([&] {
    Play(*plug, noise, blocks - switchBlocks);
    if (switchBlocks == 0) return;
    PlugHost::SetParam(*plug, kParamFilterMode, 2, false);
    while (!plug->ChangeBuilt()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Play(*plug, noise, switchBlocks);
  });
  audio.join();
  return plug;
}

struct BounceCase {
  const char* name;
  // Blocks of the live play that were inside a switch's fade.
  int switchBlocks;
  std::function<void(Brimlow&)> change;
};

// How the host's thread reaches the bounce after its change.
enum class Scheduling { kAtOnce, kAfterAPause, kBuilderStarved };

std::vector<float> Bounce(const BounceCase& c, Scheduling how, bool* heardFromTheFirstBlock) {
  NoiseBlocks noise(31, kBlock);
  std::unique_ptr<Brimlow> plug = PlayedLive(noise, 200, c.switchBlocks);
  std::unique_ptr<busy::StarvedBuilder> starved;
  if (how == Scheduling::kBuilderStarved) starved = std::make_unique<busy::StarvedBuilder>();
  c.change(*plug);
  if (how == Scheduling::kAfterAPause) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  plug->SetRenderingOffline(true);
  std::vector<float> out = Play(*plug, noise, 1);
  {
    WDL_MutexLock lock(plug->GetMutex());
    *heardFromTheFirstBlock = plug->GetEngine().MirrorsAreApplied() && plug->ChangeBuilt();
  }
  const std::vector<float> rest = Play(*plug, noise, 300);
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

TEST(BrimlowBounce, RendersWhatWasAskedBeforeItFromItsFirstBlock) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  std::vector<unsigned char> maxState;
  {
    std::unique_ptr<Brimlow> source = StartedPlug();
    SetBands(*source, 6, 1, 9.0);  // "LinearPhase Max" 2x
    maxState = PlugHost::SaveState(*source);
  }
  const BounceCase cases[] = {
      {"a state restored (LinearPhase Max 2x)", 0, [&](Brimlow& plug) { PlugHost::RestoreState(plug, maxState); }},
      {"Filter Mode and OS Mode set", 0,
       [](Brimlow& plug) {
         PlugHost::SetParam(plug, kParamFilterMode, 5, false);
         PlugHost::SetParam(plug, kParamOSMode, 1, false);
       }},
      {"a band edit, stopped inside a switch's fade", 2,
       [](Brimlow& plug) { PlugHost::SetParam(plug, BandParamIndex(2, kBandGain), 4.0, false); }},
      {"a state restored, stopped inside a switch's fade", 2,
       [&](Brimlow& plug) { PlugHost::RestoreState(plug, maxState); }},
  };
  for (const BounceCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool heard = false;
    const std::vector<float> atOnce = Bounce(c, Scheduling::kAtOnce, &heard);
    // A switch heard when the host stopped is made first, at its end.
    if (c.switchBlocks == 0) {
      EXPECT_TRUE(heard) << "not heard from the bounce's first block";
    }
    for (Scheduling how : {Scheduling::kAfterAPause, Scheduling::kBuilderStarved}) {
      SCOPED_TRACE(how == Scheduling::kAfterAPause ? "after a pause" : "the builder starved");
      const std::vector<float> other = Bounce(c, how, &heard);
      if (c.switchBlocks == 0) {
        EXPECT_TRUE(heard) << "not heard from the bounce's first block";
      }
      ASSERT_EQ(other.size(), atOnce.size());
      const long first = FirstDifference(atOnce, other);
      EXPECT_EQ(first, -1) << "from block " << first / (2 * kBlock);
    }
  }
}

// The same change, and a render in real time (undeclared) right after it
// on the host's thread, blocks back to back: the change is heard once the
// builder has built it, however it is scheduled; it is never left pending
// while the builder sleeps.
TEST(BrimlowBounce, AnUndeclaredRenderHearsTheChangeOnceBuilt) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  for (bool starved : {false, true}) {
    SCOPED_TRACE(starved ? "the builder starved" : "a quiet machine");
    NoiseBlocks noise(32, kBlock);
    std::unique_ptr<Brimlow> plug = PlayedLive(noise, 200, 0);
    std::unique_ptr<busy::StarvedBuilder> busyMachine;
    if (starved) busyMachine = std::make_unique<busy::StarvedBuilder>();
    PlugHost::SetParam(*plug, kParamFilterMode, 5, false);
    PlugHost::SetParam(*plug, kParamOSMode, 1, false);
    const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
    while (plug->ChangePending() && Clock::now() < end) Play(*plug, noise, 1);
    EXPECT_FALSE(plug->ChangePending()) << "not heard in 60 s";
  }
}

}  // namespace
