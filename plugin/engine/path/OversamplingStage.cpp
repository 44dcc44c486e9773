#include "plugin/engine/path/OversamplingStage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "plugin/engine/path/EngineLatency.h"
#include "simd/VectorCopy.h"

namespace {

// The equaliser's converter quality: 0.5 % transition band, 64.08 dB
// stop band, exact power-of-two chains.
constexpr double kTransitionPercent = 0.5;
constexpr double kAttenuationDb = 64.08;

void Zeroed(WDL_TypedBuf<double>& buf, int n) {
  buf.Resize(n, false);
  if (buf.Get()) std::memset(buf.Get(), 0, sizeof(double) * static_cast<size_t>(buf.GetSize()));
}

}  // namespace

void OversamplingStage::Setup(double sampleRate, int hostBlock, int factor) {
  Build(sampleRate, hostBlock, factor);
  mDownDelay = DownConverterDelayFor(mFactor);
}

void OversamplingStage::Build(double sampleRate, int hostBlock, int factor) {
  Free();
  mFactor = factor == 2 || factor == 4 ? factor : 1;
  mMaxBlock = std::max(kMinBlock, hostBlock);
  if (mFactor == 1) return;
  const double rate = sampleRate;
  const double processRate = mFactor * sampleRate;
  for (int c = 0; c < kMaxChannels; ++c) {
    Zeroed(mInputBuffers[c], mMaxBlock);
    InitResampler(&mUp[c], rate, processRate, mMaxBlock, kTransitionPercent, kAttenuationDb, 0, true);
    ResetResampler(&mUp[c]);
    Zeroed(mFilterOutputs[c], mMaxBlock * mFactor);
    InitResampler(&mDown[c], processRate, rate, mMaxBlock * mFactor, kTransitionPercent, kAttenuationDb, 0, true);
    ResetResampler(&mDown[c]);
  }
  mBuilt = true;
}

void OversamplingStage::Free() {
  if (mBuilt) {
    for (int c = 0; c < kMaxChannels; ++c) {
      FreeResampler(&mUp[c]);
      FreeResampler(&mDown[c]);
    }
  }
  for (int c = 0; c < kMaxChannels; ++c) {
    mUp[c] = Resampler();
    mDown[c] = Resampler();
    mUpOutputs[c] = mDownOutputs[c] = nullptr;
  }
  mBuilt = false;
}

void OversamplingStage::Restart() {
  if (!mBuilt) return;
  for (int c = 0; c < kMaxChannels; ++c) {
    ResetResampler(&mUp[c]);
    ResetResampler(&mDown[c]);
  }
}

namespace {

// The converters alone: what goes up comes back down.
class PassThrough : public ChannelProcessor {
 public:
  void ProcessChannels(double** in, double** out, int n, int /*nIn*/, int nOut) override {
    for (int c = 0; c < nOut; ++c) {
      if (out[c] != in[c]) std::memmove(out[c], in[c], sizeof(double) * static_cast<size_t>(n));
    }
  }
};

}  // namespace

void OversamplingStage::Prime(int hostBlock) {
  if (!IsActive()) return;
  const int block = std::clamp(hostBlock, 1, mMaxBlock);
  std::vector<double> zeros(static_cast<size_t>(block), 0.0), out0(zeros), out1(zeros);
  PassThrough through;
  // Whole blocks a few times running, within a second of silence.
  const int limit = std::max(4, 2 * static_cast<int>(kMinBlock) / block) * 8;
  int whole = 0;
  for (int k = 0; k < limit && whole < 3; ++k) {
    std::fill(out0.begin(), out0.end(), 1.0);
    double* in[2] = {zeros.data(), zeros.data()};
    double* out[2] = {out0.data(), out1.data()};
    ProcessSlice(in, out, 0, block, 2, 2, through);
    // A slice the converters could not fill comes out as silence too, so
    // what tells is the count they gave.
    whole = mLastDownCount == block ? whole + 1 : 0;
  }
}

void OversamplingStage::Process(double** inputs, double** outputs, int nFrames, int nIn, int nOut,
                                ChannelProcessor& processor) {
  nIn = std::min(nIn, kMaxChannels);
  nOut = std::min(nOut, kMaxChannels);
  if (nFrames < 1 || nIn < 1 || nOut < 1) return;
  for (int offset = 0; offset < nFrames; offset += mMaxBlock) {
    ProcessSlice(inputs, outputs, offset, std::min(mMaxBlock, nFrames - offset), nIn, nOut, processor);
  }
}

