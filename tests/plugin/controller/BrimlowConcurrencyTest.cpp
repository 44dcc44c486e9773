// The plug-in's threads at once, as a host runs them: the audio thread
// renders while the main thread automates parameters, saves and restores
// the state (host calls, which also move the editor's controls), refreshes
// the analysers and runs the idle hook, and the editor's idle thread ticks. Meant for ThreadSanitizer, which reports
// any access the plug mutex or the atomics do not order; the values are
// checked too.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <algorithm>
#include <vector>

#include "platform/corefoundation/RunLoop.h"
#include "platform/hitoolbox/MacWindows.h"
#include "platform/windowserver/ScreenWindow.h"
#include "plugin/controller/Brimlow.h"
#include "plugin/engine/ParamIndex.h"
#include "tests/plugin/controller/NoiseBlocks.h"
#include "tests/plugin/controller/PlugHost.h"
#include "tests/plugin/controller/PlugPlay.h"

namespace {

using namespace plugplay;

// Where a change that needs building is built: in place (the generation
// asked of the builder stays) before the first block after a start; by the
// builder otherwise, whichever thread makes it, bypassed too, and while the
// host has stopped calling (it may call again at any moment, and must not
// find the plug mutex held by a build), heard from the next block. Offline,
// what the thread that renders asks is heard from its next block, whose
// edge waits for it; while that thread pauses, the builder builds it for
// that edge, so no request waits for a builder that sleeps.
TEST(BrimlowConcurrency, ChangesAreBuiltInPlaceUnlessSomethingPlaysBeside) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  std::unique_ptr<Brimlow> plug = StartedPlug();
  int gain = 0;
  auto change = [&] {
    const uint64_t before = plug->RequestedGeneration();
    PlugHost::SetParam(*plug, BandParamIndex(0, kBandGain), ++gain, false);
    return plug->RequestedGeneration() != before;  // a request, not built in place
  };
  auto playOn = [&](bool otherThread, bool bypassed) {
    auto play = [&] {
      NoiseBlocks noise(1, kBlock);
      std::vector<float> o0(kBlock), o1(kBlock);
      float* out[2] = {o0.data(), o1.data()};
      noise.Next();
      PlugHost::Render(*plug, noise.in, out, 2, kBlock, bypassed);
    };
    if (otherThread) {
      std::thread(play).join();
    } else {
      play();
    }
  };
  PlugHost::SetParam(*plug, kParamFilterMode, 4, false);
  PlugHost::SetParam(*plug, BandParamIndex(0, kBandActive), 1, false);
  EXPECT_FALSE(change()) << "before the first block";
  playOn(false, false);
  const int handOvers = plug->HandOvers();
  EXPECT_TRUE(change()) << "on the thread that plays";
  EXPECT_TRUE(plug->ChangePending()) << "on the thread that plays, waited for at the next block's edge";
  playOn(false, false);
  EXPECT_FALSE(plug->ChangePending()) << "on the thread that plays, heard from the next block";
  EXPECT_EQ(plug->HandOvers(), handOvers + 1) << "on the thread that plays, not built by the builder";
  playOn(true, false);
  EXPECT_TRUE(change()) << "another thread plays";
  playOn(true, true);
  EXPECT_TRUE(change()) << "another thread plays, bypassed";
  plug->Reset();
  EXPECT_FALSE(plug->ChangePending()) << "a start has what was left built at once";
  playOn(false, false);
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_TRUE(change()) << "offline, on the thread that renders";
  ASSERT_TRUE(WaitUntilBuilt(*plug)) << "offline, left to the next block's edge while the render pauses";
  EXPECT_TRUE(plug->ChangePending()) << "offline, heard before the block it is for";
  playOn(false, false);
  EXPECT_FALSE(plug->ChangePending()) << "offline, not waited for at the next block's edge";
  // In real time from here, once the fade that change began has played.
  plug->SetRenderingOffline(false);
  for (int b = 0; b < 10; ++b) playOn(true, false);
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_TRUE(change()) << "nothing has played for a while";
  ASSERT_TRUE(WaitUntilBuilt(*plug));
  EXPECT_TRUE(plug->ChangePending()) << "built while nothing plays, heard from the next block";
  playOn(true, false);
  EXPECT_FALSE(plug->ChangePending());
  // What the builder handed over and what was built in place since are one
  // state: the impulse of the values as they stand.
  std::unique_ptr<Brimlow> atRest = StartedPlug();
  for (int idx = 0; idx < kNumParams; ++idx) PlugHost::SetParam(*atRest, idx, plug->GetParam(idx)->Value(), false);
  ExpectSameImpulse(*plug, *atRest);
}

