#pragma once

#include "plugin/engine/InputHistory.h"
#include "plugin/engine/output/BandListen.h"
#include "plugin/engine/zerolatency/ChainFader.h"

// What is heard beside the paths' filtered output, at the host rate: the
// dry input as late as the output ("AB" off), and the band listen of that
// dry input (the display's audition). The output stages mix them with the
// filtered output (OutputStages); this stage reads and listens.
//
// The dry input is the engine's input history read at the latency. A new
// latency moves where it is read, turning from the latency heard to the
// new one over 10 ms (for a switch of path, along with the switch's
// crossfade, which has the same weights): the dry signal and the listen
// never go silent and never step, and nothing is emptied.
//
// Each latency the dry input is read at has a listen of its own, and the
// turn mixes their outputs, not their inputs: sections fed a blend of two
// latencies would ring with its moving phase (up to a few dB above the
// band at either latency, off its centre), where a blend of the two bands
// stays under the louder. The listen of a new latency is primed before the
// turn to it begins, from the next block on if it needs more than one.
class HeardStage {
 public:
  static constexpr double kFadeMs = 10.0;
  // The most frames one Render call takes.
  static constexpr int kChunk = 256;

  // From scratch for the host rate: no listen wanted and at rest, the dry
  // input read at no latency.
  void Setup(double hostRate);
  // A new host rate: the listen keeps its frequency and gain.
  void SetRate(double hostRate);
  // The next block takes the dry input's latency as it stands, without a
  // turn (a set-up, a reset, a host that stopped in the middle of one).
  void Jump() { mPlaying = false; }

  // The dry input is the input `latency` frames late from the next block
  // on, reached over the turn while the stage plays (once the listen there
  // is primed, while a band is heard).
  void SetDryLatency(int latency);
  // Where the dry input is read, or is turning (or about to turn) to.
  int GetDryLatency() const { return mTapLatency[mWaiting >= 0 ? mWaiting : mTaps.Target()]; }

  // The band listen at a frequency and gain (at most 0.499 of the rate is
  // designed): sections not heard yet start over, and are primed before
  // they are heard; sections heard take it as they run.
  void Design(double frequencyHz, double gainDb);
  // The listen of the latency the dry input is read at, or turns to.
  const BandListen& GetListen() const { return mListens[mTaps.Target()]; }

  // Once a block, before Render, when the history holds the block's n
  // frames: while a band is wanted (listenWanted) or heard (listenHeard)
  // the listens of every latency read are brought up to the present; a
  // listen not wanted rests, and is primed again when it is.
  void Follow(const InputHistory& history, bool listenWanted, bool listenHeard, int n);
  // The listens of every latency read are up to the present: the band can
  // be heard.
  bool IsListenReady() const;
  // After Follow, when neither the dry input nor a band is heard in the
  // block: a turn of the dry input nobody hears has nothing to fade, and
  // it is read where it turns to from here.
  void Unheard();

  // Frames [offset, offset + k) of the block of n frames, in order, k at
  // most kChunk: the dry input into Dry(), and with listen the band heard
  // in it into Listened(); the listens run whenever they are wanted, so
  // they are up to the present when they are heard. No allocation.
  void Render(const InputHistory& history, int n, int offset, int k, bool listen);
  const double* Dry(int channel) const { return mDry[channel & 1]; }
  const double* Listened(int channel) const { return mListened[channel & 1]; }

 private:
  static constexpr int kTaps = ChainFader::kNumSources;

  // The tap reads the input at `latency` from now on; its listen starts
  // over.
  void TakeTap(int tap, int latency);
  // The dry input of frames [from, from + n) of the block into mDry, and
  // while the taps turn each one's reading into mTap.
  void ReadDry(const InputHistory& history, int64_t from, int n);

  bool mPlaying = false;  // a block ran since the last Jump
  // A band was wanted or heard at the last block.
  bool mListenUsed = false;
  // The latencies the dry input is read at while it turns from one to
  // another, their weights and their listens.
  ChainFader mTaps;
  int mTapLatency[kTaps] = {};
  BandListen mListens[kTaps];
  // A tap the dry input turns to once its listen is primed, or -1.
  int mWaiting = -1;
  double mTap[kTaps][2][kChunk] = {};
  double mDry[2][kChunk] = {};
  double mListened[2][kChunk] = {};
  double mWeights[kChunk] = {};
};
