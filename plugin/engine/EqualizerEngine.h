#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "plugin/engine/EngineHost.h"
#include "plugin/engine/InputHistory.h"
#include "plugin/engine/NonFiniteGuard.h"
#include "plugin/engine/ParamMirrors.h"
#include "plugin/engine/builder/EngineHandOver.h"
#include "plugin/engine/builder/RetiredList.h"
#include "plugin/engine/builder/WakeSignal.h"
#include "plugin/engine/display/AnalyzerFeed.h"
#include "plugin/engine/display/MeterHook.h"
#include "plugin/engine/display/MeterRefreshTiming.h"
#include "plugin/engine/output/FadeCue.h"
#include "plugin/engine/output/HeardStage.h"
#include "plugin/engine/output/LoudnessHook.h"
#include "plugin/engine/output/OutputStages.h"
#include "plugin/engine/path/FilterBank.h"
#include "plugin/engine/path/OversamplingStage.h"
#include "plugin/engine/path/SwitchFader.h"

// The equaliser's audio path for one plug-in instance: latency report,
// pre-filter analyser feed, the filter bank (oversampled when "OS Mode" asks
// for it), the output stages (OutputStages: what of it is heard, "AB" and
// band listen, phase, loudness match, post-filter analyser feed, output
// gain), the delayed input and the output metering and the display timing,
// in that order, once per host block (Play). A change of the output
// stages asked with a change of the bands or the path, or while one is held
// back or on its way, is one change with it: the turn begins when the
// paths' fade reaches the output, and the fade's weights take the turn into
// account (FadeCue).
//
// The input is delayed once: the history of it (GetHistory) is read at the
// latency by whatever hears it as late as the output (the dry signal and
// the band listen, the loudness match, the input meters, the pre-filter
// analyser), so a new latency moves where they read and empties nothing.
//
// It reads the parameter mirrors and nothing of the framework; the plug-in
// reaches it through the hooks below and drives its set-up and redesigns
// from the parameter code, under the plug-in's lock. Everything the block
// needs is allocated by Setup, SetupOversampling and UpdateConvolution, or
// made elsewhere and brought by HandOver or BeginSwitch; ProcessBlock
// neither allocates, frees nor locks (what it lets go waits in the retired
// list).
//
// The block runs what was last set up or handed over: the filter mode, the
// factor and the FIR responses, which may lag the mirrors while a change
// is being prepared. The per-sample bands, phase, gains and analyser
// settings follow the mirrors from the next block (what follows the bands,
// asked with a change of them, from where that change is heard).
class EqualizerEngine {
 public:
  // The editor's meter refresh (one 60 Hz frame) and the one-shot length.
  static constexpr double kMeterRefreshMs = 16.666666666666668;
  static constexpr double kOneShotMs = 1000.0;

  explicit EqualizerEngine(const ParamMirrors* mirrors);

  // Hooks; any may be null (a null loudness hook means unity gain).
  void SetHost(EngineHost* host) { mHost = host; }
  void SetMeterHook(MeterHook* meters) { mMeters = meters; }
  void SetLoudnessHook(LoudnessHook* loudness) { mOutput.SetLoudnessHook(loudness); }
  void SetAnalyzerFeeds(AnalyzerFeed* pre, AnalyzerFeed* post) {
    mPreAnalyzer = pre;
    mOutput.SetPostAnalyzer(post);
  }

  // First set-up: allocates every buffer, resets and designs all bands,
  // builds the oversampling for the mirrors' factor and computes the
  // latency. blockSize: the host's block size (the buffers take at least
  // 8192 frames). Channel counts are clamped to 0..2.
  void Setup(double sampleRate, int blockSize, int nIn, int nOut);
  // A new sample rate or block size: every band redesigned (state kept),
  // the impulse rebuilt and the engines re-primed in the FIR modes, the
  // oversampling rebuilt, the latency recomputed.
  void Reinit(double sampleRate, int blockSize);
  // A new bus layout: no allocation; the converters restart together when
  // the counts change, so the channels stay in step.
  void SetChannelCounts(int nIn, int nOut);

  // Redesigns for the parameter code; band -1 means all twelve. The
  // process bands are designed for the running factor.
  void DesignProcessBands(int band);
  void ResetProcessBands();
  void DesignDisplayBands(int band);

