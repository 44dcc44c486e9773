#include "tools/LoopedInput.h"

#include <algorithm>

LoopedInput::LoopedInput(std::unique_ptr<AudioSource> source, int blockSize)
    : mSource(std::move(source)), mBlockSize(blockSize) {
  const size_t channels = static_cast<size_t>(mSource->Channels());
  mIn.assign(channels, std::vector<float>(static_cast<size_t>(blockSize)));
  mOut.assign(channels, std::vector<float>(static_cast<size_t>(blockSize)));
  for (size_t c = 0; c < channels; ++c) {
    mInPtrs.push_back(mIn[c].data());
    mOutPtrs.push_back(mOut[c].data());
  }
  // A length only the stream's end tells (0) is never taken for a short one.
  const uint64_t frames = mSource->Frames();
  if (frames == 0 || frames > kHeldFrames) return;
  mHeldFrames.assign(channels, {});
  const float* const* window = nullptr;
  for (size_t n = 0; (n = mSource->Next(&window)) > 0;) {
    for (size_t c = 0; c < channels; ++c) mHeldFrames[c].insert(mHeldFrames[c].end(), window[c], window[c] + n);
  }
  for (const std::vector<float>& channel : mHeldFrames) mHeldPtrs.push_back(channel.data());
  mHeld = true;
}

bool LoopedInput::NextWindow() {
  mWindowPos = 0;
  if (mHeld) {
    mWindow = mHeldPtrs.data();
    mWindowFrames = mHeldFrames.empty() ? 0 : mHeldFrames[0].size();
    return mWindowFrames > 0;
  }
  mWindowFrames = mSource->Next(&mWindow);
  if (mWindowFrames > 0) return true;
  if (!mSource->Rewind()) return false;
  mWindowFrames = mSource->Next(&mWindow);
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
    const size_t n = std::min(mWindowFrames - mWindowPos, block - filled);
    for (size_t c = 0; c < mIn.size(); ++c) {
      std::copy_n(mWindow[c] + mWindowPos, n, mIn[c].begin() + static_cast<std::ptrdiff_t>(filled));
    }
    mWindowPos += n;
    filled += n;
  }
  processor.ProcessBlock(mInPtrs.data(), mOutPtrs.data(), mBlockSize);
}
