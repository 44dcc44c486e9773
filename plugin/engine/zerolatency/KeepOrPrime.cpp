#include "plugin/engine/zerolatency/KeepOrPrime.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace {

using Complex = std::complex<double>;
constexpr double kUnbounded = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.14159265358979323846;
// Stages whose slowest poles decay within this share of each other count
// as one repeated pole.
constexpr double kAlikeDecay = 0.01;
// Poles from this Q up ring from a step in what their band hears beyond
// the step's own course.
constexpr double kResonantQ = 1.5;
// The most stages of a band whose rings are weighed by a fade: a section
// and the peak's correction, a tilt's two.
constexpr int kMostStagesFaded = 2;
// The tones a ring is looked for at, and the most the bands after a moved
// one add (their resonances).
constexpr int kMostTones = 2 + 3 + BandPoles::kMaxStages + 3 + 32;

double Norm(Complex z) { return z.real() * z.real() + z.imag() * z.imag(); }
double Magnitude(Complex z) { return std::sqrt(Norm(z)); }
// a / b, without the library's care for overflow: the values here are far
// from it.
Complex Over(Complex a, Complex b) { return a * std::conj(b) / Norm(b); }

// The peak of r[n] = c p^n + d q^n (n >= 0), a stage's free response
// given as R(z) = P(z^-1) / A(z^-1), P of degree up to three, A's poles p
// and q (or p alone): each pole's share is P(1/p) p / (p - q), whatever
// part of P stays beside the poles lasting only its first samples. So the
// peak is the sum over the poles of |P(1/p)| times the pole's weight
// (|p| / |p - q|, 1 for a pole alone); and what a fade leaves heard of it,
// each pole's share times `heard`.
void FreeResponsePeaks(const Complex* numerator, int degree, const Complex* inverses, const double* weights,
                       double heard, int poleCount, double* peak, double* heardPeak) {
  *peak = 0.0;
  for (int k = 0; k < poleCount; ++k) {
    Complex sum = numerator[degree];
    for (int j = degree - 1; j >= 0; --j) sum = sum * inverses[k] + numerator[j];
    *peak += Magnitude(sum) * weights[k];
  }
  *heardPeak = *peak * heard;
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

}  // namespace

// ---- Paths ------------------------------------------------------------------

bool KeepOrPrime::Path::operator==(const Path& o) const {
  return count == o.count && std::equal(bands, bands + count, o.bands);
}

void KeepOrPrime::FindPaths(const BandChain& chain, int band, Paths* paths) {
  paths->count = 0;
  const auto add = [paths](const Path& path) {
    for (int i = 0; i < paths->count; ++i) {
      if (paths->path[i] == path) return;
    }
    if (paths->count < Paths::kMost) paths->path[paths->count++] = path;
  };
  const int n1 = chain.Count(1), n2 = chain.Count(2);
  const BandChain::Entry* pass1 = chain.Entries(1);
  const BandChain::Entry* pass2 = chain.Entries(2);
  const auto runs = [](const BandChain::Entry& e, int object) {
    return e.channel == BandChain::kBoth || e.channel == (object == 0 ? BandChain::kFirstOnly : BandChain::kSecondOnly);
  };
  // The band's place: its pass and its entry there (the chain's start for
  // band -1, both objects).
  int pass = 1, at = -1;
  bool objects[2] = {true, true};
  if (band >= 0) {
    pass = 0;
    for (int i = 0; i < n1 && pass == 0; ++i) {
      if (pass1[i].band == band) pass = 1, at = i;
    }
    for (int i = 0; i < n2 && pass == 0; ++i) {
      if (pass2[i].band == band) pass = 2, at = i;
    }
    if (pass == 0) {
      add(Path{});
      return;
    }
    const BandChain::Entry& e = pass == 1 ? pass1[at] : pass2[at];
    objects[0] = runs(e, 0);
    objects[1] = runs(e, 1);
  }
  for (int object = 0; object < 2; ++object) {
    if (!objects[object]) continue;
    Path base;
    if (pass == 1) {
      for (int i = at + 1; i < n1; ++i) {
        if (runs(pass1[i], object)) base.bands[base.count++] = pass1[i].band;
      }
    }
    // Into the mid/side bands: a left/right output is heard in both; a
    // mid/side one in its own.
    for (int side = 0; side < 2; ++side) {
      if (pass == 2 && side != object) continue;
      Path path = base;
      for (int i = pass == 2 ? at + 1 : 0; i < n2; ++i) {
        if (runs(pass2[i], side)) path.bands[path.count++] = pass2[i].band;
      }
      add(path);
      if (n2 == 0) break;
    }
  }
}

