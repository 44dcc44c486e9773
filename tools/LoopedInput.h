#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "tools/AudioSource.h"
#include "tools/BlockProcessor.h"

// An input played over and over in host blocks, as `edit` runs it. A short
// input is read once and then looped in memory: read afresh at each end, a
// one-frame file would be opened and parsed for every frame of every block.
// A longer one goes back to its start when it ends, which costs a window's
// read once a pass. Only its own thread may use it.
class LoopedInput {
 public:
  // Inputs of at most this many frames are held (512 KiB of stereo floats).
  static constexpr uint64_t kHeldFrames = 1 << 16;

  LoopedInput(std::unique_ptr<AudioSource> source, int blockSize);

  int Channels() const { return mSource->Channels(); }
  double SampleRate() const { return mSource->SampleRate(); }

  // One block of the input through the processor; its output goes nowhere.
  // An input with no frames, or one that cannot go back, plays silence.
  void RunBlock(BlockProcessor& processor);

 private:
  // The next stretch of the input from where it stands; false when there
  // is none.
  bool NextWindow();

  std::unique_ptr<AudioSource> mSource;
  int mBlockSize;
  bool mHeld = false;
  std::vector<std::vector<float>> mHeldFrames;
  std::vector<const float*> mHeldPtrs;
  const float* const* mWindow = nullptr;
  size_t mWindowFrames = 0, mWindowPos = 0;
  std::vector<std::vector<float>> mIn, mOut;
  std::vector<float*> mInPtrs, mOutPtrs;
};
