/*
 * Feeds an audio source to a block processor in fixed-size blocks, looping it without end. The
 * constructor reads a short source whole into mHeldFrames; a longer one is streamed. NextWindow
 * then serves either that held copy or a fresh copied window, rewinding the source at its end. A
 * CommandError while reading switches for good to holding the last copied window, and is reported
 * once through the failure callback. RunBlock fills mIn from successive windows and zero-pads when
 * none is left.
 */
#include "tools/LoopedInput.h"

#include <algorithm>
#include <cmath>

#include "tools/CommandError.h"

LoopedInput::LoopedInput(std::unique_ptr<AudioSource> source, int blockSize, Failure failed)
    : mSource(std::move(source)), mBlockSize(blockSize), mFailed(std::move(failed)) {
  // mInPtrs and mOutPtrs point into mIn and mOut, which are never resized afterward, so the
  // pointers stay valid.
  const size_t channels = static_cast<size_t>(mSource->Channels());
  mIn.assign(channels, std::vector<float>(static_cast<size_t>(blockSize)));
  mOut.assign(channels, std::vector<float>(static_cast<size_t>(blockSize)));
  for (size_t c = 0; c < channels; ++c) {
    mInPtrs.push_back(mIn[c].data());
    mOutPtrs.push_back(mOut[c].data());
  }
  mLastWindow.assign(channels, {});
  mLastPtrs.assign(channels, nullptr);
  // A length only the stream's end tells (0) is never taken for a short one.
  const uint64_t frames = mSource->Frames();
  if (frames == 0 || frames > kHeldFrames) return;
  mHeldFrames.assign(channels, {});
  const float* const* window = nullptr;
  // Appends every window until Next yields 0, building one contiguous copy per channel.
  for (size_t n = 0; (n = mSource->Next(&window)) > 0;) {
    for (size_t c = 0; c < channels; ++c) mHeldFrames[c].insert(mHeldFrames[c].end(), window[c], window[c] + n);
  }
  PointAtHeld();
  mHeld = true;
}

void LoopedInput::PointAtHeld() {
  mHeldPtrs.clear();
  for (const std::vector<float>& channel : mHeldFrames) mHeldPtrs.push_back(channel.data());
}

bool LoopedInput::ReadWindow() {
  const float* const* window = nullptr;
  size_t frames = mSource->Next(&window);
  // An empty window rewinds once; a failed rewind, or a source still empty after it, yields false
  // and so silence.
  if (frames == 0 && mSource->Rewind()) frames = mSource->Next(&window);
  if (frames == 0) return false;
  for (size_t c = 0; c < mLastWindow.size(); ++c) {
    mLastWindow[c].assign(window[c], window[c] + frames);
    mLastPtrs[c] = mLastWindow[c].data();
  }
  mWindow = mLastPtrs.data();
  mWindowFrames = frames;
  return true;
}

void LoopedInput::HoldLastWindow(const std::string& why) {
  mHeldFrames = std::move(mLastWindow);
  // Keeps one entry per channel, even if empty, so PointAtHeld gives a pointer for each channel.
  mHeldFrames.resize(mLastPtrs.size());
  PointAtHeld();
  mHeld = true;
  if (!mFailed) return;
  const size_t frames = mHeldFrames.empty() ? 0 : mHeldFrames[0].size();
  if (frames == 0) {
    mFailed(why + "; the editor plays on in silence");
    return;
  }
  // Tenths of a second, written without the locale's say.
  const long tenths = std::max(1L, std::lround(10.0 * static_cast<double>(frames) / mSource->SampleRate()));
  mFailed(why + "; the editor plays on the " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) +
          " s it holds");
}

bool LoopedInput::NextWindow() {
  mWindowPos = 0;
  if (!mHeld) {
    try {
      if (ReadWindow()) return true;
      mWindowFrames = 0;
      return false;
    } catch (const CommandError& failure) {
      HoldLastWindow(failure.what());
    }
  }
  mWindow = mHeldPtrs.data();
  // Held channels share one length, so channel 0 gives the count.
  mWindowFrames = mHeldFrames.empty() ? 0 : mHeldFrames[0].size();
  return mWindowFrames > 0;
}

void LoopedInput::RunBlock(BlockProcessor& processor) {
  size_t filled = 0;
  const size_t block = static_cast<size_t>(mBlockSize);
  while (filled < block) {
    if (mWindowPos >= mWindowFrames && !NextWindow()) {
      for (std::vector<float>& channel : mIn) {
        std::fill(channel.begin() + static_cast<std::ptrdiff_t>(filled), channel.end(), 0.0f);
      }
      break;
    }
    // With a 512-frame block and a 300-frame window, 300 frames are copied here and the next
    // window supplies 212.
    const size_t n = std::min(mWindowFrames - mWindowPos, block - filled);
    for (size_t c = 0; c < mIn.size(); ++c) {
      std::copy_n(mWindow[c] + mWindowPos, n, mIn[c].begin() + static_cast<std::ptrdiff_t>(filled));
    }
    mWindowPos += n;
    filled += n;
  }
  processor.ProcessBlock(mInPtrs.data(), mOutPtrs.data(), mBlockSize);
}
