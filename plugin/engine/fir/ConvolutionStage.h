#pragma once

#include <cstdint>
#include <memory>

#include "plugin/engine/FactorRamp.h"
#include "plugin/engine/NonFiniteGuard.h"
#include "plugin/engine/builder/RetiredList.h"
#include "plugin/engine/fir/ConvolverPair.h"
#include "plugin/engine/fir/FirImpulseBuilder.h"
#include "plugin/engine/output/FadeCue.h"

// The FIR filter modes: a pair of convolution engines (ConvolverPair), the
// left/right one and the mid/side one in series. Each engine's work is
// spread evenly over the blocks. What of its output is heard ("AB", band
// listen) is decided after it (HeardStage): the stage always plays its
// output, so a fade always ends on time.
//
// Responses are loaded in place (Update) where nothing plays meanwhile, or
// by a pair prepared elsewhere taking the running one's place (TakeOver),
// which swaps pointers and allocates nothing.
//
// While the stage plays, new responses fade in: a switch at one sample
// between two responses is a step in the waveform, heard as a click. The
// pair they replace plays on beside the new one, alone until the new one
// gives what a pair that always ran would give (at once when it took over
// the old one's input, whichever responses changed: its mid/side engine
// is rebuilt from what its own left/right engine gives; once both engines
// have filled when it starts from rest), then the output turns to the new
// pair along a raised cosine over the fade length. Raised cosine rather
// than equal power: the two outputs are the same music, nearly in phase,
// so their weights must sum to one or the level swells by up to 3 dB in
// the middle. Once the fade is over the output is the new pair's own, bit
// for bit. A change that comes while a fade runs waits for it (an
// in-place one as a pending pair that runs beside, unheard, and fades in
// next), unless nothing of the new pair has been heard yet: then the
// newer one takes its place, loaded in place or taken over alike, and the
// fade goes from what was heard to it.
class ConvolutionStage {
 public:
  // The most the stage delays, "LinearPhase Max" at 4x: two engines of
  // L = 65536 plus two half-lengths.
  static constexpr int kMaxLatency = 3 * FirImpulseBuilder::kMaxLength;

  // Empties the stage: nothing is loaded until the first Update or
  // TakeOver, so an instance that never leaves "Zero Latency" never holds
  // the engines' memory.
  void Init();
  // The most frames one Process call hands over.
  void SetMaxBlock(int maxBlock) { mMaxBlock = maxBlock > 1 ? maxBlock : 1; }
  int GetMaxBlock() const { return mMaxBlock; }

  // Loads the builder's four responses into the running pair; it goes on
  // from its recent input as if the new responses had always been loaded.
  // When the latency changes, or with forceRealign, the engines are
  // emptied (as after silence). Returns the latency in samples at the
  // processing rate. Allocates: not for the audio thread.
  int Update(const FirImpulseBuilder& impulse, int filterMode, bool forceRealign);

  // The fade a load or hand-over gets while the stage plays, in frames at
  // the processing rate; 0 (the default) switches at once as before. Set
  // by the engine around the loads that follow a change.
  void SetFadeLength(int frames) { mFadeFrames = frames > 0 ? frames : 0; }
  // A fade or a pending pair still to play.
  bool IsFading() const { return mFading || mPending != nullptr; }
  // Something of a fade has been heard (its turn began), or a pending pair
  // waits behind it: a hand-over waits for its end. A fade whose new pair
  // nobody heard yet is taken over instead (TakeOver).
  bool IsFadeHeard() const { return mPending != nullptr || (mFading && mRamp.Target() != 0.0); }
  // A new pair waits to be faded to: until it is valid, or behind a fade.
  bool IsFadeWaiting() const { return mPending != nullptr || (mFading && mRamp.Target() == 0.0); }
  // Where a fade's turn takes its weights' shape and says where it began
  // (see FadeCue); null: plain weights.
  void SetCue(FadeCue* cue) { mCue = cue; }
  // The fade and what waits behind it end now: the newest pair is heard
  // from the next block, whatever it had reached (a reset, or a host that
  // stopped in the middle). No allocation, no freeing.
  void EndFades();
  // Every pair a fade, a take-over or a load is done with, newest first
  // (a list through ConvolverPair::nextRetired), for the caller to free
  // away from the audio thread; null when there is none. No freeing.
  std::unique_ptr<ConvolverPair> TakeRetired() { return mRetired.TakeAll(); }

