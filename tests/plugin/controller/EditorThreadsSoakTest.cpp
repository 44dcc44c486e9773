// The open editor beside changes from every thread a host may use: the
// editor is opened, ticked at its frame rate and closed again and again in
// a window of the headless window server while parameters (the analyser's
// among them), states, presets and resets come from other threads. Meant
// for ThreadSanitizer, which reports any access that the plug mutex and the
// hand-overs do not order; the outputs are checked to be finite and
// every restore to succeed.
//
// Three layouts: the editor on the host's thread while an offline render
// automates between its blocks from a thread of its own; the editor, the
// automation, the restores and the resets each on a thread of their own
// beside the audio thread; and the same with every one of those threads
// ending after a while and a new one taking its place, the editor's after
// each close (the system gives an ended thread's id to threads made later,
// which must not pass for the editor's). Each runs
// BRIMLOW_EDITOR_SOAK_SECONDS (default a few seconds);
// scripts/editor-soak.sh runs them for minutes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "platform/corefoundation/RunLoop.h"
#include "plugin/controller/Brimlow.h"
#include "plugin/engine/ParamIndex.h"
#include "tests/plugin/controller/NoiseBlocks.h"
#include "tests/plugin/controller/OpenEditor.h"
#include "tests/plugin/controller/PlugHost.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBlock = 256;

double SoakSeconds() {
  const char* text = std::getenv("BRIMLOW_EDITOR_SOAK_SECONDS");
  const double seconds = text ? std::atof(text) : 0.0;
  return seconds > 0.0 ? seconds : 3.0;
}

// What a host automates most: every analyser and display setting, the
// bands, and now and then a mode, a factor or the GUI scale.
int PickParam(std::mt19937& rng) {
  static const int kAnalyzer[] = {kParamHiResAnalyzer, kParamAnalyzerMode, kParamAnalyzerSpeed, kParamHold,
                                  kParamPreFilterSpectrum, kParamPostFilterSpectrum, kParamSmoothSpectrumCurve,
                                  kParamShowMax, kParamFrequencyTracking, kParamSpectrogramMode,
                                  kParamPredictivePostSpectrum, kParamDeltaSpectrum, kParamShowReference,
                                  kParamRefAGV, kParamAnalyzerShowGrid, kParamSpectrumSlope};
  static const int kDisplay[] = {kParamFScale, kParamFOffset, kParamGScale, kParamDBOffset, kParamLargeScope,
                                 kParamEQScale, kParamShowCurveAll, kParamShowCurveMid, kParamShowAddEQCurves,
                                 kParamShowMusicalNote, kParamEQCheatSheet, kParamShowOnlySelectedCurve,
                                 kParamMainMeterMode, kParamMainMeterChannelMode, kParamOutputGain, kParamAB,
                                 kParamDAVILiteMode, kParamPhase, kParamToggleTooltips, kParamLinkEQ};
  const unsigned pick = rng() % 100;
  if (pick < 40) return kAnalyzer[rng() % (sizeof kAnalyzer / sizeof kAnalyzer[0])];
  if (pick < 60) return kDisplay[rng() % (sizeof kDisplay / sizeof kDisplay[0])];
  if (pick < 96) return BandParamIndex(static_cast<int>(rng() % 6), static_cast<int>(rng() % kNumBandFields));
  if (pick < 98) return pick % 2 ? kParamFilterMode : kParamOSMode;
  return kParamGUIScale;
}

void Automate(Brimlow& plug, std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  PlugHost::SetParam(plug, PickParam(rng), unit(rng), true);
}

// A host's reset for a new rate or block size, under the plug mutex as
// the binding's calls are ordered with the audio.
void ResetFor(Brimlow& plug, int turn) {
  WDL_MutexLock lock(plug.GetMutex());
  plug.SetSampleRate(turn % 2 ? 44100.0 : 48000.0);
  plug.SetBlockSize(turn % 3 ? kBlock : kBlock / 2);
  plug.Reset();
}

// A factory preset, or the state saved at the start (whose reference
// section is committed too).
void Restore(Brimlow& plug, const std::vector<unsigned char>& state, int turn) {
  if (turn % 3 == 0) {
    plug.RestorePreset(1 + turn % plug.NFactoryPresets());
  } else {
    EXPECT_GT(PlugHost::RestoreState(plug, state), 0);
  }
}

