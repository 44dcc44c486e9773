/*
 * Primes a new path on the input it missed. Begin picks the processor (a convolution pair wrapped
 * in PairRunner, or a fresh filter bank) and, for an oversampled path, a stage of its own, and
 * works out how many host frames of input the path must see. Feed and Run then push input through
 * the path kMaxFeed frames at a time, through the stage when there is one, and count the frames.
 */
#include "plugin/engine/path/PathPrimer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "plugin/engine/fir/ConvolutionStage.h"
#include "plugin/engine/path/FilterBank.h"

namespace {

// The bands of "Zero Latency" are recursive: a second is long enough for
// every design's state to decay below the settling tolerance.
constexpr double kBandDecaySeconds = 1.0;
// Beside the engines' and converters' reach, for the converters' own
// rounding tails.
constexpr double kMarginSeconds = 0.05;

int ConverterReach(double sampleRate) {
  // The up- and the down-converter each reach twice their latency back.
  return 4 * std::max(OversamplingStage::ConverterLatencyFor(sampleRate, 2),
                      OversamplingStage::ConverterLatencyFor(sampleRate, 4));
}

}  // namespace

int64_t PathPrimer::MostNeeded(double sampleRate) {
  // The engine term is a quarter of kMaxLatency plus the converters' reach. The larger of it and a
  // second of band decay is taken, then the margin is added: at 48000 Hz the margin is 2400 frames
  // and the band term 48000.
  const int64_t engines = ConvolutionStage::kMaxLatency / 4 + ConverterReach(sampleRate);
  const int64_t bands = static_cast<int64_t>(std::ceil(kBandDecaySeconds * sampleRate));
  return std::max(engines, bands) + static_cast<int64_t>(std::ceil(kMarginSeconds * sampleRate));
}

void PathPrimer::Begin(EngineHandOver& next, const ParamMirrors& mirrors, double sampleRate, int blockSize,
                       int maxHostBlock, int nIn, int nOut) {
  mNumInputs = std::clamp(nIn, 1, 2);
  mNumOutputs = std::clamp(nOut, 1, 2);
  mFed = 0;
  const int factor = next.factor == 2 || next.factor == 4 ? next.factor : 1;
  // A path at a factor gets converters of its own, set up and primed with silence so they already
  // give whole blocks when feeding starts; a stage already in the hand-over is kept as it is.
  if (!next.oversampling && factor > 1) {
    next.oversampling = std::make_unique<OversamplingStage>();
    next.oversampling->Setup(sampleRate, blockSize, factor);
    next.oversampling->Prime(std::max(1, blockSize));
  }
  mStage = next.oversampling && next.oversampling->IsActive() ? next.oversampling.get() : nullptr;
  const int64_t margin = static_cast<int64_t>(std::ceil(kMarginSeconds * sampleRate));
  if (next.filterMode >= 1 && next.pair) {
    mPairRunner.pair = next.pair.get();
    mPairRunner.maxBlock = maxHostBlock * factor;
    mPairRunner.spare.Resize(kMaxFeed * factor, false);
    mProcessor = &mPairRunner;
    const int64_t span = next.pair->GetSpanLR() + next.pair->GetSpanMS();
    // The engines' span is rounded up to host frames: a span of 10001 at 4x gives (10001 + 3) / 4
    // = 2501.
    mNeeded = (span + factor - 1) / factor + (mStage ? ConverterReach(sampleRate) : 0) + margin;
  } else {
    next.bands = std::make_unique<FilterBank>(&mirrors);
    next.bands->Init(sampleRate, maxHostBlock, factor);
    next.bands->SetActiveMode(0);
    mProcessor = next.bands.get();
    mNeeded = static_cast<int64_t>(std::ceil(kBandDecaySeconds * sampleRate)) + margin;
  }
  for (int c = 0; c < 2; ++c) {
    mIn[c].Resize(kMaxFeed, false);
    mOut[c].Resize(kMaxFeed * factor, false);
  }
}

void PathPrimer::Feed(const double* in0, const double* in1, int n) { RunPieces(in0, in1, nullptr, nullptr, n); }

void PathPrimer::Run(const double* in0, const double* in1, double* out0, double* out1, int n) {
  RunPieces(in0, in1, out0, out1, n);
}

// Input is copied into the primer's own buffers because the stage and the processor may work in
// place. Both in0 and in1 are read, so in1 must point at n frames even on a mono bus.
void PathPrimer::RunPieces(const double* in0, const double* in1, double* out0, double* out1, int n) {
  for (int offset = 0; offset < n; offset += kMaxFeed) {
    const int k = std::min(kMaxFeed, n - offset);
    std::memcpy(mIn[0].Get(), in0 + offset, sizeof(double) * static_cast<size_t>(k));
    std::memcpy(mIn[1].Get(), in1 + offset, sizeof(double) * static_cast<size_t>(k));
    RunPiece(k);
    if (out0) std::memcpy(out0 + offset, mOut[0].Get(), sizeof(double) * static_cast<size_t>(k));
    if (out1 && mNumOutputs >= 2) std::memcpy(out1 + offset, mOut[1].Get(), sizeof(double) * static_cast<size_t>(k));
  }
}

void PathPrimer::RunPiece(int n) {
  double* in[2] = {mIn[0].Get(), mIn[1].Get()};
  double* out[2] = {mOut[0].Get(), mOut[1].Get()};
  if (mStage) {
    mStage->Process(in, out, n, mNumInputs, mNumOutputs, *mProcessor);
  } else {
    mProcessor->ProcessChannels(in, out, n, mNumInputs, mNumOutputs);
  }
  // Counted in host frames, not in frames at the processing rate.
  mFed += n;
}

void PathPrimer::PairRunner::ProcessChannels(double** in, double** out, int n, int nIn, int nOut) {
  // A mono bus feeds both channels of the engines from the one input, as
  // the stage does.
  for (int offset = 0; offset < n; offset += maxBlock) {
    const int k = std::min(maxBlock, n - offset);
    // Both engine channels take channel 0 unless the input and the output are both stereo. A mono
    // output's second channel goes into spare and is dropped.
    const double* in1 = (nIn >= 2 && nOut >= 2 ? in[1] : in[0]) + offset;
    if (spare.GetSize() < k) spare.Resize(k, false);
    double* out1 = nOut >= 2 ? out[1] + offset : spare.Get();
    const double* piece[2] = {in[0] + offset, in1};
    pair->Run(piece, out[0] + offset, out1, k);
  }
}
