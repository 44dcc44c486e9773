// The builder thread against the engine: what it hands over plays, bit for
// bit, what building in place would have played from the same block, and
// it stops cleanly whatever it is doing.
#include "plugin/engine/builder/EngineBuilder.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/containers/WDL_Mutex.h"
#include "plugin/engine/EqualizerEngine.h"
#include "tests/plugin/engine/EngineTestSupport.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 64;

class CountingListener : public EngineBuilder::Listener {
 public:
  void OnHandedOver(bool latencyMoved) override {
    ++handOvers;
    if (latencyMoved) ++latencyMoves;
  }
  int handOvers = 0;
  int latencyMoves = 0;
};

// Twelve bands on every channel mode, so both FIR engines work.
void SetBands(ParamMirrors& m) {
  for (int b = 0; b < kNumBands; ++b) {
    EngineTestSupport::SetPeak(m, b, 50.0 * std::pow(300.0, b / 11.0), b % 2 ? 4.0 : -3.0, 1.2, b % 5);
  }
}

// An engine as the plug-in sets one up before playing, in place.
void Start(EqualizerEngine& engine, EngineTestSupport::FakeHost& host, ParamMirrors& m, int mode, int factor) {
  SetBands(m);
  engine.SetHost(&host);
  m.filterMode = mode;
  m.osFactor = factor;
  engine.Setup(kRate, kBlock, 2, 2);
  engine.RebuildInPlace(true);
}

// An engine with its builder, and a twin at the same settings fed the same
// input that builds in place instead. The builder goes first.
struct EngineAndTwin {
  EngineAndTwin(int mode, int factor) {
    Start(engine, host, m, mode, factor);
    Start(twin, twinHost, twinMirrors, mode, factor);
    builder = std::make_unique<EngineBuilder>(engine, m, mutex, listener);
  }
  ParamMirrors m, twinMirrors;
  EqualizerEngine engine{&m}, twin{&twinMirrors};
  EngineTestSupport::FakeHost host, twinHost;
  WDL_Mutex mutex;
  CountingListener listener;
  std::unique_ptr<EngineBuilder> builder;
};

// Block b of the two input signals, copied (the engine clears non-finite
// samples in place), and where its output goes in `out`.
struct BlockIO {
  BlockIO(const std::vector<double>& left, const std::vector<double>& right, std::vector<double> (&out)[2], int b)
      : l(left.begin() + b * kBlock, left.begin() + (b + 1) * kBlock),
        r(right.begin() + b * kBlock, right.begin() + (b + 1) * kBlock),
        in{l.data(), r.data()},
        o{out[0].data() + b * kBlock, out[1].data() + b * kBlock} {}
  BlockIO(const BlockIO&) = delete;
  BlockIO& operator=(const BlockIO&) = delete;
  std::vector<double> l, r;
  double* in[2];
  double* o[2];
};

// What the parameter code does under the mutex when a change comes in:
// the mirrors, the per-sample and display designs.
void ApplyAtChange(EqualizerEngine& engine, ParamMirrors& m, const std::function<void(ParamMirrors&)>& change,
                   bool fresh) {
  change(m);
  engine.DesignProcessBands(-1);
  if (fresh) engine.ResetProcessBands();
  engine.DesignDisplayBands(-1);
  engine.ApplyFilterMode();
}