  // FIR length L for the next BuildImpulseResponse (see
  // FirImpulseBuilder::LengthFor); clamped to 2 .. FirImpulseBuilder::kMaxLength.
  void SetFirLength(int length);
  int GetFirLength() const { return mFirLength; }
  void BuildImpulseResponse();
  // Loads the impulse into the convolution engines, then recomputes the
  // latency and what reads the input at it (DistributeLatency).
  void UpdateConvolution(bool forceRealign);

  // Builds or frees the converters for the mirrors' factor.
  void SetupOversampling();
  void FreeOversampling();
  // "Zero Latency" needs nothing built: chosen, it runs from the next block.
  void ApplyFilterMode();
  // Everything the mirrors want, built here and now: converters for a new
  // factor (the process bands redesigned and reset for it), the impulse and
  // the engines in a FIR mode, from silence with `fresh` or a new mode or
  // factor. What a hand-over would bring, for a caller that nothing plays
  // beside (a start, an offline run). While the engine plays, a new FIR
  // response fades in. Allocates.
  void RebuildInPlace(bool fresh);

  // The hand-over of what a change brought (see EngineHandOver): swapped
  // in, the replaced objects left in `next`. A new factor redesigns and
  // resets the process bands for the new rate; the latency is recomputed.
  // A switch of path nobody has heard yet is let go for it (it was made for
  // older settings). The engine runs next.generation from here on. No
  // allocation, no freeing: what it costs the lock is a few swaps and,
  // with a new factor, the per-sample designs.
  void HandOver(EngineHandOver& next);

  // What a hand-over made away from the audio thread waits in until the
  // next block edge, where the render call takes it (TakeStaged): a
  // request that comes before that block can still drop it, so calls
  // before one block are one change however the builder's work falls
  // between them. requestBlocks: the blocks played when the last request
  // it was made for came. One staged before is let go for it. No
  // allocation, no freeing.
  void Stage(std::unique_ptr<EngineHandOver> next, int64_t requestBlocks);
  bool HasStaged() const { return mStaged != nullptr; }
  // Blocks played when the requests the staged hand-over was made for
  // came; -1 when nothing is staged.
  int64_t StagedRequestBlocks() const { return mStaged ? mStagedRequestBlocks : -1; }
  const ParamMirrors* StagedSettings() const { return mStaged ? &mStaged->settings : nullptr; }
  // What is staged was made for a newer request too (it asks for the same).
  void RenumberStaged(uint64_t generation);
  // What is staged goes to the retired list: a newer request made before
  // the same block, or one that wants what runs, overtook it.
  void DropStaged();
  // What is staged is taken now (Take); true when something was. The
  // block edge does it (ProcessBlock), and a reset, where nothing plays.
  bool TakeStaged();
  // A hand-over made for the settings as they stand, taken now: begun as a
  // switch when it brings a new path while the engine plays, handed over
  // otherwise (what it replaced retired, the listener told). No
  // allocation, no freeing.
  void Take(std::unique_ptr<EngineHandOver> next);
  // Told, under the plug mutex, when a block edge takes a hand-over or
  // makes a switch: the plug-in follows the latency it brought.
  class HandOverListener {
   public:
    virtual ~HandOverListener() = default;
    virtual void OnHandedOver(bool latencyMoved) = 0;
  };
  void SetHandOverListener(HandOverListener* listener) { mListener = listener; }
  // Told at every block edge, under the plug mutex, after a switch whose
  // fade is over is made and before what is staged is taken: an offline
  // render waits there for the builder (EngineBuilder).
  class BlockEdgeHook {
   public:
    virtual ~BlockEdgeHook() = default;
    virtual void AtBlockEdge() = 0;
  };
  void SetBlockEdgeHook(BlockEdgeHook* hook) { mEdgeHook = hook; }
  // Under the plug mutex: a far move of the "Zero Latency" bands is primed
  // on the builder's thread (BandPrimingJob), which the block after the
  // bands asked for it wakes; the bands it primes.
  void SetBandsPrimedElsewhere(bool elsewhere) { mBank.SetPrimedElsewhere(elsewhere); }
  ZeroLatencyPath& GetBandsToPrime() { return mBank.GetZeroLatency(); }

