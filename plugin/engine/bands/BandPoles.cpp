#include "plugin/engine/bands/BandPoles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/filters/Cascade.h"
#include "plugin/engine/bands/BandProcessing.h"
#include "plugin/engine/bands/BandTypes.h"

namespace {

// |z|^2 and |z|, without std::norm's detour through std::abs (a hypot).
double Norm(std::complex<double> z) { return z.real() * z.real() + z.imag() * z.imag(); }
double Magnitude(std::complex<double> z) { return std::sqrt(Norm(z)); }

// 80 dB in nepers, and one more: a response's swings stay below the
// envelope its poles set, its peak too.
constexpr double kSettleNepers = 80.0 / 8.685889638065037 + 1.0;
// Stages whose slowest poles decay within this share of each other count
// as one repeated pole.
constexpr double kAlikeDecay = 0.01;
constexpr double kPi = 3.14159265358979323846;
// Poles from this Q up ring from a tone on them by more than from one at
// the band's frequency (a bell's at Q 1 ring as much from either).
constexpr double kResonantQ = 1.5;
// The most a gentle band lifts or lowers anything (6 dB).
constexpr double kGentleGain = 2.0;

}  // namespace

void BandPoles::AddStage(double b0, double b1, double b2, double a1, double a2, bool twice) {
  if (mStageCount >= kMaxStages) return;
  double* c = mCoefficients[mStageCount];
  c[0] = b0;
  c[1] = b1;
  c[2] = b2;
  c[3] = a1;
  c[4] = a2;
  mTwice[mStageCount] = twice;
  std::complex<double>* s = mPoles[mStageCount];
  std::complex<double>* z = mPoleZ[mStageCount];
  int& n = mPoleCount[mStageCount++];
  n = 0;
  if (a2 == 0.0) {
    // First order; a pole at 0 (a gain) remembers nothing.
    if (a1 != 0.0) z[n++] = -a1;
  } else {
    const std::complex<double> root = std::sqrt(std::complex<double>(a1 * a1 - 4.0 * a2, 0.0));
    z[0] = (-a1 + root) * 0.5;
    z[1] = (-a1 - root) * 0.5;
    n = 2;
    // One order for every design: the upper half plane's pole (or the
    // larger real one) first, so that a stage's poles meet their own next
    // time.
    const auto first = [](const std::complex<double>& x, const std::complex<double>& y) {
      return x.imag() != y.imag() ? x.imag() > y.imag() : x.real() > y.real();
    };
    if (first(z[1], z[0])) std::swap(z[0], z[1]);
  }
  // The numerator's zeros: b0 (1 - z1 z^-1)(1 - z2 z^-1).
  int& zeros = mZeroCount[mStageCount - 1];
  std::complex<double>* zero = mZeroZ[mStageCount - 1];
  zeros = 0;
  if (b0 != 0.0 && b2 != 0.0) {
    const std::complex<double> root = std::sqrt(std::complex<double>(b1 * b1 - 4.0 * b0 * b2, 0.0));
    zero[0] = (-b1 + root) / (2.0 * b0);
    zero[1] = (-b1 - root) / (2.0 * b0);
    zeros = 2;
  } else if (b0 != 0.0 && b1 != 0.0) {
    zero[zeros++] = -b1 / b0;
  }
  // s = ln z: the real logarithm of |z| and the angle, without the
  // complex logarithm's care for extremes.
  for (int k = 0; k < n; ++k) {
    // A complex pair's second pole is the first's conjugate, and so its s.
    s[k] = k == 1 && z[1] == std::conj(z[0]) ? std::conj(s[0])
                                             : std::complex<double>(0.5 * std::log(Norm(z[k])),
                                                                    std::atan2(z[k].imag(), z[k].real()));
  }
  // What the free response of a state takes of each pole (FreeResponsePeak).
  // Poles nearly alike (a low, well damped pair, or a repeated real pole)
  // rise as n p^n before they fall, to about 1/e of that over their decay,
  // which takes the place of the distance between them where it is the
  // larger.
  double* weight = mPoleWeight[mStageCount - 1];
  std::complex<double>* inverse = mPoleInverse[mStageCount - 1];
  for (int k = 0; k < n; ++k) inverse[k] = std::conj(z[k]) / Norm(z[k]);
  if (n == 1) weight[0] = 1.0;
  if (n == 2) {
    const double decay = std::min(1.0 - Magnitude(z[0]), 1.0 - Magnitude(z[1]));
    const double apart = std::max(Magnitude(z[0] - z[1]), decay);
    weight[0] = Magnitude(z[0]) / apart;
    weight[1] = Magnitude(z[1]) / apart;
  }
}

