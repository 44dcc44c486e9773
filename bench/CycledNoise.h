#pragma once

#include <random>
#include <vector>

// A few seconds of stereo noise in [-0.5, 0.5), drawn before the timing
// and read a block at a time in a cycle, so the blocks see fresh input
// without the generator in the timed loop. T: the samples' type, as the
// caller hands them on (the noise of one seed differs between the two).
template <class T>
class CycledNoise {
 public:
  static constexpr int kFrames = 1 << 17;

  CycledNoise(int block, unsigned seed) : mBlock(block) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<T> dist(T(-0.5), T(0.5));
    for (std::vector<T>& channel : mChannels) {
      channel.resize(static_cast<size_t>(kFrames + block));
      for (T& v : channel) v = dist(rng);
    }
  }

  // The channel's block at the read position.
  T* Block(int channel) { return mChannels[channel].data() + mAt; }
  // On to the next block, back to the start once past the noise.
  void Advance() { mAt = mAt + mBlock > kFrames ? 0 : mAt + mBlock; }

 private:
  std::vector<T> mChannels[2];
  int mBlock;
  int mAt = 0;
};