void KeepOrPrime::FindRinging(const BandChain& chain, int band, const BandPoles* poles, Paths* paths) {
  Paths all;
  FindPaths(chain, band, &all);
  paths->count = 0;
  for (int i = 0; i < all.count; ++i) {
    Path path;
    for (int j = 0; j < all.path[i].count; ++j) {
      const int b = all.path[i].bands[j];
      if (!poles[b].IsGentle()) path.bands[path.count++] = b;
    }
    bool known = false;
    for (int k = 0; k < paths->count && !known; ++k) known = paths->path[k] == path;
    if (!known) paths->path[paths->count++] = path;
  }
}

// ---- The ring -----------------------------------------------------------------

// What the fade leaves heard of each stage's ring, for a band's stages
// (`heard`, one a stage). A ring passes through the stages after it and
// sets their own poles ringing: it dies away no sooner than the slowest of
// them, and through copies of one section it rises for as many decay times
// as there are copies before it falls, past any fade: heard whole. A
// cascade of more stages (a steep cut) reshapes its stages' rings beyond
// what this follows: heard whole too.
void KeepOrPrime::FindHeard(const BandPoles& band, int fadeFrames, double* heard) {
  const int count = band.mStageCount;
  if (count > kMostStagesFaded) fadeFrames = 0;
  double slowest = kUnbounded;
  int alike = 0;  // stages from here on whose slowest poles decay as `slowest`
  for (int i = count - 1; i >= 0; --i) {
    double stage = kUnbounded;
    for (int k = 0; k < band.mPoleCount[i]; ++k) {
      stage = std::min(stage, -band.mPoles[i][k].real() * (band.mTwice[i] ? 2.0 : 1.0));
    }
    if (stage < slowest * (1.0 - kAlikeDecay)) {
      slowest = stage;
      alike = 1;
    } else if (stage <= slowest * (1.0 + kAlikeDecay)) {
      ++alike;
    }
    heard[i] = alike > 1 ? 1.0 : HeardThroughFade(std::max(slowest, 0.0), fadeFrames);
  }
}

double KeepOrPrime::Ring(const BandPoles& from, const BandPoles& to, int fadeFrames, double* unfaded) {
  return Ring(from, to, nullptr, Path{}, fadeFrames, unfaded);
}

