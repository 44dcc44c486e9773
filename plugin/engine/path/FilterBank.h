#pragma once

#include <cstdint>
#include <memory>

#include "framework/containers/WDL_TypedBuf.h"
#include "plugin/engine/NonFiniteGuard.h"
#include "plugin/engine/ParamMirrors.h"
#include "plugin/engine/bands/BandFilter.h"
#include "plugin/engine/bands/SectionRunner.h"
#include "plugin/engine/fir/ConvolutionStage.h"
#include "plugin/engine/fir/FirImpulseBuilder.h"
#include "plugin/engine/output/FadeCue.h"
#include "plugin/engine/path/ChannelProcessor.h"
#include "plugin/engine/zerolatency/ZeroLatencyPath.h"

// The twelve bands applied to one block at the processing rate, in the
// filter mode the mirrors hold: "Zero Latency" runs the bands over the
// block (ZeroLatencyPath), the other modes convolve with the measured
// response of the whole chain.
//
// The per-sample path's banks (first and second: left or mid, right or
// side) run at the processing rate in the ZeroLatencyPath; display serves
// the EQ curve at twice the host rate and is borrowed by the impulse
// builder as its first channel, fir is the builder's second channel.
//
// Mono buses (anything other than two inputs and two outputs) take the
// right channel's input from input 0; output 0 gets the left channel's
// result in every filter mode (a "Left" band is heard on a mono track, a
// "Right" one is not), the right result going to a buffer of the bank's own.
class FilterBank : public ChannelProcessor {
 public:
  explicit FilterBank(const ParamMirrors* mirrors)
      : mMirrors(mirrors), mBands(std::make_unique<ZeroLatencyPath>(mirrors)) {}
  // A bank a builder ran on its copy of the mirrors follows the engine's
  // from the hand-over on.
  void SetMirrors(const ParamMirrors* mirrors);
  // Where the bands' fades ("Zero Latency" steps, a FIR response's) take
  // their weights' shape and say where they began: the engine's, for the
  // bank it plays; null (plain weights) for one a builder runs.
  void SetCue(FadeCue* cue);
  // A change of the bands is held back, or waits to be faded to: a
  // "Zero Latency" priming, a FIR response that is not yet valid or waits
  // behind a fade.
  bool HoldsChange() const;
  // The same, for a change asked after the one a fade just took: in "Zero
  // Latency" only a priming still holds one back.
  bool HoldsNewerChange() const;

  // Allocates for host blocks of up to maxHostBlock frames at any
  // oversampling factor and for the record of what the bands hear, and
  // resets and designs all four banks (processing rate factor x hostRate).
  void Init(double hostRate, int maxHostBlock, int factor);
  // A new host rate; the banks are designed for it by the next designs,
  // and the record of the bands' input is sized for it. Allocates.
  void SetHostRate(double hostRate);
  // Larger blocks (a new host block size): only the buffers change.
  void SetMaxHostBlock(int maxHostBlock);

  // band -1: all twelve. The process banks get the peak's high-frequency
  // correction only at 1x. While "Zero Latency" plays, the bands follow
  // from the next block on (ZeroLatencyChange: held, primed, faded).
  void DesignProcessBands(int band, int factor);
  // Every band of every chain from rest; the next block takes the settings
  // as they stand, without a fade.
  void ResetProcessBands();
  // The chains' fades end: the next block plays the chain the settings ask
  // for, with the state its bands have, and a change made before it is not
  // faded either (a host reset).
  void EndFades();
  // "Zero Latency" takes over from a bank that ran it elsewhere, on the
  // input this one missed, at the factor that plays from here on: its
  // bands, their record, and whatever fade or priming it had under way
  // are this bank's from the next block on, and this bank's go to it in
  // exchange. No allocation.
  void TakeBandsFrom(FilterBank& primed);
  // At twice the host rate, each band at the frequency it is heard at at
  // the processing rate (factor x host rate).
  void DesignDisplayBands(int band, int factor);

