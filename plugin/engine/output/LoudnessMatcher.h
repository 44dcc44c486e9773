#pragma once

// Holds the processed output at the loudness of the unprocessed input: two
// smoothed energy envelopes (input and output) and their level difference,
// limited to +-12 dB, as a gain for the output.
//
// The output is late by the plug-in's latency: the caller hands in the
// input as late as the output (the engine reads its input history at the
// latency), so a new latency changes nothing here and the envelopes go on
// through every switch.
class LoudnessMatcher {
 public:
  // The level difference is scaled by this instead of 20 / ln 10
  // (8.685889638065037): the stored sessions and the sound users know were
  // made with it, so it stays.
  static constexpr double kLevelScale = 8.656170245333781;
  static constexpr double kMaxGainDb = 12.0;

  enum Mode { kModeOff = 0, kModeFast = 1, kModeSlow = 2 };

  // mode: 0 off, 1 fast (0.6 s), 2 slow (3 s), anything else 0.3 s.
  // Clears both envelopes: a new mode or rate, or a reset, starts over.
  void SetLoudnessMatchMode(int mode, double sampleRate);

  // The gain for one frame: in is the input as late as the output (mono
  // callers pass 0 for the right channels). Off: 1, and nothing moves.
  // Both envelopes silent: 0.
  double GetLoudnessMatchGain(double inL, double inR, double outL, double outR);
  // n frames (null right channels read as 0): the gains n calls would give.
  // Off: false, and gains is left alone (every gain would be 1).
  bool GetLoudnessMatchGains(const double* inL, const double* inR, const double* outL, const double* outR,
                             double* gains, int n);

  int GetMode() const { return mMode; }

  // Envelopes and peaks are energies (sums of squares), not levels.
  double GetInputEnvelope() const { return mInput.envelope; }
  double GetOutputEnvelope() const { return mOutput.envelope; }
  double GetInputPeak() const { return mInput.peak; }
  double GetOutputPeak() const { return mOutput.peak; }

 private:
  struct Envelope {
    double rise = 0.0;
    double fall = 0.0;
    double envelope = 0.0;
    double peak = 0.0;

    // Returns ln of the envelope's amplitude (-inf when silent).
    double Follow(double energy);
  };

  Envelope mInput;
  Envelope mOutput;
  int mMode = kModeOff;
};
