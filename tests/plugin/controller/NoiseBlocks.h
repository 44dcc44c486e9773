#pragma once

#include <cstddef>
#include <random>
#include <vector>

// Stereo noise in blocks, from a generator of its own: two streams made
// from equal seeds give the same samples.
class NoiseBlocks {
 public:
  NoiseBlocks(unsigned seed, int blockSize) : mRng(seed), mLeft(blockSize), mRight(blockSize) {
    in[0] = mLeft.data();
    in[1] = mRight.data();
  }
  NoiseBlocks(const NoiseBlocks&) = delete;
  NoiseBlocks& operator=(const NoiseBlocks&) = delete;

  void Next() {
    for (size_t i = 0; i < mLeft.size(); ++i) mLeft[i] = mDist(mRng), mRight[i] = mDist(mRng);
  }
  float* in[2];

 private:
  std::mt19937 mRng;
  std::uniform_real_distribution<float> mDist{-0.5f, 0.5f};
  std::vector<float> mLeft, mRight;
};
