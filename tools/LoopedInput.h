#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/AudioSource.h"
#include "tools/BlockProcessor.h"

// An input played over and over in host blocks, as `edit` runs it. A short
// input is read once and then looped in memory: read afresh at each end, a
// one-frame file would be opened and parsed for every frame of every block.
// A longer one goes back to its start when it ends, which costs a window's
// read once a pass. Only its own thread may use it.
//
// Once playing, the input never ends the session: a window that cannot be
// read (the file written to meanwhile, a read error) is said once, through
// `failed`, and the loop plays on what it holds, the last window read
// whole, or silence when there is none.
class LoopedInput {
 public:
  // Inputs of at most this many frames are held (512 KiB of stereo floats).
  static constexpr uint64_t kHeldFrames = 1 << 16;

  // Given the line to show: what failed, and what plays on.
  using Failure = std::function<void(const std::string&)>;

  // Reads a short input whole: its failures throw, as nothing plays yet.
  LoopedInput(std::unique_ptr<AudioSource> source, int blockSize, Failure failed = {});

  int Channels() const { return mSource->Channels(); }
  double SampleRate() const { return mSource->SampleRate(); }

  // One block of the input through the processor; its output goes nowhere.
  // An input with no frames, or one that cannot go back, plays silence.
  void RunBlock(BlockProcessor& processor);

 private:
  // The next stretch of the input from where it stands; false when there
  // is none.
  bool NextWindow();
  // The source's next window (from its start again at its end), copied.
  bool ReadWindow();
  // From now on the last window read, or silence, over and over.
  void HoldLastWindow(const std::string& why);
  void PointAtHeld();

  std::unique_ptr<AudioSource> mSource;
  int mBlockSize;
  Failure mFailed;
  bool mHeld = false;
  std::vector<std::vector<float>> mHeldFrames;
  std::vector<const float*> mHeldPtrs;
  // The window playing, copied out of the source, whose own is gone with
  // a read that fails.
  std::vector<std::vector<float>> mLastWindow;
  std::vector<const float*> mLastPtrs;
  const float* const* mWindow = nullptr;
  size_t mWindowFrames = 0, mWindowPos = 0;
  std::vector<std::vector<float>> mIn, mOut;
  std::vector<float*> mInPtrs, mOutPtrs;
};
