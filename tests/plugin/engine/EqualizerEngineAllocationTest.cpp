// The audio path must not allocate or lock. This executable is linked with
// the C allocator, operator new and the mutex lock wrapped (-Wl,--wrap), so
// every allocation and lock our libraries make while the counter is armed
// is seen.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "plugin/engine/EqualizerEngine.h"
#include "plugin/engine/bands/BandTypes.h"
#include "tests/plugin/engine/EngineTestSupport.h"

namespace {
bool gArmed = false;
long gAllocations = 0;
long gFrees = 0;
long gLocks = 0;

void Count() {
  if (gArmed) ++gAllocations;
}
}  // namespace

extern "C" {
void* __real_malloc(size_t n);
void* __real_calloc(size_t count, size_t n);
void* __real_realloc(void* p, size_t n);
void* __wrap_malloc(size_t n) {
  Count();
  return __real_malloc(n);
}
void* __wrap_calloc(size_t count, size_t n) {
  Count();
  return __real_calloc(count, n);
}
void* __wrap_realloc(void* p, size_t n) {
  Count();
  return __real_realloc(p, n);
}
// operator new and operator new[] (size_t), by their linker names.
void* __real__Znwm(size_t n);
void* __real__Znam(size_t n);
void* __wrap__Znwm(size_t n) {
  Count();
  return __real__Znwm(n);
}
void* __wrap__Znam(size_t n) {
  Count();
  return __real__Znam(n);
}
void __real_free(void* p);
void __real__ZdlPv(void* p);
void __real__ZdlPvm(void* p, size_t n);
void __real__ZdaPv(void* p);
void __wrap_free(void* p) {
  if (gArmed && p) ++gFrees;
  __real_free(p);
}
void __wrap__ZdlPv(void* p) {
  if (gArmed && p) ++gFrees;
  __real__ZdlPv(p);
}
void __wrap__ZdlPvm(void* p, size_t n) {
  if (gArmed && p) ++gFrees;
  __real__ZdlPvm(p, n);
}
void __wrap__ZdaPv(void* p) {
  if (gArmed && p) ++gFrees;
  __real__ZdaPv(p);
}
int __real_pthread_mutex_lock(pthread_mutex_t* mutex);
int __wrap_pthread_mutex_lock(pthread_mutex_t* mutex) {
  if (gArmed) ++gLocks;
  return __real_pthread_mutex_lock(mutex);
}
}