// A burst of automation from the host's thread while the audio thread
// plays (band edits of every kind, an "OS Mode" and a "Filter Mode" switch
// among them) ends, once the builder has handed the last of it over, in
// the state of an instance given the final values at rest: the same
// parameters, the same responses, the same latency and, once both have
// heard the same input, the same output.
TEST(BrimlowConcurrency, ABurstOfChangesEndsAsTheFinalValuesSetAtRest) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  std::unique_ptr<Brimlow> plug = StartedPlug();
  PlugHost::SetParam(*plug, kParamFilterMode, 4, false);  // "LinearPhase Eco"
  PlayingThread audio(*plug);
  while (audio.Blocks() < 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  std::mt19937 rng(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int fields[] = {kBandActive, kBandType, kBandChMode, kBandSlope, kBandGain, kBandFreq, kBandQ};
  for (int i = 0; i < 150; ++i) {
    if (i == 50) PlugHost::SetParam(*plug, kParamOSMode, 1, false);        // 2x
    if (i == 100) PlugHost::SetParam(*plug, kParamFilterMode, 1, false);  // "MinimumPhase Eco"
    const int band = static_cast<int>(rng() % kNumBands);
    const int field = fields[rng() % 7];
    PlugHost::SetParam(*plug, BandParamIndex(band, field), unit(rng), true);
  }
  ASSERT_TRUE(WaitUntilSettled(*plug));
  audio.Stop();
  EXPECT_TRUE(audio.Finite());
  EXPECT_GT(plug->HandOvers(), 0) << "the burst was handed over, not built in place";

  std::unique_ptr<Brimlow> atRest = StartedPlug();
  for (int idx = 0; idx < kNumParams; ++idx) {
    PlugHost::SetParam(*atRest, idx, plug->GetParam(idx)->Value(), false);
  }
  EXPECT_FALSE(atRest->ChangePending());
  EXPECT_EQ(PlugHost::SaveState(*plug), PlugHost::SaveState(*atRest));
  EXPECT_EQ(plug->TotalLatency(), atRest->TotalLatency());
  EXPECT_EQ(plug->GetEngine().GetRunningFactor(), 2);
  EXPECT_EQ(plug->GetEngine().GetRunningMode(), 1);
  ExpectSameImpulse(*plug, *atRest);
  ExpectSameOutputOnceFlushed(*plug, *atRest);
}

// Switches of path that come while the output still crossfades to the
// path of the one before ("OS Mode" 2x, then "MinimumPhase Eco", then "OS
// Mode" Off, each from the host's thread while this thread plays) end, as
// a burst does, in the state and output of the final values set at rest.
TEST(BrimlowConcurrency, SwitchesMadeWhileASwitchCrossfadesEndAsTheFinalValuesSetAtRest) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  std::unique_ptr<Brimlow> plug = StartedPlug();
  NoiseBlocks noise(3, kBlock);
  std::vector<float> o0(kBlock), o1(kBlock);
  float* out[2] = {o0.data(), o1.data()};
  bool finite = true;
  const auto play = [&] {
    noise.Next();
    PlugHost::Render(*plug, noise.in, out, 2, kBlock, false);
    for (int i = 0; i < kBlock; ++i) finite = finite && std::isfinite(o0[i]) && std::isfinite(o1[i]);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  };
  const auto fromHost = [&](int param, double value) {
    std::thread([&] { PlugHost::SetParam(*plug, param, value, false); }).join();
  };
  const auto crossfading = [&] {
    WDL_MutexLock lock(plug->GetMutex());
    return plug->GetEngine().IsSwitchFading();
  };
  for (int b = 0; b < 20; ++b) play();
  fromHost(kParamOSMode, 1);
  const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
  while (!crossfading() && Clock::now() < end) play();
  ASSERT_TRUE(crossfading()) << "the first switch never began to fade";
  fromHost(kParamFilterMode, 1);
  play();
  EXPECT_TRUE(crossfading()) << "10 ms of fade outlast a block of 128 frames";
  fromHost(kParamOSMode, 0);
  while (plug->ChangePending() && Clock::now() < end) play();
  ASSERT_FALSE(plug->ChangePending());
  EXPECT_TRUE(finite);
  EXPECT_GE(plug->HandOvers(), 2);

  std::unique_ptr<Brimlow> atRest = StartedPlug();
  for (int idx = 0; idx < kNumParams; ++idx) {
    PlugHost::SetParam(*atRest, idx, plug->GetParam(idx)->Value(), false);
  }
  EXPECT_EQ(PlugHost::SaveState(*plug), PlugHost::SaveState(*atRest));
  EXPECT_EQ(plug->TotalLatency(), atRest->TotalLatency());
  EXPECT_EQ(plug->GetEngine().GetRunningFactor(), 1);
  EXPECT_EQ(plug->GetEngine().GetRunningMode(), 1);
  ExpectSameImpulse(*plug, *atRest);
  ExpectSameOutputOnceFlushed(*plug, *atRest);
}

