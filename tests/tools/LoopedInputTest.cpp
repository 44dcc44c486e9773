#include "tools/LoopedInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tools/BlockProcessor.h"
#include "tools/CommandError.h"

namespace {

// Frame i of a channel holds 1000 c + i; counts what the loop asks of it.
class CountingSource : public AudioSource {
 public:
  CountingSource(uint64_t frames, size_t window) : mFrames(frames), mWindow(window), mData(2) {
    mPtrs[0] = nullptr;
    mPtrs[1] = nullptr;
  }
  int Channels() const override { return 2; }
  uint32_t SampleRate() const override { return 48000; }
  uint64_t Frames() const override { return mFrames; }
  size_t Next(const float* const** channels) override {
    ++nextCalls;
    if (failingCall > 0 && nextCalls >= failingCall) {
      // A failed read leaves the source's window unusable.
      for (auto& channel : mData) std::fill(channel.begin(), channel.end(), -1.0f);
      throw CommandError("mix.wav: the file changed while it was read");
    }
    const size_t n = static_cast<size_t>(std::min<uint64_t>(mWindow, mFrames - mPosition));
    if (n == 0) return 0;
    for (size_t c = 0; c < 2; ++c) {
      mData[c].resize(n);
      for (size_t i = 0; i < n; ++i) mData[c][i] = static_cast<float>(1000 * c + mPosition + i);
      mPtrs[c] = mData[c].data();
    }
    mPosition += n;
    *channels = mPtrs;
    return n;
  }
  bool Rewind() override {
    ++rewinds;
    mPosition = 0;
    return true;
  }

  int nextCalls = 0;
  int rewinds = 0;
  // The call from which on Next fails, as a file written to meanwhile does.
  int failingCall = 0;

 private:
  uint64_t mFrames, mPosition = 0;
  size_t mWindow;
  std::vector<std::vector<float>> mData;
  const float* mPtrs[2];
};

// Keeps every input frame it is handed, per channel.
class Recorder : public BlockProcessor {
 public:
  void ProcessBlock(float** inputs, float**, int nFrames) override {
    for (int c = 0; c < 2; ++c) frames[c].insert(frames[c].end(), inputs[c], inputs[c] + nFrames);
  }
  int Latency() override { return 0; }
  std::vector<float> frames[2];
};

struct LoopCase {
  uint64_t inputFrames;
  size_t window;
  int blockSize;
  int blocks;
  // Read once and looped in memory: a second of audio or less must be, or
  // a one-frame file is opened again for every frame of every block.
  bool readOnce;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.inputFrames << " frames"; }

class Looping : public ::testing::TestWithParam<LoopCase> {};

// Whatever its length, the input comes round again without a gap or a
// repeat, on both channels; a short one is read once however often it
// loops, a long one goes back to its start once a pass.
TEST_P(Looping, PlaysTheInputOverAndOverReadingItOncePerPass) {
  const LoopCase c = GetParam();
  auto owned = std::make_unique<CountingSource>(c.inputFrames, c.window);
  CountingSource& source = *owned;
  LoopedInput looped(std::move(owned), c.blockSize);
  Recorder recorder;
  for (int b = 0; b < c.blocks; ++b) looped.RunBlock(recorder);
  const size_t total = static_cast<size_t>(c.blockSize) * static_cast<size_t>(c.blocks);
  ASSERT_EQ(recorder.frames[0].size(), total);
  for (size_t i = 0; i < total; ++i) {
    const float expected = static_cast<float>(i % c.inputFrames);
    ASSERT_EQ(recorder.frames[0][i], expected) << i;
    ASSERT_EQ(recorder.frames[1][i], 1000.0f + expected) << i;
  }
  const uint64_t passes = (total + c.inputFrames - 1) / c.inputFrames;
  const int windowsPerPass = static_cast<int>((c.inputFrames + c.window - 1) / c.window);
  if (c.readOnce) {
    EXPECT_EQ(source.nextCalls, windowsPerPass + 1);  // and the one that says it ended
    EXPECT_EQ(source.rewinds, 0);
  } else {
    EXPECT_EQ(source.rewinds, static_cast<int>(passes) - 1);
    EXPECT_LE(source.nextCalls, static_cast<int>(passes) * (windowsPerPass + 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, Looping,
                         ::testing::Values(LoopCase{1, 4096, 512, 200, true}, LoopCase{3, 2, 64, 10, true},
                                           LoopCase{48000, 4096, 512, 300, true},
                                           LoopCase{LoopedInput::kHeldFrames + 7, 65536, 4096, 40, false}));

// An input with no frames plays silence.
TEST(LoopedInput, AnEmptyInputPlaysSilence) {
  LoopedInput looped(std::make_unique<CountingSource>(0, 4096), 64);
  Recorder recorder;
  for (int b = 0; b < 3; ++b) looped.RunBlock(recorder);
  ASSERT_EQ(recorder.frames[0].size(), 192u);
  for (const float f : recorder.frames[0]) ASSERT_EQ(f, 0.0f);
}

struct FailureCase {
  const char* name;
  int failingCall;    // the source's Next that fails first
  int windowsBefore;  // windows read whole before it
  std::string line;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class LoopedInputFailures : public ::testing::TestWithParam<FailureCase> {};

// A long input that can no longer be read while it plays ends nothing:
// the failure is told once, and the loop plays on the last window it read
// whole, over and over (not the source's, which the failed read spoiled),
// or silence; the source is not asked again.
TEST_P(LoopedInputFailures, PlayOnWhatIsHeldAndAreToldOnce) {
  const FailureCase& c = GetParam();
  constexpr size_t kWindow = 4096;  // 0.085 s at 48 kHz
  auto owned = std::make_unique<CountingSource>(LoopedInput::kHeldFrames + 7, kWindow);
  CountingSource& source = *owned;
  source.failingCall = c.failingCall;
  std::vector<std::string> told;
  LoopedInput looped(std::move(owned), 512, [&](const std::string& line) { told.push_back(line); });
  Recorder recorder;
  constexpr int kBlocks = 100;
  for (int b = 0; b < kBlocks; ++b) looped.RunBlock(recorder);

  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], c.line);
  EXPECT_EQ(source.nextCalls, c.failingCall);
  const size_t readWhole = kWindow * static_cast<size_t>(c.windowsBefore);
  for (size_t i = 0; i < recorder.frames[0].size(); ++i) {
    float expected = 0.0f;
    if (c.windowsBefore > 0) {
      // Past the windows read, the last of them again and again.
      const size_t frame = i < readWhole ? i : readWhole - kWindow + (i - readWhole) % kWindow;
      expected = static_cast<float>(frame);
    }
    ASSERT_EQ(recorder.frames[0][i], expected) << i;
    ASSERT_EQ(recorder.frames[1][i], c.windowsBefore > 0 ? 1000.0f + expected : 0.0f) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reads, LoopedInputFailures,
    ::testing::Values(FailureCase{"AfterTwoWindows", 3, 2,
                                  "mix.wav: the file changed while it was read; the editor plays on the 0.1 s it holds"},
                      FailureCase{"AtTheFirstWindow", 1, 0,
                                  "mix.wav: the file changed while it was read; the editor plays on in silence"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