struct ChangeCase {
  const char* name;
  int mode, factor;
  bool fresh;
  std::function<void(ParamMirrors&)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class HandOverCase : public ::testing::TestWithParam<ChangeCase> {};

// The audio thread plays noise and makes the change at one block (the
// thread the change comes from does not matter to the builder); the builder
// hands it over some blocks later. A twin engine fed the same input makes
// the same change at the same block and builds in place at the block the
// hand-over came: both give the same samples throughout. A switch of path
// (to a FIR mode from "Zero Latency", another factor) is the exception:
// the output crossfades from the old path to the new one before it is
// made, which a build in place cannot, so there the two are the same up to
// the change and, to rounding, once both have settled.
TEST_P(HandOverCase, PlaysWhatABuildInPlaceAtTheSameBlockPlays) {
  const ChangeCase c = GetParam();
  EngineAndTwin t(c.mode, c.factor);

  // The audio thread plays on until the builder has handed the change over,
  // however long a loaded machine takes for it, and then for a thousand
  // blocks to compare.
  constexpr int kChangeAt = 400, kCompared = 1000, kMostBlocks = 12000;
  const std::vector<double> left = EngineTestSupport::Noise(kMostBlocks * kBlock, 5);
  const std::vector<double> right = EngineTestSupport::Noise(kMostBlocks * kBlock, 6);
  std::vector<double> out[2], twinOut[2];
  for (auto* o : {&out[0], &out[1], &twinOut[0], &twinOut[1]}) o->resize(left.size());
  int handedAt = -1, played = 0;
  std::thread audio([&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int b = 0; b < kMostBlocks && (handedAt < 0 || b < handedAt + kCompared); ++b) {
      BlockIO io(left, right, out, b);
      WDL_MutexLock lock(&t.mutex);
      if (b == kChangeAt) {
        ApplyAtChange(t.engine, t.m, c.change, c.fresh);
        t.builder->Request(c.fresh);
      }
      t.engine.ProcessBlock(io.in, io.o, kBlock);
      played = b + 1;
      if (handedAt < 0 && t.builder->RunningGeneration() != 0) handedAt = b;
      if (b < kChangeAt || handedAt >= 0) continue;
      if (std::chrono::steady_clock::now() > end) return;
      // Slow enough that the hand-over comes while it plays.
      t.mutex.Leave();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      t.mutex.Enter();
    }
  });
  audio.join();
  ASSERT_GE(handedAt, 0) << "not handed over in 60 s";
  ASSERT_GE(played, handedAt + kCompared) << "handed over too late to compare";
  EXPECT_EQ(t.builder->HandOvers(), 1);

  for (int b = 0; b < played; ++b) {
    BlockIO io(left, right, twinOut, b);
    if (b == kChangeAt) ApplyAtChange(t.twin, t.twinMirrors, c.change, c.fresh);
    // The block's hand-over came before it ran: the build in place too.
    if (b == handedAt) t.twin.RebuildInPlace(c.fresh);
    t.twin.ProcessBlock(io.in, io.o, kBlock);
  }
  EXPECT_EQ(t.engine.GetTotalLatency(), t.twin.GetTotalLatency());
  // A new path, or FIR engines of another length, run on the input they
  // missed, where the twin's start from silence.
  const bool pathSwitch = c.mode == 0 || c.name == std::string("OversamplingInFirMode") ||
                          c.name == std::string("ModeHighToLinearEco");
  // Settled: the twin's path, new from the block the hand-over came, has
  // heard nothing but the input both were fed (a few thousand frames would
  // do), however late a loaded machine let the hand-over come.
  const size_t settled = static_cast<size_t>(std::max(played - kCompared, handedAt + 500)) * kBlock;
  for (int ch = 0; ch < 2; ++ch) {
    for (size_t i = 0; i < static_cast<size_t>(played) * kBlock; ++i) {
      if (!pathSwitch) {
        ASSERT_EQ(out[ch][i], twinOut[ch][i]) << "channel " << ch << " sample " << i << ", handed over at block "
                                              << handedAt;
      } else if (i < static_cast<size_t>(kChangeAt) * kBlock) {
        ASSERT_EQ(out[ch][i], twinOut[ch][i]) << "channel " << ch << " sample " << i;
      } else if (i >= settled) {
        ASSERT_NEAR(out[ch][i], twinOut[ch][i], 1e-9) << "channel " << ch << " sample " << i << ", handed over at block "
                                                      << handedAt;
      }
    }
  }
}

