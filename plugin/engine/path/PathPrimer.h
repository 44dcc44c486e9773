#pragma once

#include <cstdint>

#include "framework/containers/WDL_TypedBuf.h"
#include "plugin/engine/ParamMirrors.h"
#include "plugin/engine/builder/EngineHandOver.h"
#include "plugin/engine/path/ChannelProcessor.h"

// Runs the input a new path missed through it before it is heard, on the
// builder's thread: the converters for its factor, then its filter bank
// ("Zero Latency") or its convolution engines, then the down-converters,
// so that from the hand-over on it gives what a path that had always run
// gives, and the switch loses only what the latency grows by.
//
// Begin brings the hand-over everything the new path needs for this (new
// converters even for the running factor, whose own down-converters hold
// the old path's output; a bank for "Zero Latency"); Feed runs the input
// a piece at a time, oldest first, up to the present. The primer then goes
// with the hand-over to the engine, whose audio thread runs the same path
// on (Run) beside its own for the crossfade, before the path's objects
// take the old ones' place.
class PathPrimer {
 public:
  // The most frames one Feed takes.
  static constexpr int kMaxFeed = 2048;

  // next must hold the pair (a FIR mode) or nothing yet ("Zero Latency");
  // mirrors must outlive the hand-over's bank. Allocates.
  void Begin(EngineHandOver& next, const ParamMirrors& mirrors, double sampleRate, int blockSize, int maxHostBlock,
             int nIn, int nOut);
  // How much input the path needs to give what one that always ran gives:
  // the engines' reach and the converters', or a second for the bands'
  // decay, at the host rate.
  int64_t Needed() const { return mNeeded; }
  // The most any mode needs at this rate (what the engine's history holds).
  static int64_t MostNeeded(double sampleRate);

  void Feed(const double* in0, const double* in1, int n);
  // The same for the audio thread, into out0 and out1 (out1 untouched on
  // a mono output): the path's filtered output, which the engine mixes as
  // it mixes the running path's (HeardStage). No allocation.
  void Run(const double* in0, const double* in1, double* out0, double* out1, int n);
  // Frames fed (or run) since Begin.
  int64_t Fed() const { return mFed; }

 private:
  // A pair of convolution engines as the processor between the converters.
  class PairRunner : public ChannelProcessor {
   public:
    void ProcessChannels(double** in, double** out, int n, int nIn, int nOut) override;
    ConvolverPair* pair = nullptr;
    int maxBlock = 1;
    WDL_TypedBuf<double> spare;
  };

  // n frames through the path, kMaxFeed at a time; the output copied out
  // where out0 (and out1) are given.
  void RunPieces(const double* in0, const double* in1, double* out0, double* out1, int n);
  // Up to kMaxFeed frames of mIn through the path into mOut.
  void RunPiece(int n);

  OversamplingStage* mStage = nullptr;
  ChannelProcessor* mProcessor = nullptr;
  PairRunner mPairRunner;
  WDL_TypedBuf<double> mIn[2];
  WDL_TypedBuf<double> mOut[2];
  int mNumInputs = 2;
  int mNumOutputs = 2;
  int64_t mNeeded = 0;
  int64_t mFed = 0;
};