BandPoles& BandPoles::operator=(const BandPoles& other) {
  if (this == &other) return *this;
  mInputs = other.mInputs;
  mDirectForm1 = other.mDirectForm1;
  mStageCount = other.mStageCount;
  // The first `count` rows of an array, its rows arrays or not.
  const auto copy = [](const auto& from, auto& to, int count) {
    const auto* first = &from[0];
    std::copy_n(reinterpret_cast<const char*>(first), sizeof(from[0]) * static_cast<size_t>(count),
                reinterpret_cast<char*>(&to[0]));
  };
  copy(other.mPoleCount, mPoleCount, mStageCount);
  copy(other.mPoles, mPoles, mStageCount);
  copy(other.mCoefficients, mCoefficients, mStageCount);
  copy(other.mTwice, mTwice, mStageCount);
  copy(other.mPoleZ, mPoleZ, mStageCount);
  copy(other.mZeroZ, mZeroZ, mStageCount);
  copy(other.mZeroCount, mZeroCount, mStageCount);
  copy(other.mPoleInverse, mPoleInverse, mStageCount);
  copy(other.mPoleWeight, mPoleWeight, mStageCount);
  copy(other.mGainAfter, mGainAfter, mStageCount);
  mToneCount = other.mToneCount;
  mEdgeCount = other.mEdgeCount;
  copy(other.mTones, mTones, mToneCount);
  mPeakGain = other.mPeakGain;
  mGentle = other.mGentle;
  return *this;
}

bool BandPoles::Describes(const BandFilter& band) const {
  const Inputs& i = mInputs;
  return band.mType == i.type && band.mSlope == i.slope && band.mFrequency == i.frequency && band.mGain == i.gain &&
         band.mQ == i.q && band.mSampleRate == i.sampleRate && band.mCorrectionOn == i.correction;
}

void BandPoles::Take(const BandFilter& band) {
  mInputs = {band.mType, band.mSlope, band.mFrequency, band.mGain, band.mQ, band.mSampleRate, band.mCorrectionOn};
  mStageCount = 0;
  mDirectForm1 = band.mMode == BandFilter::kModeSections;
  if (band.mMode == BandFilter::kModeDesigns) {
    const auto addDesign = [this](const Dsp::Filter& design) {
      const Dsp::Cascade& cascade = design.getCascade();
      for (int i = 0; i < cascade.getNumStages(); ++i) {
        const Dsp::BiquadStage& s = cascade[i];
        AddStage(s.b0, s.b1, s.b2, s.a1, s.a2);
      }
    };
    addDesign(*band.mDesignSet1[band.mIndexA]);
    if (BandUsesSecondDesign(band.mType)) addDesign(*band.mDesignSet2[band.mIndexB]);
  } else if (band.mMode == BandFilter::kModeSections) {
    ForEachRunningSection(band, [this](const BiquadSection& s) {
      AddStage(s.b0n, s.b1n, s.b2n, s.a1n, s.a2n, s.kind == kSectionLowPass1Twice);
    });
    // The flat tilt's level is a gain after its sections: a move of its
    // frequency keeps its state exact, but steps what the bands after it
    // hear.
    if (band.mType == kTypeAFlatTilt) AddStage(band.mOutputFactor, 0.0, 0.0, 0.0, 0.0);
  }
  FindGainsAfter();
  FindTones();
}