const ChangeCase kChangeCases[] = {
    {"GainLinearPhaseHigh", 5, 1, false, [](ParamMirrors& m) { m.bandGain[3] = 9.0; }},
    {"BandToMidSideMinimumPhaseEco2x", 1, 2, false, [](ParamMirrors& m) { m.bandChMode[0] = 3; }},
    {"BandOffLinearPhaseMax", 6, 1, false, [](ParamMirrors& m) { m.bandActive[7] = 0; }},
    {"ModeHighToLinearEco", 2, 1, true, [](ParamMirrors& m) { m.filterMode = 4; }},
    {"ZeroLatencyToMinimumPhaseHigh", 0, 1, true, [](ParamMirrors& m) { m.filterMode = 2; }},
    {"OversamplingInFirMode", 1, 1, true, [](ParamMirrors& m) { m.osFactor = 2; }},
    {"OversamplingInZeroLatency", 0, 4, true, [](ParamMirrors& m) { m.osFactor = 2; }},
};

INSTANTIATE_TEST_SUITE_P(Changes, HandOverCase, ::testing::ValuesIn(kChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// A host that stops calling in the middle of a switch's fade (a transport
// stopped, or an offline render whose thread is busy between two blocks)
// finds the fade where it left it, however long it stayed away: nothing is
// cut while no block comes, and the blocks that follow finish the fade and
// make the switch.
TEST(EngineBuilder, ASwitchWhoseAudioStopsInTheFadeGoesOnWhenItComesBack) {
  ParamMirrors m;
  EqualizerEngine engine(&m);
  EngineTestSupport::FakeHost host;
  Start(engine, host, m, 0, 1);
  WDL_Mutex mutex;
  CountingListener listener;
  EngineBuilder builder(engine, m, mutex, listener);
  const std::vector<double> left = EngineTestSupport::Noise(kBlock, 1), right = EngineTestSupport::Noise(kBlock, 2);
  std::vector<double> l(kBlock), r(kBlock), o0(kBlock), o1(kBlock);
  const auto play = [&] {
    l = left;
    r = right;
    double* in[2] = {l.data(), r.data()};
    double* out[2] = {o0.data(), o1.data()};
    WDL_MutexLock lock(&mutex);
    engine.ProcessBlock(in, out, kBlock);
    return engine.IsSwitchFading();
  };
  for (int b = 0; b < 200; ++b) play();
  {
    WDL_MutexLock lock(&mutex);
    m.osFactor = 2;
    builder.Request(true);
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!play() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::microseconds(200));
  // Two blocks into the 10 ms fade, the host stays away for longer than
  // a builder that looked for stopped hosts ever waited.
  ASSERT_TRUE(play());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  {
    WDL_MutexLock lock(&mutex);
    EXPECT_TRUE(engine.IsSwitchFading());
    EXPECT_EQ(engine.GetRunningFactor(), 1);
  }
  EXPECT_TRUE(builder.Pending());
  EXPECT_EQ(listener.handOvers, 0);
  int blocks = 0;
  while (play()) ++blocks;
  EXPECT_GT(blocks, 0) << "the fade went on where it stopped";
  EXPECT_FALSE(builder.Pending());
  WDL_MutexLock lock(&mutex);
  EXPECT_EQ(engine.GetRunningFactor(), 2);
  EXPECT_EQ(listener.handOvers, 1);
  EXPECT_EQ(listener.latencyMoves, 1);
}

// Under automation a build reloads the pair the last hand-over replaced,
// which ran on the same input until its fade ended and keeps the input
// spectra that input still matches. Edits one after another, each made
// once the last is handed over, play bit for bit what a twin plays that
// makes the same edits at the same blocks and builds in place at the
// blocks the hand-overs came, in both FIR kinds and at a factor. Some bands
// act on mid or side, so the mid/side engine is a convolution rebuilt from
// the new left/right output; where the edits alternate with the mid band's,
// half of them leave that output as it was and change only its response.
TEST(EngineBuilder, EditsInARowPlayWhatBuildsInPlaceAtTheSameBlocksPlay) {
  struct Case {
    int mode, factor;
    bool midBand;
  };
  constexpr int kMidBand = 3;  // SetBands puts it on the mid channel
  for (const Case c : {Case{5, 1, false}, Case{2, 2, false}, Case{5, 1, true}, Case{2, 1, true}}) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " x" << c.factor << (c.midBand ? " mid band" : ""));
    EngineAndTwin t(c.mode, c.factor);

    // Played on until the last edit is handed over, however long a loaded
    // machine takes for each, and then for 500 blocks to compare.
    constexpr int kFirstEdit = 400, kEdits = 4, kAfterHandOver = 30, kCompared = 500, kMostBlocks = 12000;
    const auto edit = [&c](int n) {
      const int band = c.midBand && n % 2 == 1 ? kMidBand : n % kNumBands;
      return [band](ParamMirrors& mirrors) { mirrors.bandGain[band] += 2.0; };
    };
    const std::vector<double> left = EngineTestSupport::Noise(kMostBlocks * kBlock, 7);
    const std::vector<double> right = EngineTestSupport::Noise(kMostBlocks * kBlock, 8);
    std::vector<double> out[2], twinOut[2];
    for (auto* o : {&out[0], &out[1], &twinOut[0], &twinOut[1]}) o->resize(left.size());
    std::vector<int> editAt, handedAt;
    int played = 0;
    std::thread audio([&] {
      uint64_t running = 0;
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      const auto done = [&](int b) {
        return static_cast<int>(handedAt.size()) == kEdits && b >= handedAt.back() + kCompared;
      };
      for (int b = 0; b < kMostBlocks && !done(b); ++b) {
        BlockIO io(left, right, out, b);
        WDL_MutexLock lock(&t.mutex);
        const int made = static_cast<int>(editAt.size());
        if (made < kEdits && handedAt.size() == editAt.size() &&
            (made == 0 ? b == kFirstEdit : b == handedAt.back() + kAfterHandOver)) {
          ApplyAtChange(t.engine, t.m, edit(made), false);
          t.builder->Request(false);
          editAt.push_back(b);
        }
        t.engine.ProcessBlock(io.in, io.o, kBlock);
        played = b + 1;
        if (t.builder->RunningGeneration() != running) {
          running = t.builder->RunningGeneration();
          handedAt.push_back(b);
        }
        if (std::chrono::steady_clock::now() > end) return;
        // Slow enough that each hand-over comes while it plays, and that
        // the builder has the replaced pair back before the next edit.
        if (t.builder->Pending() || (!handedAt.empty() && b < handedAt.back() + kAfterHandOver)) {
          t.mutex.Leave();
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          t.mutex.Enter();
        }
      }
    });
    audio.join();
    ASSERT_EQ(editAt.size(), static_cast<size_t>(kEdits));
    ASSERT_EQ(handedAt.size(), static_cast<size_t>(kEdits)) << "not all handed over in 60 s";
    ASSERT_GE(played, handedAt.back() + kCompared) << "handed over too late to compare";

    for (int b = 0, next = 0; b < played; ++b) {
      BlockIO io(left, right, twinOut, b);
      if (next < kEdits && b == editAt[static_cast<size_t>(next)]) ApplyAtChange(t.twin, t.twinMirrors, edit(next), false);
      // The hand-over came before the first block that ran it.
      if (next < kEdits && b == handedAt[static_cast<size_t>(next)]) {
        t.twin.RebuildInPlace(false);
        ++next;
      }
      t.twin.ProcessBlock(io.in, io.o, kBlock);
    }
    for (int ch = 0; ch < 2; ++ch) {
      for (size_t i = 0; i < static_cast<size_t>(played) * kBlock; ++i) {
        ASSERT_EQ(out[ch][i], twinOut[ch][i]) << "channel " << ch << " sample " << i;
      }
    }
  }
}