// A session chunk restored while the audio plays (another filter mode,
// factor and bands, a mid/side band among them) ends with the instance's
// state equal to the chunk, byte for byte, and its output that of the
// instance the chunk was saved from.
TEST(BrimlowConcurrency, ARestoreMidPlayEndsEqualToTheRestoredChunk) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  std::unique_ptr<Brimlow> saved = StartedPlug();
  PlugHost::SetParam(*saved, kParamFilterMode, 2, false);  // "MinimumPhase High"
  PlugHost::SetParam(*saved, kParamOSMode, 1, false);
  for (int b = 0; b < 5; ++b) {
    PlugHost::SetParam(*saved, BandParamIndex(b, kBandActive), 1, false);
    PlugHost::SetParam(*saved, BandParamIndex(b, kBandGain), 4.0 - 2.0 * b, false);
    PlugHost::SetParam(*saved, BandParamIndex(b, kBandChMode), b % 4, false);
  }
  const std::vector<unsigned char> chunk = PlugHost::SaveState(*saved);

  std::unique_ptr<Brimlow> plug = StartedPlug();
  PlugHost::SetParam(*plug, kParamFilterMode, 4, false);
  PlugHost::SetParam(*plug, BandParamIndex(7, kBandActive), 1, false);
  PlayingThread audio(*plug);
  while (audio.Blocks() < 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // As the host binding restores a session chunk: the plug-in takes the
  // plug mutex itself.
  ChunkBuffer bytes;
  bytes.PutBytes(chunk.data(), static_cast<int>(chunk.size()));
  EXPECT_GT(plug->UnserializeStateAll(&bytes, 0), 0);
  ASSERT_TRUE(WaitUntilSettled(*plug));
  audio.Stop();
  EXPECT_GT(plug->HandOvers(), 0);

  EXPECT_EQ(PlugHost::SaveState(*plug), chunk);
  EXPECT_EQ(plug->TotalLatency(), saved->TotalLatency());
  ExpectSameImpulse(*plug, *saved);
  ExpectSameOutputOnceFlushed(*plug, *saved);
}

// The editor open in a window of the headless window server, its timer
// ticking on the main thread, which also makes the host's changes (FIR band
// edits, mode and factor switches, "HiRes Analyzer", restores) while the
// audio thread plays and the builder builds: for ThreadSanitizer, which
// reports any access the plug mutex and the builder's hand-over do not
// order. The editor's own reads (drawing, the analyser refresh, the EQ
// curve) stay on the main thread.
TEST(BrimlowConcurrency, TheOpenEditorTicksWhileTheBuilderWorks) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  platform::ResetRunLoop();
  std::unique_ptr<Brimlow> plug = StartedPlug();
  PlugHost::SetParam(*plug, kParamFilterMode, 1, false);
  for (int b = 0; b < 4; ++b) PlugHost::SetParam(*plug, BandParamIndex(b, kBandActive), 1, false);
  WindowRef window = nullptr;
  const Rect content{0, 0, Brimlow::kEditorHeight, Brimlow::kEditorWidth};
  CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &content, &window);
  ShowWindow(window);
  IGraphics* graphics = plug->GetGUI();
  graphics->OpenWindowCarbon(window, nullptr, 0, 0);
  const std::vector<unsigned char> state = PlugHost::SaveState(*plug);

  PlayingThread audio(*plug);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // A second of editor frames (a third where the sanitizers slow drawing
  // down); each step sleeps a little, as the main thread does between
  // events.
#ifdef BRIMLOW_SLOW_BUILD
  const int kSteps = static_cast<int>(Brimlow::kGuiFps) / 3;
#else
  const int kSteps = static_cast<int>(Brimlow::kGuiFps);