  // Whether two sets of settings ask for the same path: the same factor
  // and filter mode and, in the FIR modes, the same bands (the responses
  // are built from them; "Zero Latency" designs its bands in place).
  static bool SamePath(const ParamMirrors& a, const ParamMirrors& b);
  // Whether the bands sound the same in both: a band that is off is heard
  // nowhere, so its other settings (which ask for no build) do not count;
  // a solo does, on a band that is off too (it mutes the others).
  static bool SameBands(const ParamMirrors& a, const ParamMirrors& b);
  // The mirrors ask for what the engine runs, or is switching to: a
  // request then needs nothing built, and what was being prepared for it
  // is of no use.
  bool MirrorsAreApplied() const;
  // What `generation` asked for is applied (nothing to build for it, or
  // built in place): it runs as soon as what is applied does, at once or
  // when the switch under way is made.
  void NoteApplied(uint64_t generation);
  // What a hand-over is made from, read under the plug mutex.
  int GetRunningFactor() const;
  int GetRunningMode() const { return mBank.GetActiveMode(); }
  int GetBlockSize() const { return mBlockSize; }
  const ConvolverPair* GetRunningPair() const { return mBank.GetConvolution().GetPair(); }
  // A FIR fade that has been heard, or a pair waiting behind it: a
  // hand-over waits for its end (the engine posts the wake then). Only
  // while the FIR stage runs: a stage that a switch of path left plays no
  // fade.
  bool IsFadeHeard() const;

  // A hand-over that changes the path itself (the factor, to or from
  // "Zero Latency", or FIR engines of another length) has nothing of the
  // old path to fade from once it is made: while the engine plays, the new
  // path, run beforehand on the input it missed (GetHistory), is handed
  // over whole instead (BeginSwitch) and runs beside the old one while the
  // output turns to it over 10 ms. At the first block edge after the fade
  // the render call makes the switch (the swaps of HandOver, no
  // allocation, no freeing), and the hand-over, holding what it replaced,
  // goes to the retired list for the builder. So no edge clicks and no
  // more is lost than the latency grows by.
  //
  // The switch's states and who moves it between them, all under the plug
  // mutex: none -> begun (BeginSwitch, at a block edge: the render call
  // taking what the builder staged); begun and heard -> made (the render
  // call, at the edge after the fade; a reset or a new layout,
  // FinishSwitch); begun and not yet heard -> replaced (a newer
  // BeginSwitch or HandOver) or let go (a set-up or a build in place,
  // which build the settings as they stand anyway). A change made while a
  // heard switch fades waits for it to be made, and is built for the path
  // it brings: one more fade, never a cut. Whatever leaves the slot goes to
  // the retired list.
  bool NeedsSwitchFade(const EngineHandOver& next) const;
  // Whether going from the running factor and mode to these changes the
  // path itself: another factor, to or from "Zero Latency", FIR engines of
  // another length, or another FIR mode at 2x or 4x.
  static bool SwitchesPath(int factor, int filterMode, int runningFactor, int runningMode);
  // The mirrors want another path than the one that runs.
  bool MirrorsSwitchPath() const;
  bool IsPlaying() const { return mOutput.IsPlaying(); }
  // next->primer must have run the path up to the present. A switch
  // already begun is replaced when nobody heard it, made otherwise. No
  // allocation, no freeing.
  void BeginSwitch(std::unique_ptr<EngineHandOver> next);
  // A switch is begun, and not yet made.
  bool IsSwitchFading() const { return mIncoming != nullptr; }
  bool IsSwitchHeard() const { return mIncoming && mSwitch.HasPlayed(); }
  // The switch made now, the rest of its fade left out.
  void FinishSwitch();
  // Every fade ends now (the switch made, the FIR stage's, the chains' and
  // the output ramps'): the next block plays the settings as they stand
  // (a host reset).
  void EndFades();

  // The builder's signal: posted when something is retired or a fade or
  // switch ends (and, asked for, at the next block).
  void SetWake(WakeSignal* wake) { mWake = wake; }
  void WakeAtNextBlock() { mWakeAtNextBlock = true; }
  // What the path is done with, newest first: hand-overs (through
  // EngineHandOver::nextRetired) and FIR pairs (ConvolverPair::nextRetired),
  // to be freed away from the audio thread. No freeing.
  std::unique_ptr<EngineHandOver> TakeRetiredHandOvers() { return mRetired.TakeAll(); }
  std::unique_ptr<ConvolverPair> TakeRetiredPairs() { return mBank.GetConvolution().TakeRetired(); }

