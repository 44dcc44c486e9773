#include "plugin/engine/BandPoles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/filters/Cascade.h"
#include "plugin/engine/BandProcessing.h"
#include "plugin/engine/BandTypes.h"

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
// The most stages whose rings Ring weighs by a fade: a section and the
// peak's correction, a tilt's two.
constexpr int kMostStagesFaded = 2;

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
  copy(other.mPoleInverse, mPoleInverse, mStageCount);
  copy(other.mPoleWeight, mPoleWeight, mStageCount);
  copy(other.mGainAfter, mGainAfter, mStageCount);
  mToneCount = other.mToneCount;
  mEdgeCount = other.mEdgeCount;
  copy(other.mTones, mTones, mToneCount);
  mPeakGain = other.mPeakGain;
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

void BandPoles::FindGainsAfter() {
  // The frequencies looked at (each stage's pole, 0 Hz and the Nyquist
  // frequency), and z^-1 there, at the rate and at half of it (a stage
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
  // |H| of every stage at every frequency, [stage][frequency].
  double gain[kMaxStages][kMaxStages + 2];
  for (int j = 0; j < mStageCount; ++j) {
    for (int f = 0; f < count; ++f) gain[j][f] = StageGain(mCoefficients[j], z1[f][mTwice[j] ? 1 : 0]);
  }
  // The whole band's gain is the product of the stages' as they stand.
  mPeakGain = 0.0;
  for (int f = 0; f < count; ++f) {
    if (f < mStageCount && mPoleCount[f] == 0) continue;
    double whole = 1.0;
    for (int j = 0; j < mStageCount; ++j) whole *= gain[j][f];
    if (whole < 1e300) mPeakGain = std::max(mPeakGain, whole);
  }
  for (int i = 0; i < mStageCount; ++i) {
    mGainAfter[i] = 1.0;
    if (mPoleCount[i] == 0) continue;
    for (int j = i + 1; j < mStageCount; ++j) mGainAfter[i] *= gain[j][i];
  }
}

namespace {

// The peak of r[n] = c p^n + d q^n (n >= 0), a stage's free response
// given as R(z) = P(z^-1) / A(z^-1), P of degree up to three, A's poles p
// and q (or p alone): each pole's share is P(1/p) p / (p - q), whatever
// part of P stays beside the poles lasting only its first samples. So the
// peak is the sum over the poles of |P(1/p)| times the pole's weight
// (Take: |p| / |p - q|, 1 for a pole alone); and what a fade leaves heard
// of it, each pole's share times `heard`.
void FreeResponsePeaks(const std::complex<double>* numerator, int degree, const std::complex<double>* inverses,
                       const double* weights, const double* heard, int poleCount, double* peak, double* heardPeak) {
  *peak = *heardPeak = 0.0;
  for (int k = 0; k < poleCount; ++k) {
    std::complex<double> sum = numerator[degree];
    for (int j = degree - 1; j >= 0; --j) sum = sum * inverses[k] + numerator[j];
    const double magnitude = Magnitude(sum);
    *peak += magnitude * weights[k];
    *heardPeak += magnitude * weights[k] * heard[k];
  }
}

// What a fade of `frames` frames, its weight 0.5 - 0.5 cos from 0 to 1
// (ChainFader's), leaves heard of a ring that decays by `decay` nepers a
// frame and starts with the fade: the peak of w(t) e^(-decay t), at
// x = pi t / frames = 2 atan(a), a = pi / (decay frames), where the fade's
// rise meets the decay: a^2 / (1 + a^2) e^(-(2 decay frames / pi) atan a).
// 1 for no fade; a ring that has died away within the fade is not heard.
double HeardThroughFade(double decay, int frames) {
  if (frames <= 0 || !(decay > 0.0)) return 1.0;
  const double span = decay * frames;
  const double a = kPi / span;
  return a * a / (1.0 + a * a) * std::exp(-2.0 * span / kPi * std::atan(a));
}

// a / b, without the library's care for overflow: the values here are far
// from it.
std::complex<double> Over(std::complex<double> a, std::complex<double> b) { return a * std::conj(b) / Norm(b); }

}  // namespace