#endif
  for (int step = 0; step < kSteps; ++step) {
    platform::AdvanceRunLoop(1.0 / Brimlow::kGuiFps);
    PlugHost::SetParam(*plug, BandParamIndex(step % 4, kBandGain), unit(rng), true);
    if (step % 10 == 3) PlugHost::SetParam(*plug, BandParamIndex(step % 4, kBandType), unit(rng), true);
    if (step % 25 == 7) PlugHost::SetParam(*plug, kParamOSMode, (step / 25) % 2, false);
    if (step % 25 == 19) PlugHost::SetParam(*plug, kParamFilterMode, 1 + (step / 25) % 6, false);
    if (step % 30 == 11) PlugHost::SetParam(*plug, kParamHiResAnalyzer, (step / 30) % 2, false);
    if (step % 40 == 29) {
      ChunkBuffer bytes;
      bytes.PutBytes(state.data(), static_cast<int>(state.size()));
      EXPECT_GT(plug->UnserializeStateAll(&bytes, 0), 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(WaitUntilSettled(*plug));
  platform::AdvanceRunLoop(1.0 / Brimlow::kGuiFps);
  audio.Stop();
  graphics->CloseWindow();
  DisposeWindow(window);
  platform::ResetRunLoop();

  EXPECT_TRUE(audio.Finite());
  EXPECT_GT(audio.Blocks(), 0);
  EXPECT_GT(plug->HandOvers(), 0);
}

TEST(BrimlowConcurrency, AudioHostAndGuiThreadsShareThePlugIn) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  std::unique_ptr<Brimlow> plug(MakePlug());
  plug->SetSampleRate(48000.0);
  plug->SetBlockSize(256);
  plug->Reset();
  // Listening to an analyser-heavy set-up: every curve fed and shown.
  PlugHost::SetParam(*plug, kParamFilterMode, 1, false);  // "MinimumPhase Eco"
  for (int b = 0; b < 4; ++b) {
    PlugHost::SetParam(*plug, BandParamIndex(b, kBandActive), 1, false);
    PlugHost::SetParam(*plug, BandParamIndex(b, kBandGain), 6.0 - 4.0 * b, false);
  }

  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(1500);
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0}, changes{0}, refreshes{0};
  std::atomic<bool> finite{true};

  std::thread audio([&] {
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> in0(256), in1(256), out0(256), out1(256);
    while (!stop.load()) {
      for (int i = 0; i < 256; ++i) in0[i] = noise(rng), in1[i] = noise(rng);
      float* in[2] = {in0.data(), in1.data()};
      float* out[2] = {out0.data(), out1.data()};
      PlugHost::Render(*plug, in, out, 2, 256, blocks.load() % 50 == 49);
      for (int i = 0; i < 256; ++i) {
        if (!std::isfinite(out0[i]) || !std::isfinite(out1[i])) finite.store(false);
      }
      blocks.fetch_add(1);
    }
  });

  // Host calls and the editor's timer share the main thread, as in the
  // host: both touch the editor's controls, which take no lock.
  std::thread mainThread([&] {
    std::mt19937 rng(2);
    // The display parameters and the band fields that reset no state come
    // most often, as in a real session; the modes now and then.
    const int often[] = {BandParamIndex(0, kBandGain), BandParamIndex(1, kBandFreq), BandParamIndex(2, kBandQ),
                         kParamOutputGain, kParamAnalyzerMode, kParamHold, kParamAnalyzerSpeed,
                         kParamHiResAnalyzer, kParamMainMeterMode, kParamMainMeterChannelMode,
                         kParamDAVILiteMode, kParamPhase, kParamAB, kParamGUIScale, kParamPostFilterSpectrum};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    while (!stop.load()) {
      for (int n = 0; n < 4; ++n) {
        const int pick = static_cast<int>(rng() % 40);
        int idx = often[pick % (sizeof often / sizeof often[0])];
        if (pick == 39) idx = kParamOSMode;
        if (pick == 38) idx = static_cast<int>(rng() % kNumParams);
        PlugHost::SetParam(*plug, idx, unit(rng), true);
        changes.fetch_add(1);
        if (rng() % 8 == 0) {
          const std::vector<unsigned char> state = PlugHost::SaveState(*plug);
          EXPECT_GT(PlugHost::RestoreState(*plug, state), 0);
        }
      }
      plug->UpdateAnalyzers();
      plug->OnGUIIdle();
      const Meters::Reading r = plug->GetMeters().OutputReading();
      if (!std::isfinite(r.current) || !std::isfinite(r.maximumOut)) finite.store(false);
      refreshes.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });

  while (Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  stop.store(true);
  audio.join();
  mainThread.join();

  EXPECT_TRUE(finite.load());
  // Each thread got to run, whatever the machine's load.
  EXPECT_GT(blocks.load(), 0);
  EXPECT_GT(changes.load(), 0);
  EXPECT_GT(refreshes.load(), 0);
  for (const SpectrumAnalyzer* a : {plug->PreAnalyzer(), plug->PostAnalyzer()}) {
    for (int i = 0; i < a->PointCount(); ++i) ASSERT_TRUE(std::isfinite(a->AverageCurve()[i])) << i;
  }
}

}  // namespace