  // Generations (the builder's numbering of changes): the newest handed to
  // the engine (staged, begun, handed over or built in place) and the
  // newest it runs, that is plays: taken at a block edge, a switch made, or
  // built in place, where nothing else can play. The running one only
  // grows; a staged hand-over dropped takes its generation back from the
  // handed ones. A build in place for the settings as they stand runs
  // `generation` at once (NoteApplied).
  uint64_t HandedGeneration() const;
  uint64_t RunningGeneration() const { return mRunning.load(); }
  // Moves each time the running path does (a hand-over, a switch made, a
  // build in place, a set-up): what a build read of the engine before is
  // stale then.
  uint64_t GetPathEpoch() const { return mPathEpoch; }
  // Blocks played since construction.
  int64_t GetBlocksPlayed() const { return mBlocksPlayed; }
  // The input of the latest blocks, for a new path to be run on; read
  // under the plug mutex.
  const InputHistory& GetHistory() const { return mHistory; }

  int CalcLatency() const;
  // Tells the host at once on the hosts that need it; the others hear of
  // it from the next block.
  void UpdateHostLatency(int latency);
  // totalLatency := CalcLatency(): the loudness match, the input meters and
  // the pre-filter analyser read the input at it from the next block, and
  // the dry signal turns to it (unless a switch of path takes it to the
  // new path's latency meanwhile).
  void DistributeLatency();
  // Meter refresh and one-shot counting start over at the engine's rate,
  // as after a set-up (the two flags are left alone).
  void RestartDisplayTiming() { mTiming.Setup(mSampleRate, kMeterRefreshMs, kOneShotMs); }
  int GetTotalLatency() const { return mTotalLatency; }
  // The most the engine can report ("LinearPhase Max" oversampled): what
  // the bypass delay line should reserve.
  int GetMaxLatency() const { return mMaxLatency; }

  // Band listen: frequency at most 22 kHz and gain at most 30 dB are the
  // caller's; the design itself keeps the frequency below half the rate.
  void StartListen(double frequencyHz, double gainDb);
  void StopListen();
  bool IsListening() const { return mOutput.IsListening(); }

  // One host block, on the channel counts of the last set-up or
  // SetChannelCounts. Its edge first: a switch whose fade ended in the
  // last block is made (its new path alone is heard from here, in its own
  // objects; the listener is told), the hook waits if it must, and what
  // the builder staged is taken. inputs and outputs must be separate buffers: a
  // switch's new path reads the inputs after the bank has written the
  // outputs. A block longer than the set-up's is played in pieces.
  // Non-finite input samples are set to 0 in the input buffers themselves
  // before anything reads them. No non-finite sample leaves: a band,
  // converter or convolution that makes one has that block silenced and
  // its state cleared (NonFiniteGuard), and so has the output itself,
  // whose samples beyond the largest 32-bit float are limited to it.
  void ProcessBlock(double** inputs, double** outputs, int nFrames);

  const BandFilter* GetDisplayBands() const { return mBank.GetDisplayBands(); }
  MeterRefreshTiming& GetDisplayTiming() { return mTiming; }
  const MeterRefreshTiming& GetDisplayTiming() const { return mTiming; }
  const FilterBank& GetFilterBank() const { return mBank; }
  const HeardStage& GetHeard() const { return mHeard; }
  const OversamplingStage& GetOversampling() const { return *mOversampling; }
  // Blocks silenced at the very end because a stage after the filter bank
  // (the gains, on input near the largest double) made them non-finite,
  // and samples limited there to the largest 32-bit float. The bank's
  // stages count their own (GetFilterBank, GetOversampling).
  const NonFiniteGuard& GetOutputGuard() const { return mOutputGuard; }
  double GetSampleRate() const { return mSampleRate; }
  int GetNumInputs() const { return mNumInputs; }
  int GetNumOutputs() const { return mNumOutputs; }