double KeepOrPrime::Ring(const BandPoles& from, const BandPoles& to, const BandPoles* poles, const Path& after,
                         int fadeFrames, double* unfaded) {
  if (unfaded) *unfaded = kUnbounded;
  if (from.mStageCount != to.mStageCount || from.mDirectForm1 != to.mDirectForm1) return kUnbounded;
  // A pole on or past the unit circle, or not a number: no state is safe.
  const auto stable = [](const BandPoles& p) {
    for (int i = 0; i < p.mStageCount; ++i) {
      for (int k = 0; k < p.mPoleCount[i]; ++k) {
        if (!(p.mPoles[i][k].real() < 0.0)) return false;
      }
    }
    return true;
  };
  if (!stable(from) || !stable(to)) return kUnbounded;
  for (int i = 0; i < from.mStageCount; ++i) {
    if (from.mPoleCount[i] != to.mPoleCount[i]) return kUnbounded;
  }
  for (int j = 0; j < after.count; ++j) {
    if (!stable(poles[after.bands[j]])) return kUnbounded;
  }

  // Tones at 0 Hz, at the Nyquist frequency, at the two designs'
  // frequencies (and edges, where Q moves), at the resonances of `to` and
  // of the bands after it: z^-1 at the rate, and at twice it.
  Complex tones[kMostTones][2];
  tones[0][0] = tones[0][1] = 1.0;
  tones[1][0] = -1.0;
  tones[1][1] = {0.0, -1.0};
  int toneCount = 2;
  const auto add = [&](const BandPoles& p, int t) {
    for (int k = 2; k < toneCount; ++k) {
      if (Norm(tones[k][0] - p.mTones[t][0]) <= 1e-12 * Norm(1.0 - p.mTones[t][0])) return;
    }
    if (toneCount >= kMostTones) return;
    tones[toneCount][0] = p.mTones[t][0];
    tones[toneCount++][1] = p.mTones[t][1];
  };
  if (from.mTones[0][0] != to.mTones[0][0]) add(from, 0);
  for (int t = 0; t < to.mToneCount - to.mEdgeCount; ++t) add(to, t);
  // The edges, for a move of Q or of the frequency: they change least at
  // the frequency and most on the skirts, where a kept state then differs
  // most (a tilt at Q 0.03 moved down two octaves thumps far below it).
  if (from.mInputs.q != to.mInputs.q || from.mInputs.frequency != to.mInputs.frequency) {
    for (int t = from.mToneCount - from.mEdgeCount; t < from.mToneCount; ++t) add(from, t);
    for (int t = to.mToneCount - to.mEdgeCount; t < to.mToneCount; ++t) add(to, t);
  }
  for (int j = 0; j < after.count; ++j) {
    const BandPoles& p = poles[after.bands[j]];
    for (int t = 1; t < p.mToneCount - p.mEdgeCount; ++t) add(p, t);
  }

  // What the fades leave heard of each stage's ring, and the gain of
  // everything after a stage at its pole: the band's own stages after it,
  // then the bands after it.
  double heard[BandPoles::kMaxStages];
  FindHeard(to, fadeFrames, heard);
  double gainAfter[BandPoles::kMaxStages];
  for (int i = 0; i < to.mStageCount; ++i) {
    gainAfter[i] = to.mGainAfter[i];
    if (to.mPoleCount[i] == 0) continue;
    const Complex p = to.RunRatePole(i);
    for (int j = 0; j < after.count; ++j) {
      const BandPoles& band = poles[after.bands[j]];
      for (int s = 0; s < band.mStageCount && gainAfter[i] < kUnbounded; ++s) gainAfter[i] *= band.GainAtPole(s, p);
    }
  }
  double afterHeard[kNumBands][BandPoles::kMaxStages];
  double afterGain[kNumBands][BandPoles::kMaxStages];
  // A band after the moved one hears the step from the design before to the
  // one after as the moved band makes it: a change of the tone, drawn out
  // over the moved band's decay (at most its fastest pole's), whose
  // spectrum falls away from the tone as that decay over the distance. A
  // stage of the bands after rings from it as much as it reaches its pole:
  // fully near the tone, little far from it (a cut at 8 kHz after a bell at
  // 119 Hz moved a little).
  double spread = 0.0;
  for (int i = 0; i < to.mStageCount; ++i) {
    for (int k = 0; k < to.mPoleCount[i]; ++k) {
      spread = std::max(spread, -to.mPoles[i][k].real() * (to.mTwice[i] ? 2.0 : 1.0));
    }
  }
  // Each stage's nearest pole: its angle and its decay.
  double afterAngle[kNumBands][BandPoles::kMaxStages];
  double afterDecay[kNumBands][BandPoles::kMaxStages];
  for (int j = 0; j < after.count; ++j) {
    const BandPoles& band = poles[after.bands[j]];
    FindHeard(band, fadeFrames, afterHeard[j]);
    for (int s = 0; s < band.mStageCount; ++s) {
      const double rate = band.mTwice[s] ? 2.0 : 1.0;
      afterAngle[j][s] = band.mPoleCount[s] > 0 ? std::fabs(band.mPoles[s][0].imag()) * rate : 0.0;
      afterDecay[j][s] = band.mPoleCount[s] > 0 ? -band.mPoles[s][0].real() * rate : 0.0;
      afterGain[j][s] = band.mGainAfter[s];
      // Only a resonant pole rings from the step beyond the step's own
      // course: a damped one follows it (a cut's gentle sections).
      if (band.mPoleCount[s] > 0 && std::hypot(afterAngle[j][s], afterDecay[j][s]) < 2.0 * kResonantQ * afterDecay[j][s]) {
        afterGain[j][s] = 0.0;
      }
      if (band.mPoleCount[s] == 0) continue;
      const Complex p = band.RunRatePole(s);
      for (int m = j + 1; m < after.count; ++m) {
        const BandPoles& later = poles[after.bands[m]];
        for (int r = 0; r < later.mStageCount && afterGain[j][s] < kUnbounded; ++r) {
          afterGain[j][s] *= later.GainAtPole(r, p);
        }
      }
    }
  }

  double most = 0.0, mostUnfaded = 0.0;
  for (int t = 0; t < toneCount; ++t) {
    Complex delays[2][2];
    for (int rate = 0; rate < 2; ++rate) {
      delays[rate][0] = tones[t][rate];
      delays[rate][1] = tones[t][rate] * tones[t][rate];
    }
    // The tone's phasor at a stage's input under each design, and the ring
    // at the end so far.
    Complex u0 = 1.0, u1 = 1.0;
    double ring = 0.0, ringUnfaded = 0.0;
    // One stage of coefficients c0 (before) and c (after), direct form I or
    // II: its outputs, and its ring from the difference of the states the
    // two designs leave in it, the inputs being alike from now on.
    const auto step = [&](const BandPoles& band, const double* c0, int i, double stageHeard, double gain) {
      const double* c = band.mCoefficients[i];
      const Complex z1 = delays[band.mTwice[i] ? 1 : 0][0], z2 = delays[band.mTwice[i] ? 1 : 0][1];
      const Complex den0 = 1.0 + z1 * c0[3] + z2 * c0[4], den1 = 1.0 + z1 * c[3] + z2 * c[4];
      const Complex y0 = Over(u0 * (c0[0] + z1 * c0[1] + z2 * c0[2]), den0);
      const Complex y1 = Over(u1 * (c[0] + z1 * c[1] + z2 * c[2]), den1);
      if (band.mPoleCount[i] > 0) {
        Complex p[4];
        int degree = 1;
        if (band.mDirectForm1) {
          // x1, x2, y1, y2: the stage's past inputs and outputs.
          const Complex dx = u0 - u1, dy = y0 - y1;
          p[0] = (c[1] * dx - c[3] * dy) * z1 + (c[2] * dx - c[4] * dy) * z2;
          p[1] = (c[2] * dx - c[4] * dy) * z1;
        } else {
          // Direct form II: w1, w2, the input through the poles alone,
          // whose free response the numerator hears.
          const Complex dw = Over(u0, den0) - Over(u1, den1);
          const Complex w0 = -c[3] * dw * z1 - c[4] * dw * z2, w1 = -c[4] * dw * z1;
          p[0] = c[0] * w0;
          p[1] = c[0] * w1 + c[1] * w0;
          p[2] = c[1] * w1 + c[2] * w0;
          p[3] = c[2] * w1;
          degree = 3;
        }
        double peak, peakHeard;
        FreeResponsePeaks(p, degree, band.mPoleInverse[i], band.mPoleWeight[i], stageHeard, band.mPoleCount[i], &peak,
                          &peakHeard);
        ringUnfaded += peak * gain;
        ring += peakHeard * gain;
      }
      u0 = y0;
      u1 = y1;
    };
    for (int i = 0; i < to.mStageCount; ++i) step(to, from.mCoefficients[i], i, heard[i], gainAfter[i]);
    const double band = std::max(Magnitude(u0), Magnitude(u1));
    // The bands after it run one design, and ring from the step in what
    // they hear, as far as it reaches their poles.
    const double angle = std::fabs(std::arg(tones[t][0]));
    for (int j = 0; j < after.count; ++j) {
      const BandPoles& band = poles[after.bands[j]];
      for (int s = 0; s < band.mStageCount; ++s) {
        const double apart = std::fabs(angle - afterAngle[j][s]);
        const double reach = apart > spread + afterDecay[j][s] ? (spread + afterDecay[j][s]) / apart : 1.0;
        step(band, band.mCoefficients[s], s, afterHeard[j][s], afterGain[j][s] * reach);
      }
    }
    if (!(ringUnfaded < kUnbounded)) return kUnbounded;
    const double held = std::max({Magnitude(u0), Magnitude(u1), kHeldFloor, kCutAfterFloor * band});
    most = std::max(most, ring / held);
    mostUnfaded = std::max(mostUnfaded, ringUnfaded / held);
  }
  if (!(most < kUnbounded) || !(mostUnfaded < kUnbounded)) return kUnbounded;
  if (unfaded) *unfaded = mostUnfaded;
  return most;
}

