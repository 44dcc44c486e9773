#pragma once

#include "plugin/engine/BandListen.h"
#include "plugin/engine/ChainFader.h"
#include "plugin/engine/InputHistory.h"

// What the listener hears, one stage after the paths, at the host rate:
// the filtered output ("AB" on, with the loudness match's gain), the dry
// input as late as the output ("AB" off), or the band listen of that dry
// input (neither gained by the match). "AB" and band listen turn from one
// to another over 10 ms. It comes after a switch's crossfade
// between two paths too, so a new path is heard through the same mix as
// the one it replaces, and nothing it hears stops with a path.
//
// The dry input is the engine's input history read at the latency. A new
// latency moves where it is read, turning from the latency heard to the
// new one over the same 10 ms (for a switch of path, along with the
// switch's crossfade, which has the same weights): the dry signal and the
// listen never go silent and never step, and nothing is emptied.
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

  // From scratch for the host rate: listen off and at rest, the dry input
  // read at no latency; nothing fades at the next block.
  void Setup(double hostRate);
  // A new host rate: the listen keeps its frequency, gain and switch.
  void SetRate(double hostRate);
  // The next block takes "AB", band listen and the dry input's latency as
  // they stand, without a fade (a set-up, a reset, a host that stopped in
  // the middle of a fade).
  void Jump() { mPlaying = false; }

  // The dry input is the input `latency` frames late from the next block
  // on, reached over the fade while the stage plays (once the listen
  // there is primed, while a band is heard).
  void SetDryLatency(int latency);
  // Where the dry input is read, or is turning (or about to turn) to.
  int GetDryLatency() const { return mTapLatency[mWaiting >= 0 ? mWaiting : mTaps.Target()]; }

  // Band listen on at a frequency and gain (at most 0.499 of the rate is
  // designed), or a new design for the one on; off. A listen switched on
  // is primed before it is heard unless its sections still run.
  void StartListen(double frequencyHz, double gainDb);
  void StopListen() { mListenOn = false; }
  bool IsListening() const { return mListenOn; }
  // The listen of the latency the dry input is read at, or turns to.
  const BandListen& GetListen() const { return mListens[mTaps.Target()]; }
  // A listened band is heard, or is being faded to: the output gain is
  // unity for it.
  bool IsListenHeard() const { return mHeard.Target() == kListen; }
  // The block ahead turns to or from a listened band (after Follow): the
  // output gain turns with it, and Process gives it.
  bool TurnsListen() const { return mHeard.IsMoving() && mHeard.Uses(kListen); }
  // Whether the block ahead hears the filtered output alone, with nothing
  // fading: Process leaves it as it is.
  bool HearsWetOnly() const { return !mHeard.IsMoving() && mHeard.Target() == kWet; }

  // Once a block, before Process, when the history holds the block's n
  // frames: the listens wanted are brought up to the present, and what
  // is heard turns to what "AB" (abOn) and the listen ask for.
  void Follow(const InputHistory& history, bool abOn, int n);
  // The block's n frames: out0/out1 hold the paths' output and get what is
  // heard (out1 null on a mono output). While a band is turned to or from,
  // gains holds the output gain of each of the n frames, which the
  // filtered and the dry signal take, and gets the gain of what is heard:
  // the band is heard at unity, and the turn mixes the two as they are
  // heard, not the output gain's turn times the mix's (which rises about
  // 1 dB above both ends where they are equally loud). No allocation.
  void Process(const InputHistory& history, double* out0, double* out1, int n, double* gains = nullptr);

 private:
  enum { kWet = 0, kDry = 1, kListen = 2 };
  static constexpr int kTaps = ChainFader::kNumSources;
  static constexpr int kChunk = 256;

  // The tap reads the input at `latency` from now on; its listen starts
  // over.
  void TakeTap(int tap, int latency);
  // The dry input of frames [from, from + n) of the block into mDry, and
  // while the taps turn each one's reading into mTap.
  void ReadDry(const InputHistory& history, int64_t from, int n);
  // Every tap read has its listen running.
  bool ListensRun() const;

  ChainFader mHeard;
  bool mPlaying = false;  // a block ran since the last Jump
  bool mListenOn = false;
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
  double mSpare[kChunk] = {};  // the second channel of a mono output
  double mWeights[kChunk] = {};
};