 private:
  // The mirrors' oversampling factor, 1, 2 or 4.
  int Factor() const;
  // The most latency any mode can report at the engine's rate, and the
  // input history sized for it and what else reads it.
  void ReserveLatency();
  // The next block takes the output stages' settings as they stand,
  // without a turn.
  void RestartOutputRamps();
  // A FIR change's crossfade at the factor's processing rate.
  int FirFadeFrames(int factor) const;
  // One block of at most the largest the engine was set up for.
  void Play(double** inputs, double** outputs, int nFrames);
  // The block's n frames of the input as late as the output, from `offset`
  // on, k of them (at most kChunkFrames), into mDelayed; the right channel
  // is silence on a mono input.
  void ReadDelayed(int n, int offset, int k);
  void FeedPre(int nFrames);
  void Meter(double** outputs, int nFrames);
  void Feed(AnalyzerFeed* feed, double** channels, int nChannels, int nFrames);
  void RunFilterBank(double** inputs, double** outputs, int nFrames);
  // Whether the bands or the path were changed since the last block
  // (applied: the mirrors ask for the path that runs); the output stages'
  // turn asked with it waits for its fade.
  bool PathsChangeAsked(bool applied);
  // The new path beside the old one, and the crossfade to it.
  void RunSwitch(double** inputs, double** outputs, int nFrames);
  // The incoming hand-over swapped in (made) or let go, into the retired
  // list.
  void EndSwitch(bool made);
  // The block edge: see ProcessBlock.
  void RunBlockEdge();
  // The latency a hand-over's path has, in host samples.
  int LatencyOf(const EngineHandOver& next) const;
  // heard: a switch of path is made, whose new path was heard through
  // its crossfade.
  void TakeOver(EngineHandOver& next, bool heard = false);
  void Retire(std::unique_ptr<EngineHandOver> handOver);
  void PostWake() {
    if (mWake) mWake->Post();
  }
  const ParamMirrors* mMirrors;
  EngineHost* mHost = nullptr;
  MeterHook* mMeters = nullptr;
  AnalyzerFeed* mPreAnalyzer = nullptr;

  FilterBank mBank;
  std::unique_ptr<OversamplingStage> mOversampling = std::make_unique<OversamplingStage>();
  OutputStages mOutput;
  // The heard stage the output stages run: a switch of path and a new
  // latency move where it reads the dry input.
  HeardStage& mHeard = mOutput.GetHeard();
  // Where the paths' fades meet the output stages' turns, a block at a time.
  FadeCue mCue;
  // The bands were designed again since the last block.
  bool mBandsChanged = false;
  // The mirrors asked for what ran at the end of the last block.
  bool mAppliedBefore = true;
  MeterRefreshTiming mTiming;
  NonFiniteGuard mOutputGuard;

  double mSampleRate = 44100.0;
  int mBlockSize = 0;
  int mNumInputs = 2;
  int mNumOutputs = 2;
  int mFirLength = 2048;
  int mTotalLatency = 0;
  int mMaxLatency = 0;
  static constexpr int kZeroLatencyDelay = 0;

  static constexpr double kFirFadeMs = 10.0;
  // A switch of path: the new path and the crossfade to it.
  SwitchFader mSwitch;
  std::unique_ptr<EngineHandOver> mIncoming;
  int mIncomingLatency = 0;
  // What waits for the next block edge.
  std::unique_ptr<EngineHandOver> mStaged;
  int64_t mStagedRequestBlocks = -1;
  HandOverListener* mListener = nullptr;
  BlockEdgeHook* mEdgeHook = nullptr;
  // The settings the running path was built for (a switch under way has
  // its own, in mIncoming).
  ParamMirrors mRunningSettings;
  RetiredList<EngineHandOver> mRetired;
  WakeSignal* mWake = nullptr;
  bool mWakeAtNextBlock = false;
  uint64_t mPrimingAsked = 0;  // the serial of the bands' last priming asked, the builder woken for it
  uint64_t mHanded = 0;
  std::atomic<uint64_t> mRunning{0};
  uint64_t mPathEpoch = 0;
  int64_t mBlocksPlayed = 0;
  InputHistory mHistory;

  // The input as late as the output, for the meters and the pre-filter
  // analyser, a chunk at a time.
  static constexpr int kChunkFrames = 1024;
  double mDelayed[2][kChunkFrames] = {};
  // The new path's output, a chunk at a time, while a switch fades to it.
  double mIncomingOut[2][kChunkFrames] = {};
};