// ---- The decision ---------------------------------------------------------------

double KeepOrPrime::Share(double heard, double unfaded) {
  const double share = std::max(heard / kFarMove, unfaded / kMostKeptRing);
  return share == share ? share : kUnbounded;
}

bool KeepOrPrime::Key::operator==(const Key& o) const {
  if (!(from == o.from) || !(to == o.to) || fadeFrames != o.fadeFrames || paths.count != o.paths.count) return false;
  for (int i = 0; i < paths.count; ++i) {
    if (!(paths.path[i] == o.paths.path[i])) return false;
  }
  for (int i = 0; i < paths.count; ++i) {
    for (int j = 0; j < paths.path[i].count; ++j) {
      const int b = paths.path[i].bands[j];
      if (!(after[b] == o.after[b])) return false;
    }
  }
  return true;
}

const KeepOrPrime::Entry& KeepOrPrime::Judge(int band, const BandChain& chain, const BandPoles& from,
                                             const BandPoles* to, int fadeFrames) {
  const BandPoles& moved = to[band];
  // The fade that counts: none for a band of more stages than it follows.
  if (moved.mStageCount > kMostStagesFaded) fadeFrames = 0;
  // A band whose own ring is far is far, whatever it is heard through.
  for (const Own& own : mOwn[band]) {
    if (own.valid && own.fadeFrames == fadeFrames && own.from == from.GetInputs() && own.to == moved.GetInputs() &&
        Share(own.heard, own.unfaded) > 1.0) {
      mFarOwn.heard = own.heard;
      mFarOwn.unfaded = own.unfaded;
      return mFarOwn;
    }
  }
  Key& key = mScratch;
  key.from = from.GetInputs();
  key.to = moved.GetInputs();
  key.fadeFrames = fadeFrames;
  FindRinging(chain, band, to, &key.paths);
  for (int i = 0; i < key.paths.count; ++i) {
    for (int j = 0; j < key.paths.path[i].count; ++j) {
      const int b = key.paths.path[i].bands[j];
      key.after[b] = to[b].GetInputs();
    }
  }
  for (const Entry& e : mEntries[band]) {
    if (e.valid && e.key == key) return e;
  }
  double heard = 0.0, unfaded = 0.0;
  for (int i = 0; i < key.paths.count && Share(heard, unfaded) <= 1.0; ++i) {
    double u = 0.0;
    heard = std::max(heard, Ring(from, moved, to, key.paths.path[i], fadeFrames, &u));
    unfaded = std::max(unfaded, u);
  }
  Entry& e = mEntries[band][mNext[band]];
  mNext[band] = (mNext[band] + 1) % kPerBand;
  // Only what the key holds: the bands on its paths.
  e.key.from = key.from;
  e.key.to = key.to;
  e.key.fadeFrames = key.fadeFrames;
  e.key.paths = key.paths;
  for (int i = 0; i < key.paths.count; ++i) {
    for (int j = 0; j < key.paths.path[i].count; ++j) {
      const int b = key.paths.path[i].bands[j];
      e.key.after[b] = key.after[b];
    }
  }
  e.heard = heard;
  e.unfaded = unfaded;
  e.valid = true;
  return e;
}