int BandPoles::FadeThatCounts(const BandPoles& to, int fadeFrames) {
  return to.mStageCount > kMostStagesFaded ? 0 : fadeFrames;
}

double BandPoles::Ring(const BandPoles& from, const BandPoles& to, int fadeFrames, double* unfaded) {
  if (unfaded) *unfaded = std::numeric_limits<double>::infinity();
  constexpr double kUnbounded = std::numeric_limits<double>::infinity();
  if (from.mStageCount != to.mStageCount || from.mDirectForm1 != to.mDirectForm1) return kUnbounded;
  for (int i = 0; i < from.mStageCount; ++i) {
    if (from.mPoleCount[i] != to.mPoleCount[i]) return kUnbounded;
    for (int k = 0; k < to.mPoleCount[i]; ++k) {
      // A pole on or past the unit circle, or not a number: no state is safe.
      if (!(from.mPoles[i][k].real() < 0.0) || !(to.mPoles[i][k].real() < 0.0)) return kUnbounded;
    }
  }
  // Tones at 0 Hz, at the Nyquist frequency, at the two designs'
  // frequencies (and edges, where Q moves) and at the resonances of `to`:
  // z^-1 at the rate, and at twice it.
  std::complex<double> tones[2 + 3 + kMaxTones][2] = {{1.0, 1.0}, {-1.0, {0.0, -1.0}}};
  int toneCount = 2;
  const auto add = [&](const BandPoles& p, int t) {
    tones[toneCount][0] = p.mTones[t][0];
    tones[toneCount++][1] = p.mTones[t][1];
  };
  if (from.mTones[0][0] != to.mTones[0][0]) add(from, 0);
  for (int t = 0; t < to.mToneCount - to.mEdgeCount; ++t) add(to, t);
  // The edges, for a move of Q.
  if (from.mInputs.q != to.mInputs.q) {
    for (int t = from.mToneCount - from.mEdgeCount; t < from.mToneCount; ++t) add(from, t);
    for (int t = to.mToneCount - to.mEdgeCount; t < to.mToneCount; ++t) add(to, t);
  }
  // What the fade leaves heard of each pole's ring. A ring passes through
  // the stages after it and sets their own poles ringing: it dies away no
  // sooner than the slowest of them, and through copies of one section it
  // rises for as many decay times as there are copies before it falls,
  // past any fade: heard whole. A cascade of more stages (a steep cut)
  // reshapes its stages' rings beyond what this follows: heard whole too.
  fadeFrames = FadeThatCounts(to, fadeFrames);
  double heard[kMaxStages][2];
  double slowest = std::numeric_limits<double>::infinity();
  int alike = 0;  // stages from here on whose slowest poles decay as `slowest`
  for (int i = to.mStageCount - 1; i >= 0; --i) {
    double stage = std::numeric_limits<double>::infinity();
    for (int k = 0; k < to.mPoleCount[i]; ++k) {
      stage = std::min(stage, -to.mPoles[i][k].real() * (to.mTwice[i] ? 2.0 : 1.0));
    }
    if (stage < slowest * (1.0 - kAlikeDecay)) {
      slowest = stage;
      alike = 1;
    } else if (stage <= slowest * (1.0 + kAlikeDecay)) {
      ++alike;
    }
    const double share = alike > 1 ? 1.0 : HeardThroughFade(std::max(slowest, 0.0), fadeFrames);
    for (int k = 0; k < to.mPoleCount[i]; ++k) heard[i][k] = share;
  }
  double most = 0.0, mostUnfaded = 0.0;
  for (int t = 0; t < toneCount; ++t) {
    std::complex<double> delays[2][2];
    for (int rate = 0; rate < 2; ++rate) {
      delays[rate][0] = tones[t][rate];
      delays[rate][1] = tones[t][rate] * tones[t][rate];
    }
    // The tone's phasor at the stage's input under each design, and the
    // ring at the band's output so far.
    std::complex<double> u0 = 1.0, u1 = 1.0;
    double ring = 0.0, ringUnfaded = 0.0;
    for (int i = 0; i < to.mStageCount; ++i) {
      const double* c0 = from.mCoefficients[i];
      const double* c = to.mCoefficients[i];
      const std::complex<double> z1 = delays[to.mTwice[i] ? 1 : 0][0], z2 = delays[to.mTwice[i] ? 1 : 0][1];
      const std::complex<double> den0 = 1.0 + z1 * c0[3] + z2 * c0[4], den1 = 1.0 + z1 * c[3] + z2 * c[4];
      const std::complex<double> y0 = Over(u0 * (c0[0] + z1 * c0[1] + z2 * c0[2]), den0);
      const std::complex<double> y1 = Over(u1 * (c[0] + z1 * c[1] + z2 * c[2]), den1);
      // The numerator of the free response from the state's difference,
      // the inputs being alike from now on.
      std::complex<double> p[4];
      int degree = 1;
      if (to.mDirectForm1) {
        // x1, x2, y1, y2: the stage's past inputs and outputs.
        const std::complex<double> dx = u0 - u1, dy = y0 - y1;
        p[0] = (c[1] * dx - c[3] * dy) * z1 + (c[2] * dx - c[4] * dy) * z2;
        p[1] = (c[2] * dx - c[4] * dy) * z1;
      } else {
        // Direct form II: w1, w2, the input through the poles alone, whose
        // free response the numerator hears.
        const std::complex<double> dw = Over(u0, den0) - Over(u1, den1);
        const std::complex<double> w0 = -c[3] * dw * z1 - c[4] * dw * z2, w1 = -c[4] * dw * z1;
        p[0] = c[0] * w0;
        p[1] = c[0] * w1 + c[1] * w0;
        p[2] = c[1] * w1 + c[2] * w0;
        p[3] = c[2] * w1;
        degree = 3;
      }
      if (to.mPoleCount[i] > 0) {
        double stage, stageHeard;
        FreeResponsePeaks(p, degree, to.mPoleInverse[i], to.mPoleWeight[i], heard[i], to.mPoleCount[i], &stage,
                          &stageHeard);
        if (!(stage * to.mGainAfter[i] < kUnbounded)) return kUnbounded;
        ringUnfaded += stage * to.mGainAfter[i];
        ring += stageHeard * to.mGainAfter[i];
      }
      u0 = y0;
      u1 = y1;
    }
    const double held = std::max({Magnitude(u0), Magnitude(u1), kHeldFloor});
    most = std::max(most, ring / held);
    mostUnfaded = std::max(mostUnfaded, ringUnfaded / held);
  }
  if (unfaded) *unfaded = mostUnfaded;
  return most;
}