// While nothing is asked and the host plays in real time, the builder
// makes itself a pair of the running FIR engines' layout, so that the first
// build of a burst of automation loads engines instead of making them: for
// engines set up in place before it started, and for engines of another
// layout built in place later (Settled, then a block). A render that is
// offline from its first block (a `process` run) gets none: it builds
// nothing it does not hear.
TEST(EngineBuilder, KeepsASparePairOfTheRunningLayoutOnlyForAHostThatPlaysInRealTime) {
  const auto waitForSpare = [](const EngineBuilder& builder) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!builder.SpareReady() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return builder.SpareReady();
  };
  for (const bool offline : {true, false}) {
    SCOPED_TRACE(offline ? "offline" : "real time");
    EngineAndTwin t(6, 1);
    const std::vector<double> left = EngineTestSupport::Noise(kBlock, 1), right = EngineTestSupport::Noise(kBlock, 2);
    const auto play = [&](int blocks) {
      std::vector<double> out[2];
      out[0].resize(left.size());
      out[1].resize(left.size());
      for (int b = 0; b < blocks; ++b) {
        BlockIO io(left, right, out, 0);
        WDL_MutexLock lock(&t.mutex);
        t.builder->SetRendersOffline(offline);
        t.engine.ProcessBlock(io.in, io.o, kBlock);
      }
    };
    const auto buildInPlace = [&t](int mode) {
      WDL_MutexLock lock(&t.mutex);
      ApplyAtChange(t.engine, t.m, [mode](ParamMirrors& m) { m.filterMode = mode; }, true);
      t.engine.RebuildInPlace(true);
      t.builder->Settled();
    };
    if (offline) {
      // Another length, so another layout, then a render: however long it
      // waits, nothing is made.
      buildInPlace(2);
      play(200);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_FALSE(t.builder->SpareReady());
      continue;
    }
    play(1);
    ASSERT_TRUE(waitForSpare(*t.builder)) << "set up in place before the builder";
    buildInPlace(2);
    play(1);
    EXPECT_TRUE(waitForSpare(*t.builder)) << "built in place later";
    EXPECT_EQ(t.listener.handOvers, 0);
  }
}

