#pragma once

#include <cstdint>
#include <memory>

#include "framework/containers/WDL_TypedBuf.h"
#include "plugin/engine/BandCascade.h"
#include "plugin/engine/BandChain.h"
#include "plugin/engine/BandFilter.h"
#include "plugin/engine/BandPoles.h"
#include "plugin/engine/BandPrimer.h"
#include "plugin/engine/BandStructure.h"
#include "plugin/engine/ChainFader.h"
#include "plugin/engine/ChannelProcessor.h"
#include "plugin/engine/ConvolutionStage.h"
#include "plugin/engine/FirImpulseBuilder.h"
#include "plugin/engine/InputHistory.h"
#include "plugin/engine/NonFiniteGuard.h"
#include "plugin/engine/ParamMirrors.h"

// The twelve bands applied to one block at the processing rate, in the
// filter mode the mirrors hold: "Zero Latency" runs the bands over the
// block (BandCascade), the other modes convolve with the measured response
// of the whole chain.
//
// Four banks of twelve bands: first and second run the per-sample path
// (left or mid, right or side) at the processing rate; display serves the
// EQ curve at twice the host rate and is borrowed by the impulse builder as
// its first channel, fir is the builder's second channel.
//
// Mono buses (anything other than two inputs and two outputs) take the
// right channel's input from input 0; output 0 gets the left channel's
// result in every filter mode (a "Left" band is heard on a mono track, a
// "Right" one is not), the right result going to a buffer of the bank's own.
class FilterBank : public ChannelProcessor {
 public:
  explicit FilterBank(const ParamMirrors* mirrors) : mMirrors(mirrors) {}
  // A bank a builder ran on its copy of the mirrors follows the engine's
  // from the hand-over on.
  void SetMirrors(const ParamMirrors* mirrors) { mMirrors = mirrors; }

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
  // correction only at 1x; their state is kept. While "Zero Latency" plays,
  // the chain that is heard is first copied, so a change of the chain, of a
  // band's structure or of its coefficients can fade from it (see
  // FollowZeroLatencyChanges); a band moved too far for its state takes one
  // of the new filter's own first (FollowFarMoves).
  void DesignProcessBands(int band, int factor);
  // Every band of every chain from rest; the next block takes the settings
  // as they stand, without a fade.
  void ResetProcessBands();
  // The chains' fades end: the next block plays the chain the settings ask
  // for, with the state its bands have, and a change made before it is not
  // faded either (a host reset).
  void EndFades();
  // "Zero Latency" takes over from a bank of the same factor that ran
  // elsewhere on the input this one missed: every band from rest with the
  // other's state, and the next block takes the settings as they stand,
  // without a fade. No allocation.
  void StartBandsFrom(const FilterBank& primed);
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
  const BandFilter* GetFirstBands() const { return mFirst; }
  const BandFilter* GetSecondBands() const { return mSecond; }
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
  void SetSectionKernel(SectionKernel kernel) { mCascade.SetKernel(kernel); }

 private:
  void RunZeroLatency(const double* in0, const double* in1, double* l, double* r, int n);
  void RunFir(const double* in0, const double* in1, double* out0, double* out1, int n);
  // One chain's segments over n frames in place, in order.
  void RunChain(const BandChain& chain, BandFilter* first, BandFilter* second, double* l, double* r, int n);
  // Once per block of n frames in "Zero Latency": the chains the mirrors
  // ask for now, the bands that must start from rest or be primed, and the
  // fade a change needs.
  void FollowZeroLatencyChanges(int n);
  // Resets the bank objects of a chain that run now but did not run before
  // or whose band changed its structure (or gives them their sibling's
  // state), flagging their bands restarted; records the structures.
  void RestartChangedBands(const BandChain& before, const BandChain& now, BandFilter* first, BandFilter* second,
                           BandStructure* ran, bool* structureChanged, bool* restarted);
  // The bands whose poles moved too far since the last block for the state
  // they hold (BandPoles::Move); records the poles.
  void FindFarMoves(bool* moved);
  // One chain's change at a block: the chain before and now, and the bands
  // whose objects were restarted.
  struct Restarts {
    const BandChain* before;
    const BandChain* now;
    bool restarted[kNumBands];
  };
  // The heard chain's bands whose state is not their filter's own for the
  // input they hear now (moved far, restarted, or behind bands that changed
  // order, joined or left) wait for one from the primer, begun (or begun
  // again) on that chain; far-moved ones run from rest meanwhile. True when
  // none waits any more after this block's share of the work.
  bool FollowFarMoves(const Restarts& mainChanges, const Restarts& soloChanges, int heard, int n);
  // How the primer works in blocks of n frames: its budget, and no more
  // than it can catch up from while the copy is held.
  BandPrimer::Pace PrimePace(int n) const;
  // This block's share of the priming (n: the block's frames); true once
  // up to the present.
  bool RunPrimer(int n);
  // The waiting bands' objects in the primed chain take the primed state,
  // and those of the other chain that hold none of their own.
  void HandPrimedBands();
  void StopPriming();
  // At a block's start: the priming goes on, and once it is up to the
  // present (or the copy was held long enough), the heard output turns to
  // the chain the settings ask for, unless the settings changed since the
  // last block (changed), which the hold takes in first.
  void ContinuePriming(int n, bool changed);
  // The hold ends once the bands are up to the present (ready) or it was
  // long enough, unless a switch of path asked for is still to come.
  void EndHold(bool ready, int n);
  void KeepHeardChain();
  // The mirrors ask for another path (a FIR mode, another factor) than the
  // bands play in.
  bool SwitchAsked() const;
  void DesignBank(BandFilter* bank, int band, double rate, bool noCorrection, double heardRate);
  // The other banks take the design `from` has, and keep their state.
  static void CopyBankDesign(const BandFilter* from, BandFilter* to, int band);

