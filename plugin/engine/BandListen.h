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
// so the sections are brought up to the present first: the bank records
// what they hear, or would hear (Record), and a listen switched on runs
// them from rest over the last stretch of it (Prime), long enough for
// their response to the input before it to have decayed, before the
// output turns to them.
class BandListen {
 public:
  static constexpr double kWidth = 0.5;
  static constexpr double kStartFrequencyHz = 10.0;
  // The most past input a listen is brought up to the present on: the
  // sections' memory of their start has decayed below -140 dB from 64 Hz
  // up; a listen under it starts with a remnant of that far back.
  static constexpr double kMaxPrimeSeconds = 0.2;
  // Frames primed in one call at most, so no block takes much longer
  // than the others: a low listen is ready a few blocks later.
  static constexpr int kPrimeFramesPerCall = 8192;

  // Designs all four sections at the start frequency with unity gain and
  // clears their state and what they heard; listening off.
  void Init(double processRate);
  // Room to record kMaxPrimeSeconds at up to this rate. Allocates.
  void Reserve(double maxProcessRate);
  // Redesigns at a new frequency and gain, at the rate of Init or
  // Redesign; the state is kept. The frequency is held below half the
  // rate, where the prewarp would turn negative and the sections unstable.
  void Design(double frequencyHz, double gainDb);
  // Keeps frequency and gain, for a new processing rate; what was recorded
  // at another rate is forgotten.
  void Redesign(double processRate);

  // On: unless the sections still run (a listen that fades out), they are
  // primed before they are heard. Off: the bank fades them out and then
  // lets them rest (Rest).
  void SetActive(bool active);
  bool IsActive() const { return mActive; }
  // The sections are up to the present: they can be heard.
  bool IsRunning() const { return mRunning; }
  void Rest() { mRunning = false; }
  double GetFrequencyHz() const { return mFrequencyHz; }
  double GetGainDb() const { return mGainDb; }

  // n frames the sections hear, or would hear, at the processing rate.
  void Record(const double* in0, const double* in1, int n) { mHeard.Write(in0, in1, n); }
  // Frames the record holds at most: none before Reserve, and Record then
  // keeps nothing.
  int GetRecordCapacity() const { return mHeard.GetCapacity(); }
  // What was recorded: the bank's input at the processing rate, which the
  // bank's own bands are brought up to the present on too.
  const InputHistory& GetRecord() const { return mHeard; }
  // Runs a listen switched on over what was recorded, up to the present
  // or kPrimeFramesPerCall frames, whichever comes first; true once it
  // runs. No allocation.
  bool Prime();
  // The past input a listen at frequencyHz is primed on, in frames at
  // processRate.
  static int PrimeFrames(double frequencyHz, double processRate);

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
  // From rest over the last PrimeFrames of what was recorded.
  void StartPriming();

  ListenSection mSections[2][2];  // [channel][first, second]
  double mFrequencyHz = kStartFrequencyHz;
  double mGainDb = 0.0;
  double mRate = 0.0;
  bool mActive = false;
  bool mRunning = false;
  bool mPriming = false;
  int64_t mPrimedTo = 0;  // the recorded frame priming goes on from
  InputHistory mHeard;
  static constexpr int kPrimeChunk = 256;
  double mChunk[2][kPrimeChunk] = {};
};