  void BuildImpulseResponse(int length, int factor);
  // Loads the responses built above in place and runs the mirrors' filter
  // mode from the next block. Returns the convolution latency at the
  // processing rate. The engines' queues are sized for host blocks at this
  // factor.
  int UpdateConvolution(bool forceRealign, int factor);
  // The hand-over of responses built and loaded elsewhere: `pair` (made for
  // host blocks at this factor) and the responses it was made from become
  // the running ones; the ones they replace come back in their place. No
  // allocation.
  std::unique_ptr<ConvolverPair> TakeOverConvolution(std::unique_ptr<ConvolverPair> pair,
                                                     std::unique_ptr<FirImpulseBuilder>& impulse, bool realign,
                                                     int factor);
  // The filter mode the bank runs: the mirrors' once a load or a hand-over
  // has brought it (0 needs neither: see SetActiveMode).
  int GetActiveMode() const { return mActiveMode; }
  void SetActiveMode(int filterMode) { mActiveMode = filterMode; }
  int GetMaxHostBlock() const { return mMaxHostBlock; }

  // ProcessFilterBank: n frames from in to out (in slices of what the
  // convolution was sized for); in and out may be the same buffers. The
  // filtered output: what of it is heard ("AB", band listen) is the
  // engine's to mix, after the bank.
  void ProcessChannels(double** in, double** out, int n, int nIn, int nOut) override;

  const BandFilter* GetDisplayBands() const { return mDisplay; }
  // The per-sample path's main chain, as it runs.
  const BandFilter* GetFirstBands() const { return mBands->GetFirstBands(); }
  const BandFilter* GetSecondBands() const { return mBands->GetSecondBands(); }
  const ZeroLatencyPath& GetZeroLatency() const { return *mBands; }
  ZeroLatencyPath& GetZeroLatency() { return *mBands; }
  // A far move of the "Zero Latency" bands is primed on another thread
  // (BandPrimingJob), which the bands ask and wait for; they follow the
  // bank through a hand-over.
  void SetPrimedElsewhere(bool elsewhere);
  int GetFirLatency() const { return mConvolution.GetLatency(); }
  int GetFirLength() const { return mBuilder->GetLength(); }
  // The responses the running engines were loaded with.
  const FirImpulseBuilder& GetImpulse() const { return *mBuilder; }
  const ConvolutionStage& GetConvolution() const { return mConvolution; }
  ConvolutionStage& GetConvolution() { return mConvolution; }
  // Blocks whose zero-latency band result was not finite: silenced, and
  // the process bands reset.
  const NonFiniteGuard& GetBandGuard() const { return mBandGuard; }
  // The section runner variant of the zero-latency path, for tests and
  // benchmarks; the fastest available by default.
  void SetSectionKernel(SectionKernel kernel) { mBands->SetSectionKernel(kernel); }

 private:
  void RunFir(const double* in0, const double* in1, double* out0, double* out1, int n);
  void DesignBank(BandFilter* bank, int band, double rate, bool noCorrection, double heardRate);
  // The other banks take the design `from` has, and keep their state.
  static void CopyBankDesign(const BandFilter* from, BandFilter* to, int band);

  const ParamMirrors* mMirrors;
  BandFilter mDisplay[kNumBands];
  BandFilter mFir[kNumBands];
  std::unique_ptr<ZeroLatencyPath> mBands;
  bool mPrimedElsewhere = false;
  std::unique_ptr<FirImpulseBuilder> mBuilder = std::make_unique<FirImpulseBuilder>();
  ConvolutionStage mConvolution;
  int mActiveMode = 0;
  NonFiniteGuard mBandGuard;
  WDL_TypedBuf<double> mSpareOutput;  // the right output on a mono bus
  double mHostRate = 44100.0;
  int mMaxHostBlock = 1;
  int mSliceFrames = 1;  // the most frames one convolution call takes
  int mZeroLatencySliceFrames = 4;
  bool mBandsResting = false;  // a FIR block ran since the bands last did
  FadeCue* mCue = nullptr;
};