  const ParamMirrors* mMirrors;
  BandFilter mFirst[kNumBands];
  BandFilter mSecond[kNumBands];
  BandFilter mDisplay[kNumBands];
  BandFilter mFir[kNumBands];
  BandChain mChain;
  BandCascade mCascade;

  // "Zero Latency" changes while playing. The main chain (mFirst, mSecond,
  // mChain) runs every active band all the time, a soloed band or not, so
  // its state is current when a solo ends; the solo chain runs the soloed
  // bands on objects of their own while any is soloed; an outgoing chain
  // is a copy of the heard chain taken before a change, played until the
  // fade to the changed chain is over.
  BandFilter mSoloFirst[kNumBands];
  BandFilter mSoloSecond[kNumBands];
  BandChain mSoloChain;
  // Two outgoing chains, so that a change that comes while one fades out
  // (automation every 10 ms) is faded from a copy of its own.
  static constexpr int kOutgoingSlots = 2;
  BandFilter mOutgoingFirst[kOutgoingSlots][kNumBands];
  BandFilter mOutgoingSecond[kOutgoingSlots][kNumBands];
  BandChain mOutgoingChain[kOutgoingSlots];
  ChainFader mFader;
  // The structures the main and solo objects ran with at the last block.
  BandStructure mMainStructure[kNumBands];
  BandStructure mSoloStructure[kNumBands];
  // Bands whose state is not their filter's own. The poles each band's
  // state belongs to (its design at the last block); the record of the
  // input, and the record time from which it holds what the bands heard;
  // the primer, the chain it was begun on and the bands that wait for its
  // state; and while it works, the copy of the chain as it was is held
  // alone (mHolding) until the fade to mHoldTarget.
  BandPoles mPoles[kNumBands];
  // What the bands heard lately: the bank's input at the processing rate
  // in "Zero Latency", which a far-moved band is brought up to the present
  // on; and the primer's work buffers.
  static constexpr double kRecordSeconds = 0.2;  // at 4x, 0.8 s at 1x
  InputHistory mHeardInput;
  WDL_TypedBuf<double> mPrimeWork[2];
  int64_t mRecordFrom = 0;
  BandPrimer mPrimer;
  BandChain mPrimeChain;
  bool mPrimeBands[kNumBands] = {};
  bool mPrimeOther[kNumBands] = {};  // the other chain's objects take it too
  int mPrimeHeard = ChainFader::kMain;  // the chain primed
  bool mHolding = false;
  int mHoldTarget = ChainFader::kMain;
  int64_t mHoldFrames = 0;
  bool mZeroLatencyPlaying = false;  // a block ran since the last reset
  int mBandFactor = 1;               // the factor the process bands are designed for
  int mKeptSlot = -1;                // the outgoing chain that holds the heard one, or -1
  bool mDesignedSinceBlock = false;
  bool mCutNextChange = false;  // EndFades: the next block fades nothing
  uint64_t mSelectionKey = 0;  // the mirrors' selection at the last block
  WDL_TypedBuf<double> mSoloWork[2];
  WDL_TypedBuf<double> mOutgoingWork[kOutgoingSlots][2];
  std::unique_ptr<FirImpulseBuilder> mBuilder = std::make_unique<FirImpulseBuilder>();
  ConvolutionStage mConvolution;
  int mActiveMode = 0;
  NonFiniteGuard mBandGuard;
  WDL_TypedBuf<double> mSpareOutput;  // the right output on a mono bus
  // The idle lane of one-channel runs.
  WDL_TypedBuf<double> mScratch;
  double mHostRate = 44100.0;
  int mMaxHostBlock = 1;
  int mSliceFrames = 1;  // the most frames one convolution call takes
  int mZeroLatencySliceFrames = 4;
  bool mBandsResting = false;  // a FIR block ran since the bands last did
};
