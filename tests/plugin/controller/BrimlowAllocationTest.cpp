// The render call a host makes on its audio thread allocates and frees
// nothing and takes the plug mutex once per block, whatever another thread
// does meanwhile. This executable is linked with every allocation, free and
// mutex lock entry wrapped (tests/support/AllocationProbe), so the calls
// the audio thread makes while the probe is armed are counted: the float
// block frame, the latency delay line and the bypass, the meters, the
// analyser feeds, the loudness match and the filter bank in every mode.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "plugin/controller/Brimlow.h"
#include "plugin/engine/ParamIndex.h"
#include "tests/plugin/controller/PlugHost.h"
#include "tests/support/AllocationProbe.h"

namespace {

constexpr int kBlock = 256;

TEST(BrimlowAllocation, TheRenderCallNeitherAllocatesNorFreesWhileTheHostChangesEverything) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  std::unique_ptr<Brimlow> plug(MakePlug());
  plug->SetSampleRate(48000.0);
  plug->SetBlockSize(kBlock);
  plug->Reset();
  // Every path of the block in use: a FIR mode, bands on every channel
  // mode, the loudness match, an EBU meter, both analysers fed.
  PlugHost::SetParam(*plug, kParamFilterMode, 5, false);  // "LinearPhase High"
  for (int b = 0; b < kNumBands; ++b) {
    PlugHost::SetParam(*plug, BandParamIndex(b, kBandActive), 1, false);
    PlugHost::SetParam(*plug, BandParamIndex(b, kBandGain), b % 2 ? 3.0 : -4.0, false);
    PlugHost::SetParam(*plug, BandParamIndex(b, kBandChMode), b % 5, false);
  }
  PlugHost::SetParam(*plug, kParamDAVILiteMode, 1, false);
  PlugHost::SetParam(*plug, kParamMainMeterMode, 2, false);  // "EBU ML"
  const std::vector<unsigned char> state = PlugHost::SaveState(*plug);

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> in0(kBlock), in1(kBlock), out0(kBlock), out1(kBlock);
    float* in[2] = {in0.data(), in1.data()};
    float* out[2] = {out0.data(), out1.data()};
    const int sizes[] = {kBlock, 64, 1, 200, kBlock, 17};
    for (int b = 0; !stop.load(); ++b) {
      for (int i = 0; i < kBlock; ++i) in0[i] = noise(rng), in1[i] = noise(rng);
      AllocationProbe::Arm();
      // The render callback: the plug mutex taken once, around the block.
      plug->GetMutex()->Enter();
      plug->ConnectChannels(2, 2);
      plug->RenderLocked(in, out, sizes[b % 6], b % 40 == 39);
      plug->GetMutex()->Leave();
      AllocationProbe::Disarm();
      blocks.fetch_add(1);
    }
  });

  while (blocks.load() < 10) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Every mode at every factor, band edits, restores and the display's
  // refresh, as a host's main thread and the open editor make them.
#ifdef BRIMLOW_SLOW_BUILD
  constexpr int kRounds = 40;
#else
  constexpr int kRounds = 200;
#endif
  for (int round = 0; round < kRounds; ++round) {
    PlugHost::SetParam(*plug, BandParamIndex(round % kNumBands, kBandGain), unit(rng), true);
    PlugHost::SetParam(*plug, BandParamIndex((round + 3) % kNumBands, kBandType), unit(rng), true);
    if (round % 10 == 4) PlugHost::SetParam(*plug, kParamFilterMode, (round / 10) % 7, false);
    if (round % 15 == 9) PlugHost::SetParam(*plug, kParamOSMode, (round / 15) % 3, false);
    if (round % 20 == 13) PlugHost::SetParam(*plug, kParamHiResAnalyzer, (round / 20) % 2, false);
    if (round % 25 == 17) {
      ChunkBuffer bytes;
      bytes.PutBytes(state.data(), static_cast<int>(state.size()));
      plug->UnserializeStateAll(&bytes, 0);
    }
    plug->UpdateAnalyzers();
    plug->OnGUIIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Until the last change is handed over, while the audio still plays.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (plug->ChangePending() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const int before = blocks.load();
  while (blocks.load() < before + 10) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop.store(true);
  audio.join();

  const AllocationProbe::Counts counts = AllocationProbe::Taken();
  EXPECT_EQ(counts.allocations, 0);
  EXPECT_EQ(counts.frees, 0);
  EXPECT_EQ(counts.locks, blocks.load()) << "one lock per block, the render callback's";
  EXPECT_GT(plug->HandOvers(), 0);
}

// A host that automates on the thread that plays the blocks (an offline
// render) switches "OS Mode" and "Filter Mode" between blocks faster than
// the builder wakes: each switch is prepared there, outside the render
// call, and made by the render call at the edge after its fade, and what
// every switch replaced waits for the builder. The render calls themselves
// never allocate or free, however many switches end uncollected.
TEST(BrimlowAllocation, SwitchesMadeOnThePlayingThreadLeaveTheirFreesToTheBuilder) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  std::unique_ptr<Brimlow> plug(MakePlug());
  plug->SetSampleRate(48000.0);
  plug->SetBlockSize(128);
  plug->Reset();
  for (int b = 0; b < 4; ++b) {
    PlugHost::SetParam(*plug, BandParamIndex(b, kBandActive), 1, false);
    PlugHost::SetParam(*plug, BandParamIndex(b, kBandGain), b % 2 ? 5.0 : -6.0, false);
  }
  AllocationProbe::Clear();
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
  std::vector<float> in0(128), in1(128), out0(128), out1(128);
  float* in[2] = {in0.data(), in1.data()};
  float* out[2] = {out0.data(), out1.data()};
  int switches = 0;
  for (int b = 0; b < 600; ++b) {
    // A switch every six blocks: the last one's fade (four blocks) is over
    // and made by then, and the builder, asleep, has not collected it.
    if (b % 6 == 5 && b < 580) {
      const int kind = (b / 6) % 4;
      if (kind % 2 == 0) PlugHost::SetParam(*plug, kParamOSMode, (b / 12) % 3, false);
      if (kind % 2 == 1) PlugHost::SetParam(*plug, kParamFilterMode, kind == 1 ? 2 : 0, false);
      ++switches;
    }
    for (int i = 0; i < 128; ++i) in0[i] = noise(rng), in1[i] = noise(rng);
    plug->GetMutex()->Enter();
    AllocationProbe::Arm();
    plug->ConnectChannels(2, 2);
    plug->RenderLocked(in, out, 128, false);
    AllocationProbe::Disarm();
    plug->GetMutex()->Leave();
  }
  const AllocationProbe::Counts counts = AllocationProbe::Taken();
  EXPECT_GT(switches, 50);
  EXPECT_EQ(counts.allocations, 0);
  EXPECT_EQ(counts.frees, 0);
  EXPECT_FALSE(plug->GetEngine().IsSwitchFading());
}

}  // namespace
