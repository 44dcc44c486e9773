#pragma once

#include <vector>

#include "plugin/engine/AnalyzerFeed.h"
#include "plugin/engine/FactorRamp.h"
#include "plugin/engine/FadeCue.h"
#include "plugin/engine/HeardStage.h"
#include "plugin/engine/InputHistory.h"
#include "plugin/engine/LoudnessHook.h"
#include "plugin/engine/OutputRamps.h"
#include "plugin/engine/ParamMirrors.h"

// What follows the filter paths in every block, at the host rate, and when
// each of it hears a change. In a block:
//   Offer    before the paths run: a turn of "Phase" or "Output Gain" asked
//            with a change of the bands (or of the path) waits for the
//            paths' fade, whose weights take the gain's turn into account
//            (FadeCue, FadeShape);
//   Process  after them: the turn begins where that fade reaches the
//            output (at 2x and 4x the down-converter's delay after the
//            block's start; the same block at 1x or for a switch of path),
//            or at once when it came alone; then what is heard ("AB", the
//            band audition: HeardStage) follows its settings, the phase,
//            the loudness match ("DA-VI Lite"), the heard stage's mix, the
//            post-filter analyser and the output gain run, in this order.
// Heard alone, the filtered output takes the phase and then the match; the
// match measures and gains the filtered share of what is heard alone (the
// dry input and an auditioned band are heard at unity), so "AB" and the
// audition turn between two steady levels.
//
// Every turn lasts 10 ms: "Phase", "Output Gain", "AB", the audition and
// the match switched on, off or to another speed, which turns from the gain
// the match last gave to the gains it gives now (1 when off).
//
// Settings made before the first block, or since a set-up or reset
// (Restart, EndFades), are taken as they stand. No allocation after
// Setup and SetRate.
class OutputStages {
 public:
  static constexpr double kTurnMs = 10.0;
  // The longest a turn waits for the paths' fade it came with (a "Zero
  // Latency" priming, a FIR build): past it the turn is made alone.
  static constexpr double kMostWaitMs = 100.0;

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

  // Before the paths run a block: what a fade begun in them is heard
  // under. changeAsked: the bands or the path were changed since the last
  // block. The paths run at `factor` and are heard `delay` host frames
  // after they run (the down-converter's delay).
  void Offer(FadeCue& cue, bool changeAsked, int factor, double delay);
  // Then, the block's n frames: outputs hold the paths' output and get
  // what is heard. history holds the input up to the block's end, and the
  // output is `latency` frames late. bankHolds: the paths hold back a
  // change they have not begun to fade to yet.
  void Process(const InputHistory& history, int latency, const FadeCue& cue, bool bankHolds, double** outputs,
               int nFrames);

 private:
  // A turn of "Phase" and "Output Gain" that waits for the paths' fade.
  struct Waiting {
    bool on = false;
    double phase = 1.0, gain = 1.0;
    int frames = 0;  // waited so far
  };
  static double PhaseOf(const ParamMirrors& m);
  static double GainOf(const ParamMirrors& m);

  // The turn waiting begins with the paths' fade, after holding, or alone.
  void BeginTurns(const FadeCue& cue, bool bankHolds, int nFrames);
  // The block's input as late as the output, `offset` on, k frames (at
  // most kChunk), into mDelayed; the right channel is silence on a mono
  // input.
  void ReadDelayed(const InputHistory& history, int latency, int n, int offset, int k);
  // The phase, turning by phases where not null.
  void ApplyPhase(double** outputs, const double* phases, int nFrames);
  // The loudness gain of each frame, from the outputs against the input as
  // late as them, applied to the outputs; unless they are `phased`
  // already, measured through the phase's turn (phases, where not null).
  void MatchLoudness(const InputHistory& history, int latency, double** outputs, bool phased, const double* phases,
                     int nFrames);
  // Post analyser and output gain, in this order: the analyser sees what
  // is heard before the output gain. heardGains, where not null, holds the
  // output gain of each frame as the heard stage gave it.
  void ApplyOutputGain(double** outputs, const double* heardGains, int nFrames);

  const ParamMirrors* mMirrors;
  LoudnessHook* mLoudness = nullptr;
  AnalyzerFeed* mPostAnalyzer = nullptr;
  HeardStage mHeard;
  OutputRamps mRamps;
  Waiting mWaiting;
  int mMostWait = 4800;
  bool mPlaying = false;
  int mNumInputs = 2;
  int mNumOutputs = 2;

  // The match's mode as last heard, and its turn to another: from the gain
  // it last gave to the gains it gives now.
  int mMatchMode = 0;
  FactorRamp mMatchTurn;
  double mMatchFrom = 1.0;
  double mLastMatchGain = 1.0;

  // The input as late as the output and the loudness gains, a chunk at a
  // time.
  static constexpr int kChunk = 1024;
  double mDelayed[2][kChunk] = {};
  double mChunk[kChunk] = {};
  double mTurn[kChunk] = {};
  // The filtered output through the phase's turn, as the match measures it.
  double mPhased[2][kChunk] = {};
  // The output gain of each frame of a block in which a band heard is
  // turned to or from, as large as the largest block.
  std::vector<double> mHeardGains;
};
