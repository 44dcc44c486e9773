#include "plugin/engine/BandPoles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/filters/Cascade.h"
#include "plugin/engine/BandProcessing.h"

namespace {

// 80 dB in nepers, and one more: a response's swings stay below the
// envelope its poles set, its peak too.
constexpr double kSettleNepers = 80.0 / 8.685889638065037 + 1.0;
// Stages whose slowest poles decay within this share of each other count
// as one repeated pole.
constexpr double kAlikeDecay = 0.01;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

void BandPoles::AddStage(double b0, double b1, double b2, double a1, double a2, bool twice, double nyquistGain,
                         double dcGain) {
  if (mStageCount >= kMaxStages) return;
  double* c = mCoefficients[mStageCount];
  c[0] = b0;
  c[1] = b1;
  c[2] = b2;
  c[3] = a1;
  c[4] = a2;
  mTwice[mStageCount] = twice;
  mNyquistGain[mStageCount] = nyquistGain;
  mLevel[mStageCount] = std::max(nyquistGain, dcGain);
  std::complex<double>* s = mPoles[mStageCount];
  int& n = mPoleCount[mStageCount++];
  n = 0;
  if (a2 == 0.0) {
    // First order; a pole at 0 (a gain) remembers nothing.
    if (a1 != 0.0) s[n++] = std::log(std::complex<double>(-a1, 0.0));
    return;
  }
  const std::complex<double> root = std::sqrt(std::complex<double>(a1 * a1 - 4.0 * a2, 0.0));
  s[0] = std::log((-a1 + root) * 0.5);
  s[1] = std::log((-a1 - root) * 0.5);
  n = 2;
  // One order for every design: the upper half plane's pole (or the larger
  // real one) first, so that a stage's poles meet their own next time.
  const auto first = [](const std::complex<double>& x, const std::complex<double>& y) {
    return x.imag() != y.imag() ? x.imag() > y.imag() : x.real() > y.real();
  };
  if (first(s[1], s[0])) std::swap(s[0], s[1]);
}

bool BandPoles::Describes(const BandFilter& band) const {
  return band.mType == mType && band.mSlope == mSlope && band.mFrequency == mFrequency && band.mGain == mGain &&
         band.mQ == mQ && band.mSampleRate == mSampleRate && band.mCorrectionOn == mCorrectionOn;
}

void BandPoles::Take(const BandFilter& band) {
  mType = band.mType;
  mSlope = band.mSlope;
  mFrequency = band.mFrequency;
  mGain = band.mGain;
  mQ = band.mQ;
  mSampleRate = band.mSampleRate;
  mCorrectionOn = band.mCorrectionOn;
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
      AddStage(s.b0n, s.b1n, s.b2n, s.a1n, s.a2n, s.kind == kSectionLowPass1Twice,
               std::fabs((s.b0n - s.b1n + s.b2n) / (1.0 - s.a1n + s.a2n)),
               std::fabs((s.b0n + s.b1n + s.b2n) / (1.0 + s.a1n + s.a2n)));
    });
  }
  FindGainsAfter();
}

namespace {

// |H(z)| of a stage b0, b1, b2, a1, a2 at z^-1 = z1.
double StageGain(const double* c, std::complex<double> z1) {
  const std::complex<double> num = c[0] + z1 * (c[1] + z1 * c[2]);
  const std::complex<double> den = 1.0 + z1 * (c[3] + z1 * c[4]);
  return std::abs(num) / std::max(std::abs(den), 1e-300);
}

}  // namespace

void BandPoles::FindGainsAfter() {
  // The frequencies looked at (each stage's pole, 0 Hz and the Nyquist
  // frequency), and z^-1 there, at the rate and at half of it (a stage
  // stepped twice).
  const int count = mStageCount + 2;
  double w[kMaxStages + 2];
  std::complex<double> z1[kMaxStages + 2][2];
  for (int f = 0; f < count; ++f) {
    w[f] = f == mStageCount ? 0.0 : f == mStageCount + 1 ? kPi : mPoleCount[f] > 0 ? std::fabs(mPoles[f][0].imag()) : 0.0;
    z1[f][0] = std::polar(1.0, -w[f]);
    z1[f][1] = std::polar(1.0, -0.5 * w[f]);
  }
  // |H| of every stage at every frequency, [stage][frequency].
  double gain[kMaxStages][kMaxStages + 2];
  for (int j = 0; j < mStageCount; ++j) {
    for (int f = 0; f < count; ++f) gain[j][f] = StageGain(mCoefficients[j], z1[f][mTwice[j] ? 1 : 0]);
  }
  // A design puts its whole gain in its first stage's numerator: each
  // stage is taken at unity where it passes (0 Hz or the Nyquist
  // frequency, or its pole's frequency for a band-pass), so what a stage
  // after a ring gives it is its own shape, a resonance's peak.
  double scale[kMaxStages];
  for (int j = 0; j < mStageCount; ++j) {
    double passes = std::max(gain[j][mStageCount], gain[j][mStageCount + 1]);
    if (!(passes > 1e-9) && mPoleCount[j] > 0) passes = gain[j][j];
    scale[j] = passes > 1e-300 && passes < 1e300 ? 1.0 / passes : 1.0;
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
    for (int j = i + 1; j < mStageCount; ++j) mGainAfter[i] *= scale[j] * gain[j][i];
  }
}

double BandPoles::Move(const BandPoles& from, const BandPoles& to) {
  constexpr double kUnbounded = std::numeric_limits<double>::infinity();
  if (from.mStageCount != to.mStageCount) return kUnbounded;
  const bool outputs = from.mDirectForm1 && to.mDirectForm1;
  double most = 0.0;
  for (int i = 0; i < from.mStageCount; ++i) {
    if (from.mPoleCount[i] != to.mPoleCount[i]) return kUnbounded;
    double slowest = std::numeric_limits<double>::infinity();
    double stage = 0.0;
    for (int k = 0; k < from.mPoleCount[i]; ++k) {
      const std::complex<double> a = from.mPoles[i][k], b = to.mPoles[i][k];
      // A pole on or past the unit circle, or not a number: no state is safe.
      if (!(a.real() < 0.0) || !(b.real() < 0.0)) return kUnbounded;
      const double decay = std::min(-a.real(), -b.real());
      slowest = std::min(slowest, decay);
      stage = std::max(stage, std::abs(b - a) / decay);
    }
    const double g0 = from.mNyquistGain[i], g1 = to.mNyquistGain[i];
    if (outputs && from.mPoleCount[i] > 0 && g0 != g1) {
      // Against the stage's level where it passes (a cut's gain far down
      // at the Nyquist frequency moves a state that holds nearly nothing).
      const double change = std::fabs(g1 - g0) / std::max(from.mLevel[i], to.mLevel[i]);
      if (!(change >= 0.0)) return kUnbounded;
      stage = std::max(stage, change / (2.0 * slowest));
    }
    const double after = std::max({1.0, from.mGainAfter[i], to.mGainAfter[i]});
    if (!(after < std::numeric_limits<double>::infinity())) return kUnbounded;
    most = std::max(most, stage * after);
  }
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