// The builder runs as a batch thread: woken by a render thread's change,
// it is placed on that thread's processor, and as a normal thread it took
// the processor from the block under way (a render thread at SCHED_OTHER
// automating "LinearPhase High" every block overran its period). Read as
// the kernel holds it: the policy of the thread that bears its name.
TEST(EngineBuilder, RunsAsABatchThreadThatNeverPreemptsAPlayingOne) {
  EngineAndTwin t(2, 1);
  std::string stat;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (stat.empty() && std::chrono::steady_clock::now() < end) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      std::ifstream comm(task.path() / "comm");
      std::string name;
      std::getline(comm, name);
      if (name != EngineBuilder::kBuilderThreadName) continue;
      std::ifstream in(task.path() / "stat");
      std::getline(in, stat);
    }
    if (stat.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(stat.empty()) << "no thread named " << EngineBuilder::kBuilderThreadName;
  // The fields after the name's closing parenthesis, from the third on:
  // the policy is the 41st.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::vector<std::string> f{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
  ASSERT_GE(f.size(), 39u);
  EXPECT_EQ(f[41 - 3], std::to_string(SCHED_BATCH)) << "policy";
}

// Destroyed in the middle of the longest build there is, the builder stops
// at its next step and hands nothing over.
TEST(EngineBuilder, StopsInTheMiddleOfABuild) {
  ParamMirrors m;
  EqualizerEngine engine(&m);
  EngineTestSupport::FakeHost host;
  Start(engine, host, m, 6, 4);
  WDL_Mutex mutex;
  CountingListener listener;
  for (int wait : {0, 1, 3, 8}) {
    auto builder = std::make_unique<EngineBuilder>(engine, m, mutex, listener);
    {
      WDL_MutexLock lock(&mutex);
      m.bandGain[0] += 1.0;
      builder->Request(wait % 2 == 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    const auto before = std::chrono::steady_clock::now();
    builder.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  }
  EXPECT_EQ(listener.handOvers, 0);
}

}  // namespace