int64_t BandPoles::SettleFrames(int64_t most) const {
  double slowest = std::numeric_limits<double>::infinity();
  for (int i = 0; i < mStageCount; ++i) {
    for (int k = 0; k < mPoleCount[i]; ++k) slowest = std::min(slowest, -mPoles[i][k].real());
  }
  if (!(slowest > 0.0)) return slowest == std::numeric_limits<double>::infinity() ? 0 : most;
  // Stages that share the slowest decay make a repeated pole: the
  // response rises as t^(m-1) before it falls, so it takes longer to fall.
  int repeats = 0;
  for (int i = 0; i < mStageCount; ++i) {
    for (int k = 0; k < mPoleCount[i]; ++k) {
      if (-mPoles[i][k].real() <= slowest * (1.0 + kAlikeDecay)) {
        ++repeats;
        break;
      }
    }
  }
  // With u the time in decay constants: (m-1) ln(u / (m-1)) - (u - (m-1))
  // = -kSettleNepers, from the peak at u = m-1 on; a few steps of
  // u = A + (m-1)(1 + ln(u / (m-1))) find it.
  const double m1 = repeats - 1.0;
  const double nepers = kSettleNepers + std::log(std::max(1.0, mPeakGain));
  double u = nepers + m1;
  for (int step = 0; step < 12 && m1 > 0.0; ++step) u = nepers + m1 * (1.0 + std::log(u / m1));
  const double frames = std::ceil(u / slowest);
  return frames < static_cast<double>(most) ? static_cast<int64_t>(frames) : most;
}