  // The hand-over: `next` runs from the next block on and the pair it
  // replaces is returned (null the first time); while the stage plays with
  // a fade length set, that pair plays on for the fade instead, null is
  // returned and the pair comes back by TakeRetired (as does an incoming
  // pair nobody heard, which `next` replaces). With realign, or a
  // new latency, `next` must come from silence. No allocation, no freeing.
  std::unique_ptr<ConvolverPair> TakeOver(std::unique_ptr<ConvolverPair> next, bool realign);

  // One block of n frames (at most maxBlock). Before the first load the
  // output is the input itself, and no engine is touched. in1/out1 are the
  // right channel, or stand-ins on a mono bus: the engines always run two
  // channels. out may be in.
  void Process(const double* in0, const double* in1, double* out0, double* out1, int n);

  // The bank runs without the stage: a fade under way has nothing left to
  // do. No allocation, no freeing.
  void Rest();
  // The running pair has been heard already, though the stage has not
  // played it (a switch of path ran it beside the old path through its
  // crossfade, and was just made): a load or hand-over that follows fades
  // from it rather than taking its place at once.
  void NoteHeard() { mPlaying = mPair != nullptr; }

  int GetLatency() const { return mLatency; }
  bool IsLoaded() const { return mPair != nullptr; }
  // Loads and hand-overs so far: a copy of the running engines' input
  // taken across two of them would mix two streams.
  uint64_t GetLoads() const { return mLoads; }
  // The running pair, null before the first load.
  const ConvolverPair* GetPair() const { return mPair.get(); }
  const SpreadConvolver& GetEngineLR() const;
  const SpreadConvolver& GetEngineMS() const;
  // Blocks whose filtered result was not finite: silenced, and the engines
  // emptied.
  const NonFiniteGuard& GetGuard() const { return mGuard; }

 private:
  // Where `next` gives what an always-running pair would, in the stage's
  // time, having followed a pair valid from fromValidAt or started from
  // rest.
  int64_t ValidFrom(const ConvolverPair& next, int64_t fromValidAt, bool followed) const;
  // In place: `next` goes on from the newest pair's input where it can.
  bool FollowInPlace(ConvolverPair& next, const ConvolverPair& from) const;
  void StartFade(std::unique_ptr<ConvolverPair> next, int64_t validAt, int fadeFrames);
  // The outgoing pair, alone until the incoming is valid, then mixed out.
  void Blend(double* out0, double* out1, int n);
  void EndFade();
  void Retire(std::unique_ptr<ConvolverPair>& pair);
  // A load or hand-over of a pair with this latency.
  void Loaded(int latency);

  std::unique_ptr<ConvolverPair> mPair;
  // The fade: the pair heard before, a pair an in-place change brought
  // while a fade ran (heard next), and pairs done with.
  std::unique_ptr<ConvolverPair> mOutgoing;
  std::unique_ptr<ConvolverPair> mPending;
  RetiredList<ConvolverPair> mRetired;
  FactorRamp mRamp;
  int64_t mTime = 0;  // frames the stage has processed
  int64_t mValidAt = 0;
  int64_t mPendingValidAt = 0;
  int mPendingFadeFrames = 0;
  int mFadeFrames = 0;
  bool mFading = false;
  bool mPlaying = false;  // a block ran with the pair loaded now
  static constexpr int kChunk = 256;
  double mFactors[kChunk] = {};
  NonFiniteGuard mGuard;
  FadeCue* mCue = nullptr;
  int mLatency = 0;
  int mMaxBlock = 1;
  uint64_t mLoads = 0;
};