namespace {

// An engine set up for 1024-frame blocks on `channels` channels with
// `bands` bells in the given mode and factor, and a block of noise to play.
struct PlayingEngine {
  PlayingEngine(int bands, int channels, int mode, int factor) : engine(&m) {
    for (int b = 0; b < bands; ++b) EngineTestSupport::SetPeak(m, b, 60.0 + 1500.0 * b, 3.0, 1.0, b % 5);
    engine.SetHost(&host);
    engine.Setup(48000.0, 1024, channels, channels);
    EngineTestSupport::ApplyModes(engine, m, mode, factor);
  }
  PlayingEngine(const PlayingEngine&) = delete;
  PlayingEngine& operator=(const PlayingEngine&) = delete;
  ParamMirrors m;
  EngineTestSupport::FakeHost host;
  EqualizerEngine engine;
  std::vector<double> left = EngineTestSupport::Noise(1024, 1), right = EngineTestSupport::Noise(1024, 2);
  std::vector<double> outL = std::vector<double>(1024), outR = std::vector<double>(1024);
  double* in[2] = {left.data(), right.data()};
  double* out[2] = {outL.data(), outR.data()};
};

struct RealtimeCase {
  int filterMode, osFactor, channels;
};

class EngineAllocation : public ::testing::TestWithParam<RealtimeCase> {};

// Blocks of changing sizes up to the announced one, long enough to run
// past the latency twice, then listening and "AB" off, then a band edit
// that swaps the impulse: none of it may allocate.
TEST_P(EngineAllocation, ProcessingNeverAllocates) {
  const RealtimeCase c = GetParam();
  PlayingEngine playing(kNumBands, c.channels, c.filterMode, c.osFactor);
  ParamMirrors& m = playing.m;
  EqualizerEngine& engine = playing.engine;
  std::vector<double>& left = playing.left;
  std::vector<double>& right = playing.right;
  double** in = playing.in;
  double** out = playing.out;
  const int sizes[] = {1024, 17, 1, 512, 999, 64, 1024, 300};
  // Non-finite samples put back into the input before each block (the
  // engine clears them in place), when `poisoned` is set.
  auto run = [&](int frames, bool poisoned = false) {
    gArmed = true;
    for (int k = 0, done = 0; done < frames; ++k) {
      if (poisoned) {
        left[k % 17] = std::numeric_limits<double>::quiet_NaN();
        right[k % 5] = -std::numeric_limits<double>::infinity();
      }
      engine.ProcessBlock(in, out, sizes[k % 8]);
      done += sizes[k % 8];
    }
    gArmed = false;
  };

  gAllocations = 0;
  gFrees = 0;
  gLocks = 0;
  run(2 * engine.GetTotalLatency() + 20000);
  EXPECT_EQ(gAllocations, 0) << "while filtering";
  run(20000, true);
  EXPECT_EQ(gAllocations, 0) << "with non-finite input";
  EXPECT_EQ(gLocks, 0);
  engine.StartListen(1000.0, 0.0);
  m.abEnabled = 0;
  run(20000);
  EXPECT_EQ(gAllocations, 0) << "while listening with AB off";
  engine.StopListen();
  m.abEnabled = 1;
  m.bandChMode[0] = 1;  // left/right bands now differ
  EngineTestSupport::ApplyBandEdit(engine, m);
  run(engine.GetTotalLatency() + 20000);
  EXPECT_EQ(gAllocations, 0) << "after a band edit";
  EXPECT_EQ(gFrees, 0) << "after a band edit";
  // A steep band moved far, down and up: in "Zero Latency" it is brought up
  // to the present on the recorded input, over several blocks for the low one.
  m.bandType[0] = kTypeDHighCut;
  m.bandSlope[0] = 15;
  EngineTestSupport::ApplyBandEdit(engine, m);
  for (const double frequencyHz : {40.0, 12000.0, 40.0}) {
    m.bandFreq[0] = frequencyHz;
    EngineTestSupport::ApplyBandEdit(engine, m);
    run(engine.GetTotalLatency() + 20000);
  }
  EXPECT_EQ(gAllocations, 0) << "while a band moved far is brought up to the present";
  EXPECT_EQ(gFrees, 0) << "while a band moved far is brought up to the present";
  // What follows the bands changed with a band edit, and again a block
  // later while it is on its way: the turns wait for the bands' fade.
  m.outputGainDb = -6.0;
  m.phase = 1;
  m.abEnabled = 0;
  m.daviLiteMode = 1;
  engine.StartListen(500.0, 3.0);
  m.bandGain[1] = 9.0;
  EngineTestSupport::ApplyBandEdit(engine, m);
  run(64);
  engine.StopListen();
  m.abEnabled = 1;
  m.outputGainDb = 3.0;
  m.daviLiteMode = 2;
  run(engine.GetTotalLatency() + 20000);
  EXPECT_EQ(gAllocations, 0) << "while the output stages turn with a band edit";
  EXPECT_EQ(gFrees, 0) << "while the output stages turn with a band edit";
  EXPECT_EQ(gLocks, 0) << "locks taken by the audio path";
}

// A switch of path while playing: the new path runs beside the old one
// for the crossfade, the render call makes it at the block edge after the
// fade, and it runs in the old one's place; the audio thread allocates
// nothing and frees nothing throughout (what the switch replaced is left
// in the retired list).
TEST(EngineAllocationSwitch, ACrossfadeAndTheSwapAtItsEndNeitherAllocateNorFree) {
  struct Switch {
    int fromMode, fromFactor, toMode, toFactor, channels;
  };
  // The last two: into FIR engines of another length at one factor.
  for (const Switch& s : {Switch{0, 1, 0, 2, 2}, Switch{0, 2, 2, 2, 2}, Switch{5, 2, 0, 1, 2}, Switch{1, 1, 4, 4, 1},
                          Switch{2, 1, 6, 1, 2}, Switch{6, 2, 1, 2, 1}}) {
    SCOPED_TRACE(testing::Message() << s.fromMode << "x" << s.fromFactor << " to " << s.toMode << "x" << s.toFactor);
    PlayingEngine playing(4, s.channels, s.fromMode, s.fromFactor);
    ParamMirrors& m = playing.m;
    EqualizerEngine& engine = playing.engine;
    // Built as the plug-in builds before the first block, so the engine
    // knows what it runs and the builder what to switch from.
    engine.RebuildInPlace(true);
    double** in = playing.in;
    double** out = playing.out;
    for (int k = 0; k < 20; ++k) engine.ProcessBlock(in, out, 1024);
    EngineTestSupport::BeginPrimedSwitch(engine, m, s.toMode, s.toFactor);
    ASSERT_TRUE(engine.IsSwitchFading());
    gAllocations = gFrees = gLocks = 0;
    const int sizes[] = {17, 1, 64, 999, 1024, 300};
    gArmed = true;
    for (int k = 0; engine.IsSwitchFading() && k < 1000; ++k) engine.ProcessBlock(in, out, sizes[k % 6]);
    for (int k = 0; k < 30; ++k) engine.ProcessBlock(in, out, sizes[k % 6]);
    gArmed = false;
    EXPECT_FALSE(engine.IsSwitchFading());
    EXPECT_EQ(engine.GetRunningFactor(), s.toFactor);
    EXPECT_EQ(gAllocations, 0);
    EXPECT_EQ(gFrees, 0);
    EXPECT_EQ(gLocks, 0);
    EXPECT_NE(engine.TakeRetiredHandOvers(), nullptr);
  }
}

std::vector<RealtimeCase> Cases() {
  std::vector<RealtimeCase> cases;
  for (int factor : {1, 2, 4}) {
    for (int mode = 0; mode < 7; ++mode) cases.push_back({mode, factor, 2});
  }
  for (int mode : {0, 3, 6}) cases.push_back({mode, 4, 1});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Modes, EngineAllocation, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RealtimeCase>& info) {
                           return "Mode" + std::to_string(info.param.filterMode) + "x" +
                                  std::to_string(info.param.osFactor) + "ch" + std::to_string(info.param.channels);
                         });

}  // namespace