void BandPoles::FindTones() {
  // The band's frequency, then the frequencies of its resonant poles, none
  // twice: a resonance rings most from a tone on it (a shelf at Q 10 from a
  // tone on its bump, above the frequency it is set at). Last, a bell's or
  // a shelf's edges: a move of its Q changes it least at its frequency and
  // most on its skirts, where a kept state then differs most (a 68 Hz bell
  // of +11.5 dB moved from Q 1.5 to 2.3 rang 0.7 dB over both settings on
  // noise).
  const double rate = mInputs.sampleRate;
  double angles[kMaxTones];
  int count = 0;
  angles[count++] = rate > 0.0 ? std::min(2.0 * kPi * mInputs.frequency / rate, kPi) : kPi;
  for (int i = 0; i < mStageCount; ++i) {
    if (mPoleCount[i] != 2 || mPoles[i][0].imag() == 0.0) continue;
    const double q = std::abs(mPoles[i][0]) / (-2.0 * mPoles[i][0].real());
    const double w = std::fabs(mPoles[i][0].imag());
    bool known = !(q >= kResonantQ);
    for (int t = 0; t < count && !known; ++t) known = std::fabs(angles[t] - w) <= 1e-3 * w;
    if (!known) angles[count++] = w;
  }
  mEdgeCount = 0;
  // (A cut's Q is its poles' resonance, which the tones on the poles
  // cover; the "D - " shelves take no Q.)
  if (rate > 0.0 && mInputs.q > 0.0 && BandTypeUsesQ(mInputs.type)) {
    const double half = 0.5 / mInputs.q, centre = std::sqrt(1.0 + half * half);
    for (const double edge : {centre - half, centre + half}) {
      const double w = 2.0 * kPi * mInputs.frequency * edge / rate;
      if (w > 0.0 && w < kPi) {
        angles[count++] = w;
        ++mEdgeCount;
      }
    }
  }
  for (int t = 0; t < count; ++t) {
    mTones[t][0] = {std::cos(angles[t]), -std::sin(angles[t])};
    mTones[t][1] = {std::cos(0.5 * angles[t]), -std::sin(0.5 * angles[t])};
  }
  mToneCount = count;
}

namespace {

// |H(z)| of a stage b0, b1, b2, a1, a2 at z^-1 = z1.
double StageGain(const double* c, std::complex<double> z1) {
  const std::complex<double> num = c[0] + z1 * (c[1] + z1 * c[2]);
  const std::complex<double> den = 1.0 + z1 * (c[3] + z1 * c[4]);
  return Magnitude(num) / std::max(Magnitude(den), 1e-300);
}

}  // namespace

double BandPoles::GainAtPole(int stage, std::complex<double> pole) const {
  // On the unit circle at the pole's angle (a stage stepped twice on a held
  // sample meets it at half that angle), each factor of the stage's
  // numerator and denominator no nearer 0 than the pole's decay: a ring of
  // that decay spans that much, so a zero on its frequency (a notch after a
  // notch) does not stop it, and a pole there (copies of one section) lifts
  // it as much as it lifts a tone there, not without bound.
  const double magnitude = Magnitude(pole);
  const double floor = std::max(1.0 - magnitude, 1e-12);
  std::complex<double> w = std::conj(pole) / std::max(magnitude, 1e-300);
  if (mTwice[stage]) w = std::sqrt(w);
  const double* c = mCoefficients[stage];
  double gain = 1.0;
  if (c[0] != 0.0) {
    gain = std::fabs(c[0]);
    for (int k = 0; k < mZeroCount[stage]; ++k) gain *= std::max(Magnitude(1.0 - mZeroZ[stage][k] * w), floor);
  } else {
    gain = Magnitude(c[1] * w + c[2] * w * w);
  }
  for (int k = 0; k < mPoleCount[stage]; ++k) gain /= std::max(Magnitude(1.0 - mPoleZ[stage][k] * w), floor);
  return gain;
}

std::complex<double> BandPoles::RunRatePole(int stage) const {
  const std::complex<double> p = mPoleZ[stage][0];
  return mTwice[stage] ? p * p : p;
}

