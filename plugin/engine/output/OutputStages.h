#pragma once

#include <cstdint>

#include "plugin/engine/InputHistory.h"
#include "plugin/engine/ParamMirrors.h"
#include "plugin/engine/display/AnalyzerFeed.h"
#include "plugin/engine/output/BandListen.h"
#include "plugin/engine/output/FadeCue.h"
#include "plugin/engine/output/HeardStage.h"
#include "plugin/engine/output/LoudnessHook.h"
#include "plugin/engine/output/OutputRamps.h"

// What follows the filter paths in every block, at the host rate, and when
// each of it hears a change: "Phase", the loudness match ("DA-VI Lite"),
// what is heard ("AB": the filtered output or the dry input as late as it;
// the band audition: HeardStage), the post-filter analyser and "Output
// Gain". Heard alone, the filtered output takes the phase and then the
// match; the match measures and gains the filtered share of what is heard
// alone (the dry input and an auditioned band are heard at unity match),
// so "AB" and the audition turn between two steady levels.
//
// The stages hear their settings apart from the mirrors: a change of them
// asked with a change of the bands or the path, or while the paths hold
// one back (a "Zero Latency" priming, a FIR response being built, a switch
// of path being made), waits, in order, for the fade that change begins,
// however long that takes, and turns with it where it reaches the output
// (FadeCue: at 2x and 4x the down-converter's delay after the block it
// begins in; the same block at 1x and for a switch of path), or at once
// when the change ends without a fade. If a fade begins while a change
// asked later is still held back, what was asked with that later change
// waits for its own.
//
// A turn that goes with a fade of the paths runs with it, from the same
// frame, for as long, along the same raised cosine a, and every source's
// level (gain times weight in the mix) is linear in a; the fade's weights
// are shaped for the filtered output's level before and after (FadeShape),
// so what is heard is the crossfade of what the settings before and after
// give. The phase turns with it unshaped: a sign flip, never above the
// louder end. The match adapts: the gain it gave last stands for it in the
// shape, and what it gives through the fade moves from that. A match
// switched on or to another speed starts over (its owner resets it), and
// would learn from the paths' old output while the change is on its way
// and from the fade itself: it measures nothing until it is turned to, the
// rest of the change turns with the fade under the match as it was, and
// the new match once the fade is over, learning from the new output alone
// (it still takes its time constant to learn it, as a match switched on
// alone does).
//
// A change asked while a fade is on its way to the output or playing,
// after it began (a block or more after the change of the bands at 2x and
// 4x), cannot shape it: it turns with it where the fade's weights allow
// (OutputRamps::Bound), before it where it lets the filtered output go
// (which must not hear the new output come in), after it where it brings
// the filtered output back from a fade that was made unheard.
//
// A change asked alone turns at the next block's start. Every turn lasts
// 10 ms, or as long as the fade it goes with.
//
// Settings made before the first block, or since a set-up or reset
// (Restart), are taken as they stand. No allocation after Setup and
// SetRate.
class OutputStages {
 public:
  static constexpr double kTurnMs = 10.0;

  explicit OutputStages(const ParamMirrors* mirrors) : mMirrors(mirrors) {}

  // Either may be null (no match: unity gain; no analyser).
  void SetLoudnessHook(LoudnessHook* loudness) { mLoudness = loudness; }
  void SetPostAnalyzer(AnalyzerFeed* feed) { mPostAnalyzer = feed; }

  // From scratch for the host rate and blocks of up to maxBlock frames
  // (the heard stage too). Allocates.
  void Setup(double hostRate, int maxBlock);
  // A new host rate or largest block: the audition keeps its settings.
  // Allocates.
  void SetRate(double hostRate, int maxBlock);
  void SetChannelCounts(int nIn, int nOut) {
    mNumInputs = nIn;
    mNumOutputs = nOut;
  }
  // The next block takes the settings as they stand, nothing turning.
  void Restart();
  bool IsPlaying() const { return mPlaying; }

  HeardStage& GetHeard() { return mHeard; }
  const HeardStage& GetHeard() const { return mHeard; }
  // A turn's length in frames, which a switch's fade shares.
  int GetTurnLength() const { return mRamps.GetLength(); }

  // The display's band audition on at a frequency and gain, or off: a
  // setting of the stages like the others. A band not heard yet is
  // designed at once and primed before it is heard.
  void StartListen(double frequencyHz, double gainDb);
  void StopListen() { mListenAsked = false; }
  bool IsListening() const { return mListenAsked; }

  // Before the paths run a block: what a fade begun in them is heard
  // under. changeAsked: the bands or the path were changed since the last
  // block; changeHeld: the paths hold back a change they have not begun to
  // fade to. The paths run at `factor` and are heard `delay` host frames
  // after they run (the down-converter's delay).
  void Offer(FadeCue& cue, bool changeAsked, bool changeHeld, int factor, double delay);
  // Then, the block's n frames: outputs hold the paths' output and get
  // what is heard. history holds the input up to the block's end, and the
  // output is `latency` frames late. held: the paths still hold back a
  // change; newerHeld: one asked since the change a fade begun in this
  // block went to.
  void Process(const InputHistory& history, int latency, const FadeCue& cue, bool held, bool newerHeld,
               double** outputs, int nFrames);