void KeepOrPrime::FindFar(const BandChain& chain, const BandPoles* const* from, const BandPoles* to,
                          const int* fadeFrames, bool* far) {
  double sum = 0.0;
  for (int b = 0; b < kNumBands; ++b) {
    far[b] = false;
    if (!from[b]) continue;
    const Entry& e = Judge(b, chain, *from[b], to, fadeFrames[b]);
    far[b] = Share(e.heard, e.unfaded) > 1.0;
    if (!far[b]) sum += e.heard;
  }
  // Moves made at once ring at once, heard through one step: together they
  // may ring no more than one may alone.
  if (sum <= kFarMove) return;
  for (int b = 0; b < kNumBands; ++b) far[b] = far[b] || from[b] != nullptr;
}

bool KeepOrPrime::IsFar(int band, const BandChain& chain, const BandPoles& from, const BandPoles* to,
                        int fadeFrames) {
  if (band < 0 || band >= kNumBands) return true;
  const Entry& e = Judge(band, chain, from, to, fadeFrames);
  return Share(e.heard, e.unfaded) > 1.0;
}

void KeepOrPrime::Note(int band, const BandPoles& from, const BandPoles& to, int fadeFrames) {
  if (band < 0 || band >= kNumBands) return;
  if (to.mStageCount > kMostStagesFaded) fadeFrames = 0;
  Own& own = mOwn[band][mNextOwn[band]];
  mNextOwn[band] = (mNextOwn[band] + 1) % kPerBand;
  own.from = from.GetInputs();
  own.to = to.GetInputs();
  own.fadeFrames = fadeFrames;
  own.heard = Ring(from, to, fadeFrames, &own.unfaded);
  own.valid = true;
}

void KeepOrPrime::Clear() {
  for (int b = 0; b < kNumBands; ++b) {
    for (Entry& e : mEntries[b]) e.valid = false;
    for (Own& own : mOwn[b]) own.valid = false;
  }
}

// ---- How far back ---------------------------------------------------------------

int64_t KeepOrPrime::Reach(const BandChain& chain, const BandPoles* poles, int64_t most) {
  Paths paths;
  FindPaths(chain, -1, &paths);
  int64_t reach = 0;
  for (int i = 0; i < paths.count; ++i) {
    const Path& path = paths.path[i];
    const BandPoles* bands[kNumBands];
    for (int j = 0; j < path.count; ++j) bands[j] = &poles[path.bands[j]];
    reach = std::max(reach, BandPoles::SettleFrames(bands, path.count, most));
  }
  return reach;
}