void BandPoles::FindGainsAfter() {
  // The band's largest gain, at 0 Hz, at the Nyquist frequency and at its
  // poles' frequencies: z^-1 there, at the rate and at half of it (a stage
  // stepped twice).
  const int count = mStageCount + 2;
  std::complex<double> z1[kMaxStages + 2][2];
  for (int f = 0; f < count; ++f) {
    // cos w from the pole itself (z / |z|), and the half angle's from it,
    // rather than from the angle: no trigonometry.
    double c = 1.0;  // 0 Hz, and a stage without poles
    if (f == mStageCount + 1) {
      c = -1.0;
    } else if (f < mStageCount && mPoleCount[f] > 0) {
      c = std::clamp(mPoleZ[f][0].real() / std::max(Magnitude(mPoleZ[f][0]), 1e-300), -1.0, 1.0);
    }
    const double half = std::sqrt(0.5 * (1.0 + c));
    z1[f][0] = {c, -std::sqrt(std::max(0.0, 1.0 - c * c))};
    z1[f][1] = {half, -std::sqrt(std::max(0.0, 1.0 - half * half))};
  }
  mPeakGain = 0.0;
  double least = 1e300;
  for (int f = 0; f < count; ++f) {
    if (f < mStageCount && mPoleCount[f] == 0) continue;
    double whole = 1.0;
    for (int j = 0; j < mStageCount; ++j) whole *= StageGain(mCoefficients[j], z1[f][mTwice[j] ? 1 : 0]);
    if (whole < 1e300) mPeakGain = std::max(mPeakGain, whole);
    least = std::min(least, whole);
  }
  mGentle = mPeakGain <= kGentleGain && least >= 1.0 / kGentleGain;
  for (int i = 0; i < mStageCount && mGentle; ++i) {
    if (mPoleCount[i] != 2 || mPoles[i][0].imag() == 0.0) continue;
    mGentle = std::abs(mPoles[i][0]) / (-2.0 * mPoles[i][0].real()) < kResonantQ;
  }
  // What a stage's ring meets in the stages after it (GainAtPole: a notch
  // after a notch has its zero on the ring's frequency, and passes the ring
  // all the same).
  for (int i = 0; i < mStageCount; ++i) {
    mGainAfter[i] = 1.0;
    if (mPoleCount[i] == 0) continue;
    const std::complex<double> p = RunRatePole(i);
    for (int j = i + 1; j < mStageCount; ++j) mGainAfter[i] *= GainAtPole(j, p);
  }
}

int64_t BandPoles::SettleFrames(int64_t most) const {
  const BandPoles* self = this;
  return SettleFrames(&self, 1, most);
}

int64_t BandPoles::SettleFrames(const BandPoles* const* bands, int count, int64_t most) {
  double slowest = std::numeric_limits<double>::infinity();
  double gain = 1.0;
  for (int b = 0; b < count; ++b) {
    const BandPoles& p = *bands[b];
    for (int i = 0; i < p.mStageCount; ++i) {
      for (int k = 0; k < p.mPoleCount[i]; ++k) slowest = std::min(slowest, -p.mPoles[i][k].real());
    }
    // What a start from rest leaves is heard through every band after it.
    gain = std::min(gain * std::max(1.0, p.mPeakGain), 1e300);
  }
  if (!(slowest > 0.0)) return slowest == std::numeric_limits<double>::infinity() ? 0 : most;
  // Stages that share the slowest decay make a repeated pole, in one band
  // or in several in series (alike bands stacked): the response rises as
  // t^(m-1) before it falls, so it takes longer to fall.
  int repeats = 0;
  for (int b = 0; b < count; ++b) {
    const BandPoles& p = *bands[b];
    for (int i = 0; i < p.mStageCount; ++i) {
      for (int k = 0; k < p.mPoleCount[i]; ++k) {
        if (-p.mPoles[i][k].real() <= slowest * (1.0 + kAlikeDecay)) {
          ++repeats;
          break;
        }
      }
    }
  }
  // With u the time in decay constants: (m-1) ln(u / (m-1)) - (u - (m-1))
  // = -kSettleNepers, from the peak at u = m-1 on; a few steps of
  // u = A + (m-1)(1 + ln(u / (m-1))) find it.
  const double m1 = repeats - 1.0;
  const double nepers = kSettleNepers + std::log(gain);
  double u = nepers + m1;
  for (int step = 0; step < 12 && m1 > 0.0; ++step) u = nepers + m1 * (1.0 + std::log(u / m1));
  const double frames = std::ceil(u / slowest);
  return frames < static_cast<double>(most) ? static_cast<int64_t>(frames) : most;
}