std::vector<unsigned char> SomeState(Brimlow& plug) {
  for (int b = 0; b < 4; ++b) {
    PlugHost::SetParam(plug, BandParamIndex(b, kBandActive), 1, false);
    PlugHost::SetParam(plug, BandParamIndex(b, kBandGain), 6.0 - 4.0 * b, false);
  }
  PlugHost::SetParam(plug, kParamHiResAnalyzer, 1, false);
  return PlugHost::SaveState(plug);
}

std::unique_ptr<Brimlow> StartedPlug() { return PlugHost::Started(48000.0, kBlock); }

// What each thread got done, printed at the end so that a long soak shows
// how much it covered; each must be more than none.
struct Counts {
  std::atomic<int> opens{0}, frames{0}, blocks{0}, changes{0}, restores{0}, resets{0};

  void Report() const {
    std::printf("editor soak: %d opens, %d frames, %d blocks, %d changes, %d restores, %d resets\n", opens.load(),
                frames.load(), blocks.load(), changes.load(), restores.load(), resets.load());
    for (const std::atomic<int>* count : {&opens, &frames, &blocks, &changes, &restores, &resets}) {
      EXPECT_GT(count->load(), 0);
    }
  }
};

// The editor open for fewest to most frames (a few dozen unless asked) on
// the calling thread, then closed. The host's thread, where the editor
// lives beside the host calls, automates every fourth frame too.
void ShowEditorOnce(Brimlow& plug, const std::atomic<bool>& stop, Counts& counts, std::mt19937& rng,
                    bool hostCalls, int fewest = 5, int most = 44) {
  OpenEditor editor(plug);
  counts.opens.fetch_add(1);
  const int open = fewest + static_cast<int>(rng() % static_cast<unsigned>(most - fewest + 1));
  for (int f = 0; f < open && !stop.load(); ++f) {
    OpenEditor::Tick();
    counts.frames.fetch_add(1);
    if (hostCalls && f % 4 == 0) {
      Automate(plug, rng);
      counts.changes.fetch_add(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The editor's thread: open, closed for a few milliseconds, and again,
// until stopped.
void RunEditor(Brimlow& plug, const std::atomic<bool>& stop, Counts& counts, unsigned seed, bool hostCalls) {
  std::mt19937 rng(seed);
  platform::ResetRunLoop();
  while (!stop.load()) {
    ShowEditorOnce(plug, stop, counts, rng, hostCalls);
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + rng() % 3));
  }
  platform::ResetRunLoop();
}

// Runs work, a turn at a time, each few turns on a new thread (the last one
// ended first), until stopped.
void OnThreadsThatComeAndGo(const std::atomic<bool>& stop, int turnsPerThread,
                            const std::function<void(int turn)>& work) {
  for (int turn = 0; !stop.load();) {
    std::thread([&] {
      for (int i = 0; i < turnsPerThread && !stop.load(); ++i) work(turn++);
    }).join();
  }
}

// Half a block, within either block size a reset gives; false when the
// output was not finite.
bool PlayBlock(Brimlow& plug, NoiseBlocks& noise) {
  static thread_local std::vector<float> out0(kBlock), out1(kBlock);
  float* out[2] = {out0.data(), out1.data()};
  noise.Next();
  PlugHost::Render(plug, noise.in, out, 2, kBlock / 2, false);
  for (int i = 0; i < kBlock / 2; ++i) {
    if (!std::isfinite(out0[i]) || !std::isfinite(out1[i])) return false;
  }
  return true;
}

void WaitFor(double seconds) {
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(seconds));
  while (Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// One instance with a state to restore; Soak runs the threads for the
// soak's time, stops and joins them, and checks what they did.
class EditorThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mHome.Ok());
    mPlug = StartedPlug();
    mState = SomeState(*mPlug);
  }
  // A block of noise through the plug-in, counted and checked.
  void Play(NoiseBlocks& noise) {
    if (!PlayBlock(*mPlug, noise)) mFinite.store(false);
    mCounts.blocks.fetch_add(1);
  }
  // The audio thread of a host that plays in real time, more or less.
  void PlayUntilStopped() {
    NoiseBlocks noise(2, kBlock);
    while (!mStop.load()) {
      Play(noise);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  void Soak(std::vector<std::thread> threads) {
    WaitFor(SoakSeconds());
    mStop.store(true);
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(mFinite.load());
    mCounts.Report();
  }

  ScopedDataHome mHome;
  std::unique_ptr<Brimlow> mPlug;
  std::vector<unsigned char> mState;
  std::atomic<bool> mStop{false}, mFinite{true};
  Counts mCounts;
};

TEST_F(EditorThreads, EditorOnTheHostThreadBesideAnOfflineRenderThatAutomates) {
  Brimlow& plug = *mPlug;
  std::vector<std::thread> threads;
  // The offline render: a block, a change, now and then a restore or a
  // reset of its own. It pauses a little after each block (as a render
  // reading its input from disk would), so that the editor's thread, which
  // takes the plug mutex for each column of an EQ curve it samples, gets
  // frames drawn beside it rather than waiting out the whole soak.
  plug.SetRenderingOffline(true);
  threads.emplace_back([&] {
    std::mt19937 rng(7);
    NoiseBlocks noise(1, kBlock);
    for (int turn = 0; !mStop.load(); ++turn) {
      Play(noise);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      Automate(plug, rng);
      mCounts.changes.fetch_add(1);
      // Each comes early too: a short run under a sanitizer plays only a few
      // hundred blocks.
      if (turn % 200 == 20) {
        Restore(plug, mState, turn / 200);
        mCounts.restores.fetch_add(1);
      }
      if (turn % 500 == 60) {
        ResetFor(plug, turn / 500);
        mCounts.resets.fetch_add(1);
      }
    }
  });
  threads.emplace_back([&] { RunEditor(plug, mStop, mCounts, 9, true); });
  Soak(std::move(threads));
}

TEST_F(EditorThreads, EditorAutomationRestoresAndResetsEachOnAThreadOfTheirOwn) {
  Brimlow& plug = *mPlug;
  std::vector<std::thread> threads;
  threads.emplace_back([&] { PlayUntilStopped(); });
  threads.emplace_back([&] { RunEditor(plug, mStop, mCounts, 3, false); });
  threads.emplace_back([&] {
    std::mt19937 rng(4);
    while (!mStop.load()) {
      Automate(plug, rng);
      mCounts.changes.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  threads.emplace_back([&] {
    for (int turn = 0; !mStop.load(); ++turn) {
      Restore(plug, mState, turn);
      mCounts.restores.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  threads.emplace_back([&] {
    for (int turn = 0; !mStop.load(); ++turn) {
      ResetFor(plug, turn);
      mCounts.resets.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  Soak(std::move(threads));
}

TEST_F(EditorThreads, EditorAutomationRestoresAndResetsOnThreadsThatComeAndGo) {
  Brimlow& plug = *mPlug;
  std::vector<std::thread> threads;
  threads.emplace_back([&] { PlayUntilStopped(); });
  // Each time the editor opens, for a few frames, on a thread of its own
  // that ends with the close: many ends, however slow the frames.
  threads.emplace_back([&] {
    std::mt19937 rng(5);
    OnThreadsThatComeAndGo(mStop, 1, [&](int) {
      platform::ResetRunLoop();
      ShowEditorOnce(plug, mStop, mCounts, rng, false, 1, 4);
      platform::ResetRunLoop();
    });
  });
  threads.emplace_back([&] {
    std::mt19937 rng(6);
    OnThreadsThatComeAndGo(mStop, 40, [&](int) {
      Automate(plug, rng);
      mCounts.changes.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    });
  });
  threads.emplace_back([&] {
    OnThreadsThatComeAndGo(mStop, 2, [&](int turn) {
      Restore(plug, mState, turn);
      mCounts.restores.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
  });
  threads.emplace_back([&] {
    OnThreadsThatComeAndGo(mStop, 2, [&](int turn) {
      ResetFor(plug, turn);
      mCounts.resets.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
  });
  Soak(std::move(threads));
}

}  // namespace