void OversamplingStage::ProcessSlice(double** inputs, double** outputs, int offset, int n, int nIn, int nOut,
                                     ChannelProcessor& processor) {
  int upCount = n * mFactor;
  // The up-converters write only their own buffers, so they read the
  // host's input where it lies.
  double* in[kMaxChannels] = {nullptr, nullptr};
  for (int c = 0; c < nIn; ++c) {
    if (ResamplerKeepsItsInput(mUp[c])) {
      in[c] = inputs[c] + offset;
    } else {
      in[c] = mInputBuffers[c].Get();
      CopyDoubles(in[c], inputs[c] + offset, n);
    }
  }
  // Two channels convert together, sharing each transform.
  if (nIn == 2) {
    int32_t second = 0;
    const int32_t first = RunResamplerBlockPair(&mUp[0], &mUp[1], in[0], in[1], n,
                                                &mUpOutputs[0], &mUpOutputs[1], &second);
    upCount = std::min(upCount, static_cast<int>(std::min(first, second)));
  } else {
    upCount = std::min(upCount, static_cast<int>(RunResamplerBlock(&mUp[0], in[0], n, &mUpOutputs[0])));
  }
  // A converter that went non-finite would keep it: all start again, and
  // the processor never sees it.
  if (mGuard.Silence(mUpOutputs[0], nIn == 2 ? mUpOutputs[1] : nullptr, upCount)) {
    Restart();
    for (int c = 0; c < nOut; ++c) std::memset(outputs[c] + offset, 0, sizeof(double) * static_cast<size_t>(n));
    return;
  }
  double* filterOutputs[kMaxChannels] = {mFilterOutputs[0].Get(), mFilterOutputs[1].Get()};
  // With a channel in for every channel out the processor works in place in
  // the up-converters' own buffers (a host may hand it one buffer each way
  // too), which spares copying every sample at the processing rate.
  if (nIn == nOut) {
    for (int c = 0; c < nIn; ++c) {
      if (mUpOutputs[c] != in[c]) filterOutputs[c] = mUpOutputs[c];
    }
  }
  processor.ProcessChannels(mUpOutputs, filterOutputs, upCount, nIn, nOut);

  // The last channel's count decides, as the converters of a bus run alike.
  int downCount = 0;
  if (nOut == 2) {
    int32_t second = 0;
    RunResamplerBlockPair(&mDown[0], &mDown[1], filterOutputs[0], filterOutputs[1], upCount, &mDownOutputs[0],
                          &mDownOutputs[1], &second);
    downCount = second;
  } else {
    downCount = RunResamplerBlock(&mDown[0], filterOutputs[0], upCount, &mDownOutputs[0]);
  }
  mLastDownCount = downCount;
  if (downCount == n && mGuard.Silence(mDownOutputs[0], nOut == 2 ? mDownOutputs[1] : nullptr, n)) Restart();
  for (int c = 0; c < nOut; ++c) {
    double* out = outputs[c] + offset;
    if (downCount == n) {
      CopyDoubles(out, mDownOutputs[c], n);
    } else {
      // The converters are still filling (their counts vary at start).
      std::memset(out, 0, sizeof(double) * static_cast<size_t>(n));
    }
  }
}

int OversamplingStage::GetConverterLatency() const {
  return IsActive() ? CalcConverterLatency(mDown[0], mFactor) : 0;
}

int OversamplingStage::ConverterLatencyFor(double sampleRate, int factor) {
  if (factor != 2 && factor != 4) return 0;
  Resampler probe{};
  InitResampler(&probe, factor * sampleRate, sampleRate, 64, kTransitionPercent, kAttenuationDb, 0, true);
  const int latency = CalcConverterLatency(probe, factor);
  FreeResampler(&probe);
  return latency;
}

namespace {

// Whatever comes in, a unit impulse at the first frame of the `slice`th
// slice it runs.
class ImpulseInSlice : public ChannelProcessor {
 public:
  explicit ImpulseInSlice(int slice) : mSlice(slice) {}
  void ProcessChannels(double** /*in*/, double** out, int n, int /*nIn*/, int nOut) override {
    for (int c = 0; c < nOut; ++c) {
      std::fill(out[c], out[c] + n, 0.0);
      if (mSlices == mSlice && n > 0) out[c][0] = 1.0;
    }
    ++mSlices;
  }

 private:
  int mSlice;
  int mSlices = 0;
};

double MeasureDownConverterDelay(int factor) {
  // The centre of the pair's response, which is symmetric, to an impulse
  // the processor gives at a block's start, once they run in step.
  constexpr int kBlock = 256;
  constexpr int kImpulseBlock = 8;
  const int blocks = kImpulseBlock + 2 * OversamplingStage::kMinBlock / kBlock;
  OversamplingStage stage;
  stage.Build(48000.0, kBlock, factor);
  stage.Prime(kBlock);
  ImpulseInSlice impulse(kImpulseBlock);
  std::vector<double> in(kBlock, 0.0), out(kBlock, 0.0);
  double sum = 0.0, moment = 0.0;
  for (int b = 0; b < blocks; ++b) {
    double* ins[1] = {in.data()};
    double* outs[1] = {out.data()};
    stage.Process(ins, outs, kBlock, 1, 1, impulse);
    for (int i = 0; i < kBlock; ++i) {
      sum += out[i];
      moment += (static_cast<double>((b - kImpulseBlock) * kBlock) + i) * out[i];
    }
  }
  return sum != 0.0 ? moment / sum : 0.0;
}

}  // namespace

double OversamplingStage::DownConverterDelayFor(int factor) {
  static const double kDelay2 = MeasureDownConverterDelay(2);
  static const double kDelay4 = MeasureDownConverterDelay(4);
  return factor == 2 ? kDelay2 : factor == 4 ? kDelay4 : 0.0;
}