 private:
  // What the stages hear.
  struct Setting {
    double phase = 1.0;
    double gain = 1.0;
    bool ab = true;
    bool listen = false;
    double listenHz = BandListen::kStartFrequencyHz;
    double listenDb = 0.0;
    int match = 0;
    bool operator==(const Setting& o) const {
      return phase == o.phase && gain == o.gain && ab == o.ab && listen == o.listen && listenHz == o.listenHz &&
             listenDb == o.listenDb && match == o.match;
    }
    bool operator!=(const Setting& o) const { return !(*this == o); }
  };
  // A change asked, waiting to be turned to: with the paths' change
  // `serial`, or alone (0).
  struct Request {
    Setting setting;
    uint64_t serial = 0;
  };
  // The last fade of the paths that began: where it is heard (host frames
  // since the stages began playing) and for how long, and its shape.
  struct Fade {
    bool on = false;
    double at = 0.0;
    int length = 1;
    FadeShape shape;
  };
  using Factors = OutputRamps::Factors;

  // The settings the mirrors and the audition ask for.
  Setting Asked() const;
  // What the ramps turn to for a setting; the band auditioned only once it
  // can be heard (listenReady).
  Factors Target(const Setting& s, bool listenReady) const;
  // The filtered output's level under factors, the match's gains as they
  // stand.
  double WetLevel(const Factors& f) const;
  // The newest setting asked or turned to.
  const Setting& Newest() const;
  // The auditioned band is heard now, or is turned to or from.
  bool BandHeard() const;
  // A setting heard under the match that started over and has measured
  // nothing yet: with a fade of the paths it turns once the fade is over,
  // the rest of it with the fade (WithoutNewMatch).
  bool StartsMatch(const Setting& s) const {
    return mLiveFresh && s.match != 0 && s.match == mLiveMode && mTurned.match != s.match;
  }
  Setting WithoutNewMatch(const Setting& s) const;
  // The match begins anew in another mode: its gain as it last gave it is
  // held for what was heard under it.
  void HoldMatch();

  // Where the requests waiting go at this block: with the fade begun in
  // it, with a fade on its way, alone, or not yet.
  void Decide(const FadeCue& cue, bool held, bool newerHeld);
  // A turn to s: alone at the block's start, or with the fade.
  void TurnTo(const Setting& s, const Fade* fade);
  // What the turn asks of the band listen: a design taken now, or, where
  // the band is heard (or turned to) already, when the turn begins `at`
  // frames on.
  void DesignListen(const Setting& s, double at, bool heard);
  // Settings of a block played since the stages began playing: taken as
  // they stand.
  void TakeAsTheyStand();

  // The block's input as late as the output, `offset` on, k frames (at
  // most kChunk), into mDelayed; the right channel is silence on a mono
  // input.
  void ReadDelayed(const InputHistory& history, int latency, int n, int offset, int k);
  // The match's gains of k frames of the filtered output (phased), into
  // mLive; false where it gives none (off, or no match).
  bool Measure(const InputHistory& history, int latency, int n, int offset, int k, const double* phased0,
               const double* phased1);
  // The block steady, one source heard whole: as it always played.
  void PlaySteady(const InputHistory& history, int latency, int source, double** outputs, int nFrames);
  // Anything turning: each frame's mix.
  void PlayTurning(const InputHistory& history, int latency, double** outputs, int nFrames);
  bool AnalyzerFed() const;

  const ParamMirrors* mMirrors;
  LoudnessHook* mLoudness = nullptr;
  AnalyzerFeed* mPostAnalyzer = nullptr;
  HeardStage mHeard;
  OutputRamps mRamps;
  bool mPlaying = false;
  int mNumInputs = 2;
  int mNumOutputs = 2;
  // Host frames played since the stages began playing.
  int64_t mTime = 0;

  // The audition as asked; whether the listens run this block (a band
  // wanted, waiting or heard, and up to the present).
  bool mListenAsked = false;
  bool mListensRun = false;
  // The first frame of the block the match measures: not while it waits,
  // started over, to be heard with a fade of the paths.
  int mMeasureFrom = 0;
  double mListenHz = BandListen::kStartFrequencyHz;
  double mListenDb = 0.0;
  // The audition's design as the heard stage has it, and one it takes when
  // a turn begins (`at` frames from the next block's start).
  double mDesignedHz = BandListen::kStartFrequencyHz;
  double mDesignedDb = 0.0;
  bool mDesignWaits = false;
  double mDesignAt = 0.0;
  double mWaitingHz = 0.0, mWaitingDb = 0.0;

  // The changes of the paths asked so far, and the settings asked that
  // wait: at most one with changes before the newest and one with it.
  uint64_t mSerial = 0;
  // A change of the paths was asked and its fade has not begun.
  bool mChangeOnItsWay = false;
  static constexpr int kMostRequests = 3;
  Request mRequests[kMostRequests];
  int mWaiting = 0;
  // What the ramps turn to last, as settings.
  Setting mTurned;
  Fade mFade;
  // The shape offered to a fade begun in the block.
  FadeShape mOffered;

  // The match: the mode it runs in (the mirrors'), the gain held for what
  // was heard under an earlier mode, and the gain it gave last in this one
  // (1 while off); started over and not measuring yet.
  int mLiveMode = 0;
  double mHeldGain = 1.0;
  double mLastLiveGain = 1.0;
  bool mLiveFresh = false;

  static constexpr int kChunk = HeardStage::kChunk;
  double mDelayed[2][kChunk] = {};
  double mLive[kChunk] = {};
  // The filtered output through the phase as it is heard, as the match
  // measures it; what the post analyser sees.
  double mPhased[2][kChunk] = {};
  double mAnalyzed[2][kChunk] = {};
};
