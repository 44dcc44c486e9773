/*
 * Generates the test signal one window at a time. Next fills the two reused channel buffers with
 * up to kWindowFrames frames starting at mPosition, then advances it. Rewind resets the position
 * and both noise states, so the same samples come out again.
 */
#include "tools/TestSignalSource.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSweepAmplitude = 0.25;  // -12 dBFS
constexpr double kNoiseAmplitude = 0.01;  // -40 dBFS
constexpr double kStartHz = 20.0;
constexpr double kEndHz = 20000.0;
constexpr double kFadeSeconds = 0.01;

}  // namespace

TestSignalSource::TestSignalSource()
    : mFrames(static_cast<uint64_t>(kSeconds * kSampleRate)), mLeft(kWindowFrames), mRight(kWindowFrames) {
  mPtrs[0] = mLeft.data();
  mPtrs[1] = mRight.data();
}

float TestSignalSource::Noise(uint32_t& state) {
  // This is a xorshift step on 32 bits, started from non-zero seeds. Dividing by 2^31 maps
  // 0..2^32-1 onto [-1, 1).
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  // Uniform in [-1, 1).
  return static_cast<float>(static_cast<double>(state) / 2147483648.0 - 1.0);
}

size_t TestSignalSource::Next(const float* const** channels) {
  if (mPosition >= mFrames) return 0;
  // With 96000 frames this gives 23 full windows of 4096 frames (94208 frames), then one of 1792.
  const size_t n = static_cast<size_t>(std::min<uint64_t>(kWindowFrames, mFrames - mPosition));
  // Exponential sweep (Farina): phase = 2 pi f0 T / ln(f1/f0) (e^(t ln(f1/f0) / T) - 1).
  const double duration = static_cast<double>(mFrames) / kSampleRate;
  const double rate = std::log(kEndHz / kStartHz);
  const double fadeFrames = kFadeSeconds * kSampleRate;
  for (size_t i = 0; i < n; ++i) {
    const double frame = static_cast<double>(mPosition + i);
    const double t = frame / kSampleRate;
    // The phase comes from the absolute frame, not the window, so consecutive windows join without
    // a jump.
    const double phase = 2.0 * kPi * kStartHz * duration / rate * (std::exp(t * rate / duration) - 1.0);
    // The fade is 480 frames long at each end. Frame 0 and the last frame (95999) get 0, and
    // frames 480 to 95519 get 1.
    const double fade =
        std::min({1.0, frame / fadeFrames, (static_cast<double>(mFrames) - 1.0 - frame) / fadeFrames});
    const double sweep = kSweepAmplitude * std::sin(phase);
    // Each channel draws from its own noise state, so the sweep is identical on both channels and
    // the noise is not.
    mLeft[i] = static_cast<float>(fade * (sweep + kNoiseAmplitude * Noise(mNoiseState[0])));
    mRight[i] = static_cast<float>(fade * (sweep + kNoiseAmplitude * Noise(mNoiseState[1])));
  }
  mPosition += n;
  *channels = mPtrs;
  return n;
}

bool TestSignalSource::Rewind() {
  mPosition = 0;
  mNoiseState[0] = kNoiseSeeds[0];
  mNoiseState[1] = kNoiseSeeds[1];
  return true;
}
