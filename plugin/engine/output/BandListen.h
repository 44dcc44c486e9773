#pragma once

#include <cstdint>

#include "plugin/engine/InputHistory.h"

// Band listen: while the user auditions a band, the bank's output is a
// narrow band-pass of the input around one frequency instead of the
// equalised signal. Each channel runs two equal second-order band-pass
// sections in series (bilinear transform of s d / (s^2 + s d + 1), with
// d = 1/Q), steeper than one section at the same width.
struct ListenSection {
  double s1 = 0.0, s2 = 0.0;  // the last two intermediate values
  double d = 0.0;             // inverse quality
  double k = 0.0;             // prewarp, 1 / tan(pi f / rate)
  double norm = 0.0;
  double a1 = 0.0, a2 = 0.0, b0 = 0.0;
  double gain = 1.0;  // linear

  // w = b0 x - (a2 s2 + a1 s1); y = (w - s2) gain: the numerator b0 (1 - z^-2)
  // is shared between the two outputs of the recursion.
  double Process(double x) {
    const double w = b0 * x - (a2 * s2 + a1 * s1);
    const double y = (w - s2) * gain;
    s2 = s1;
    s1 = w;
    return y;
  }
};

// A listen that started from rest would ring in at the band's frequency
// (a residual of -12 dBFS for tens of milliseconds at a few hundred Hz),
// so the sections are brought up to the present first: a listen switched
// on runs them from rest over the last stretch of what they would have
// heard (Prime), read from the engine's input history, long enough for
// their response to the input before it to have decayed, before the
// output turns to them.
class BandListen {
 public:
  static constexpr double kWidth = 0.5;
  static constexpr double kStartFrequencyHz = 10.0;
  // The most past input a listen is brought up to the present on: the
  // sections' memory of their start has decayed below -140 dB from 67 Hz
  // up; a listen under it starts with a remnant of that far back.
  static constexpr double kMaxPrimeSeconds = 0.2;
  // What a frame of priming costs (two channels, two sections each, and
  // the history's copy), in nanoseconds of the reference machine
  // (band_listen_bench), with some margin.
  static constexpr double kPrimeFrameNs = 8.0;

  // Designs all four sections at the start frequency with unity gain and
  // clears their state; listening off.
  void Init(double rate);
  // Redesigns at a new frequency and gain, at the rate of Init or
  // Redesign; the state is kept. The frequency is held below half the
  // rate, where the prewarp would turn negative and the sections unstable.
  void Design(double frequencyHz, double gainDb);
  // Keeps frequency and gain, for a new rate.
  void Redesign(double rate);

  // On: unless the sections still run (a listen that fades out), they are
  // primed before they are heard. Off: the caller fades them out and then
  // lets them rest (Rest).
  void SetActive(bool active);
  bool IsActive() const { return mActive; }
  // The sections are up to the present: they can be heard.
  bool IsRunning() const { return mRunning; }
  void Rest() { mRunning = mPriming = false; }
  double GetFrequencyHz() const { return mFrequencyHz; }
  double GetGainDb() const { return mGainDb; }

  // Runs a listen switched on over what it would have heard: the frames of
  // `heard` before `until`, the first frame it hears next, from rest over
  // the last PrimeFrames of them, PrimeFramesPerCall of them at most in the
  // call before a block of `coming` frames. Called once a block; true once
  // the sections run. A call whose `until` does not follow on from the
  // last one's (another latency, a history begun again) starts the priming
  // over. Frames before the history's start are silence. No allocation.
  bool Prime(const InputHistory& heard, int64_t until, int coming);
  // The past input a listen at frequencyHz is primed on, in frames at
  // rate.
  static int PrimeFrames(double frequencyHz, double rate);
  // The frames one call before a block of `coming` frames at `rate` may
  // prime: the block's share of time for it (PrimeBudget), and at least
  // the block and a quarter, so a priming always gains on the present. A
  // block of any length reaches as far back in the same time: a low listen
  // is heard within the same few milliseconds whatever the blocks' size.
  static int64_t PrimeFramesPerCall(int coming, double rate);

  // Channel 0 left (or mono), 1 right: its two sections in turn.
  double Process(int channel, double x) {
    ListenSection* s = mSections[channel & 1];
    return s[1].Process(s[0].Process(x));
  }

  // n samples of one channel from in to out (which may be the same buffer),
  // as n calls of Process would give them.
  void ProcessBlock(int channel, const double* in, double* out, int n);

  const ListenSection& GetSection(int channel, int stage) const { return mSections[channel & 1][stage & 1]; }

 private:
  void ClearState();
  // From rest, at the next Prime.
  void StartPriming();

  ListenSection mSections[2][2];  // [channel][first, second]
  double mFrequencyHz = kStartFrequencyHz;
  double mGainDb = 0.0;
  double mRate = 0.0;
  bool mActive = false;
  bool mRunning = false;
  bool mPriming = false;
  bool mPrimeBegun = false;     // the priming has a start in the history
  int64_t mPrimedTo = 0;        // the frame of the history priming goes on from
  int64_t mNextUntil = 0;       // where the next call's `until` follows on
  uint64_t mPrimeEpoch = 0;     // of the history the priming reads
  static constexpr int kPrimeChunk = 256;
  double mChunk[2][kPrimeChunk] = {};
};
