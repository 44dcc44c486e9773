#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "plugin/controller/Brimlow.h"
#include "plugin/engine/ParamIndex.h"
#include "tests/plugin/controller/BusyMachine.h"
#include "tests/plugin/controller/GraphAudition.h"
#include "tests/plugin/controller/PlugHost.h"
#include "tests/plugin/controller/ScopedDataHome.h"

// What a listener hears when a setting changes while the plug-in plays.
//
// A test signal (a 997 Hz sine at -12 dBFS, or pink noise at -18 dBFS RMS,
// the same on both channels) is played at 48 kHz through a whole plug-in
// object, block by block through the host's float block frame, and one
// change (or a few) is made at a block boundary. The output is compared
// with two fresh instances held at the settings before and after, which
// play the same input from the same start: each of them already carries
// its own latency, so the three line up sample for sample.
//
// The figures:
// - over: how far (dB) the output's peak, in 2 ms windows, rises above the
//   larger of the two held instances' peaks in the same window;
// - gap: the longest run (ms) of windows in which the output's peak stays
//   20 dB below the smaller of the two held peaks while both are audible;
// - dip: the same with 6 dB below: a level that sinks for a while (a gain
//   that lost what it was matching) without going silent;
// - stray: from 100 ms after the change (a crossfade, and the converters'
//   latency at 2x and 4x, where a FIR response is crossfaded before them),
//   how far (dB, either way) the output's peak in a window lies from the
//   after instance's, where that is audible: a level that does not come to
//   the new setting's;
// - splatter: the peak (dBFS) of the output above 5 kHz, by an
//   eighth-order Butterworth high-pass, in the 200 ms after the change. The
//   sine through any equaliser setting is still a pure 997 Hz tone, so all
//   a listener hears up there is made by the change itself; the filter is
//   steep enough (over 110 dB at 1 kHz) to leave the tone out;
// - residual: the largest difference (dBFS) from the after instance from
//   the change on, for changes that should alter nothing;
// - settle: the time (ms) from the change until the output stays within
//   1e-6 of the after instance.
//
// Where a change should sound as a plain crossfade between the two held
// instances, its splatter is also compared with that of a 10 ms raised
// cosine from the one to the other, made here from their outputs.
namespace listening {

constexpr double kRate = 48000.0;
constexpr double kPi = 3.141592653589793;
constexpr double kSineHz = 997.0;
constexpr double kSinePeakDbfs = -12.0;
constexpr double kPinkRmsDbfs = -18.0;
constexpr double kSettleTolerance = 1e-6;
constexpr double kSplatterCornerHz = 5000.0;
constexpr double kSplatterWindowMs = 200.0;
constexpr double kWindowMs = 2.0;
// What "silent" reports in dB.
constexpr double kFloorDb = -400.0;

inline double ToDb(double amplitude) { return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : kFloorDb; }
inline int MsToFrames(double ms) { return static_cast<int>(std::lround(ms * 0.001 * kRate)); }
inline double FramesToMs(int frames) { return 1000.0 * frames / kRate; }

enum class Signal { kSine, kPink };

inline std::vector<double> Sine(int frames) {
  const double amplitude = std::pow(10.0, kSinePeakDbfs / 20.0);
  std::vector<double> x(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) x[static_cast<size_t>(i)] = amplitude * std::sin(2.0 * kPi * kSineHz * i / kRate);
  return x;
}

// White noise from a fixed-seed xorshift generator through Paul Kellet's
// pink filter, scaled to the RMS level over the whole length.
inline std::vector<double> Pink(int frames, uint64_t seed = 0x9E3779B97F4A7C15ull) {
  uint64_t s = seed;
  double b[7] = {};
  std::vector<double> x(static_cast<size_t>(frames));
  double sumSquares = 0.0;
  for (int i = 0; i < frames; ++i) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    const double white = static_cast<double>(s >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    b[0] = 0.99886 * b[0] + white * 0.0555179;
    b[1] = 0.99332 * b[1] + white * 0.0750759;
    b[2] = 0.96900 * b[2] + white * 0.1538520;
    b[3] = 0.86650 * b[3] + white * 0.3104856;
    b[4] = 0.55000 * b[4] + white * 0.5329522;
    b[5] = -0.7616 * b[5] - white * 0.0168980;
    const double pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362;
    b[6] = white * 0.115926;
    x[static_cast<size_t>(i)] = pink;
    sumSquares += pink * pink;
  }
  const double scale = std::pow(10.0, kPinkRmsDbfs / 20.0) / std::sqrt(sumSquares / frames);
  for (double& v : x) v *= scale;
  return x;
}

inline std::vector<double> MakeSignal(Signal signal, int frames) {
  return signal == Signal::kSine ? Sine(frames) : Pink(frames);
}

// A parameter value as the host sets it (the plain value).
struct Setting {
  int param;
  double value;
};
using Settings = std::vector<Setting>;

// Something done to the plug-in at the first block boundary at or after
// frame: settings (as host automation), then the action, if any.
struct Change {
  int frame = 0;
  Settings settings;
  std::function<void(Brimlow&)> action;
  // The settings come from another thread, as a host's automation does
  // while its audio thread plays: the builder makes what they bring beside
  // the blocks (no block edge waits for another thread's change), and the
  // harness waits for it before the next block, so the change lands at
  // this block boundary as one from the thread that plays does; unless a
  // switch or a FIR fade that was heard plays, which the change waits for:
  // then the blocks go on at about the rate a host plays them.
  bool fromHostThread = false;
  // Blocks go on meanwhile at about the rate a host plays them, until the
  // builder has handed the change over (a switch of path: until the
  // crossfade to the new path has ended).
  bool paced = false;
};

struct Stereo {
  std::vector<double> left, right;
  // Changes the builder thread made and handed over.
  int handOvers = 0;
  // The latency (host samples) reported at the end.
  int latency = 0;
};

inline Setting Band(int band, int field, double value) { return Setting{BandParamIndex(band, field), value}; }

// b's settings after a's: set in this order, the later ones win.
inline Settings Concat(Settings a, const Settings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The display's band audition (see GraphAudition), at a level tone.
constexpr double kAuditionHz = 1000.0;
inline void Audition(Brimlow& plug, bool on) { GraphAudition(plug, on, kAuditionHz, 0.0); }

// How the blocks are played: offline, as the test hosts render
// (PlugHost::Started); or as a host plays in real time (no block edge waits
// for the builder), one block a period; or in real time with the builder
// given no processor at all beside the audio: the busy machine of
// BusyMachine.h, the blocks back to back.
enum class Playing { kOffline, kLive, kLiveBuilderStarved };

// A fresh plug-in object at 48 kHz and the block size, with the set-up
// made before its first block (as a host restores a session; the action,
// if any, after the settings), playing input on both channels; changes
// are made between blocks.
inline Stereo Play(const std::vector<double>& input, int block, const Settings& setup,
                   const std::vector<Change>& changes = {}, const std::function<void(Brimlow&)>& setupAction = {},
                   Playing how = Playing::kOffline) {
  ScopedDataHome home;
  std::unique_ptr<busy::OnOneProcessor> pinned;
  // The instance and its builder are made on the busy processor.
  if (how == Playing::kLiveBuilderStarved) pinned = std::make_unique<busy::OnOneProcessor>();
  std::unique_ptr<Brimlow> plug(MakePlug());
  plug->SetSampleRate(kRate);
  plug->SetBlockSize(block);
  plug->Reset();
  plug->SetRenderingOffline(how == Playing::kOffline);
  std::unique_ptr<busy::StarvedBuilder> starved;
  if (how == Playing::kLiveBuilderStarved) starved = std::make_unique<busy::StarvedBuilder>();
  for (const Setting& s : setup) PlugHost::SetParam(*plug, s.param, s.value, false);
  if (setupAction) {
    WDL_MutexLock lock(plug->GetMutex());
    setupAction(*plug);
  }

  const int frames = static_cast<int>(input.size());
  Stereo out;
  out.left.assign(input.size(), 0.0);
  out.right.assign(input.size(), 0.0);
  std::vector<float> in0(static_cast<size_t>(block)), in1(static_cast<size_t>(block));
  std::vector<float> out0(static_cast<size_t>(block)), out1(static_cast<size_t>(block));
  size_t next = 0;
  bool pacing = false;
  const auto period = std::chrono::duration<double>(block / kRate);
  const auto started = std::chrono::steady_clock::now();
  for (int offset = 0; offset < frames; offset += block) {
    if (how == Playing::kLive) std::this_thread::sleep_until(started + offset / block * period);
    while (next < changes.size() && changes[next].frame <= offset) {
      if (changes[next].fromHostThread) {
        std::thread host([&] {
          for (const Setting& s : changes[next].settings) PlugHost::SetParam(*plug, s.param, s.value, false);
        });
        host.join();
        bool fadeHeard = false;
        {
          WDL_MutexLock lock(plug->GetMutex());
          fadeHeard = plug->GetEngine().IsSwitchHeard() || plug->GetEngine().IsFadeHeard();
        }
        pacing = changes[next].paced || fadeHeard;
        if (!fadeHeard) {
          const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
          while (!plug->ChangeBuilt() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
          }
        }
      } else {
        for (const Setting& s : changes[next].settings) PlugHost::SetParam(*plug, s.param, s.value, false);
      }
      if (changes[next].action) {
        WDL_MutexLock lock(plug->GetMutex());
        changes[next].action(*plug);
      }
      ++next;
    }
    pacing = pacing && plug->ChangePending();
    if (pacing) std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int>(1e6 * block / kRate)));
    const int n = std::min(block, frames - offset);
    for (int i = 0; i < n; ++i) in0[i] = in1[i] = static_cast<float>(input[static_cast<size_t>(offset + i)]);
    float* in[2] = {in0.data(), in1.data()};
    float* outs[2] = {out0.data(), out1.data()};
    PlugHost::Render(*plug, in, outs, 2, n, false);
    for (int i = 0; i < n; ++i) {
      out.left[static_cast<size_t>(offset + i)] = out0[i];
      out.right[static_cast<size_t>(offset + i)] = out1[i];
    }
  }
  out.handOvers = plug->HandOvers();
  out.latency = plug->TotalLatency();
  return out;
}

// The first block boundary at or after frame: where a change takes effect.
inline int BlockBoundary(int frame, int block) { return (frame + block - 1) / block * block; }

// ---- Measures --------------------------------------------------------------

// An eighth-order Butterworth high-pass at 5 kHz as four biquads (bilinear
// transform, each section's Q from the pole angles), designed here rather
// than by the plug-in's own filter code.
inline std::vector<double> HighPass(const std::vector<double>& x) {
  constexpr int kOrder = 8;
  std::vector<double> y = x;
  const double w0 = 2.0 * kPi * kSplatterCornerHz / kRate;
  for (int k = 1; k <= kOrder / 2; ++k) {
    const double q = 1.0 / (2.0 * std::sin((2 * k - 1) * kPi / (2.0 * kOrder)));
    const double alpha = std::sin(w0) / (2.0 * q), c = std::cos(w0);
    const double a0 = 1.0 + alpha;
    const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = b0;
    const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : y) {
      const double out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = v;
      y2 = y1;
      y1 = out;
      v = out;
    }
  }
  return y;
}

struct Figures {
  double overDb = kFloorDb;      // worst rise above the larger held peak
  double gapMs = 0.0;            // longest stretch well below both held instances
  double dipMs = 0.0;            // longest stretch 6 dB below both held instances
  double strayDb = 0.0;          // farthest from the after instance's level, 100 ms on
  double splatterDbfs = kFloorDb;  // the output above 5 kHz after the change
  double residualDbfs = kFloorDb;  // largest difference from the after instance
  double settleMs = 0.0;         // until within 1e-6 of the after instance
  bool settled = true;           // false: still apart at the end of the run
  bool finite = true;
};

namespace detail {

inline double WindowPeak(const std::vector<double>& x, int from, int to) {
  double peak = 0.0;
  for (int i = from; i < to; ++i) peak = std::max(peak, std::fabs(x[static_cast<size_t>(i)]));
  return peak;
}

}  // namespace detail

// One channel's figures from the change on. splatter is measured only when
// asked (it means something for the sine alone).
inline Figures Measure(const std::vector<double>& out, const std::vector<double>& before,
                       const std::vector<double>& after, int changeFrame, bool splatter) {
  Figures f;
  const int n = static_cast<int>(out.size());
  for (double v : out) f.finite = f.finite && std::isfinite(v);

  const int window = MsToFrames(kWindowMs);
  int gapRun = 0, longestGap = 0, dipRun = 0, longestDip = 0;
  for (int from = changeFrame; from + window <= n; from += window) {
    const double o = detail::WindowPeak(out, from, from + window);
    const double b = detail::WindowPeak(before, from, from + window);
    const double a = detail::WindowPeak(after, from, from + window);
    const double larger = std::max(a, b), smaller = std::min(a, b);
    if (larger > 0.0 && o > 0.0) f.overDb = std::max(f.overDb, ToDb(o / larger));
    // Both instances audible (above -80 dBFS) and the output 20 dB under;
    // or 6 dB under.
    const bool audible = smaller > 1e-4;
    gapRun = audible && o < 0.1 * smaller ? gapRun + 1 : 0;
    longestGap = std::max(longestGap, gapRun);
    dipRun = audible && o < 0.5 * smaller ? dipRun + 1 : 0;
    longestDip = std::max(longestDip, dipRun);
    if (from >= changeFrame + MsToFrames(100.0) && a > 1e-4) {
      f.strayDb = std::max(f.strayDb, std::fabs(ToDb(std::max(o, 1e-20) / a)));
    }
  }
  f.gapMs = FramesToMs(longestGap * window);
  f.dipMs = FramesToMs(longestDip * window);

  double residual = 0.0;
  int lastApart = -1;
  for (int i = changeFrame; i < n; ++i) {
    const double d = std::fabs(out[static_cast<size_t>(i)] - after[static_cast<size_t>(i)]);
    residual = std::max(residual, d);
    if (!(d <= kSettleTolerance)) lastApart = i;
  }
  f.residualDbfs = ToDb(residual);
  f.settleMs = lastApart < 0 ? 0.0 : FramesToMs(lastApart + 1 - changeFrame);
  // Settling needs some of the run after it to show it holds.
  f.settled = lastApart < n - MsToFrames(20.0);

  if (splatter) {
    const std::vector<double> high = HighPass(out);
    const int end = std::min(n, changeFrame + MsToFrames(kSplatterWindowMs));
    f.splatterDbfs = ToDb(detail::WindowPeak(high, changeFrame, end));
  }
  return f;
}

// The worse of the two channels' figures.
inline Figures Worse(const Figures& a, const Figures& b) {
  Figures f;
  f.overDb = std::max(a.overDb, b.overDb);
  f.gapMs = std::max(a.gapMs, b.gapMs);
  f.dipMs = std::max(a.dipMs, b.dipMs);
  f.strayDb = std::max(a.strayDb, b.strayDb);
  f.splatterDbfs = std::max(a.splatterDbfs, b.splatterDbfs);
  f.residualDbfs = std::max(a.residualDbfs, b.residualDbfs);
  f.settleMs = std::max(a.settleMs, b.settleMs);
  f.settled = a.settled && b.settled;
  f.finite = a.finite && b.finite;
  return f;
}

inline Figures MeasureStereo(const Stereo& out, const Stereo& before, const Stereo& after, int changeFrame,
                             bool splatter) {
  return Worse(Measure(out.left, before.left, after.left, changeFrame, splatter),
               Measure(out.right, before.right, after.right, changeFrame, splatter));
}

// Sample by sample the louder of two outputs: the peak of any window of
// it is the larger of theirs (what to measure a rise against when a change
// passes through a third setting on its way).
inline Stereo Louder(const Stereo& a, const Stereo& b) {
  Stereo out = a;
  for (size_t i = 0; i < a.left.size(); ++i) {
    if (std::fabs(b.left[i]) > std::fabs(a.left[i])) out.left[i] = b.left[i];
    if (std::fabs(b.right[i]) > std::fabs(a.right[i])) out.right[i] = b.right[i];
  }
  return out;
}

// The two held instances joined by a raised cosine of fadeMs from the
// change on: what an ideal crossfade from the one to the other gives.
inline Stereo Crossfade(const Stereo& before, const Stereo& after, int changeFrame, double fadeMs) {
  Stereo out = before;
  const int fade = MsToFrames(fadeMs);
  for (size_t i = static_cast<size_t>(changeFrame); i < before.left.size(); ++i) {
    const int k = static_cast<int>(i) - changeFrame + 1;
    const double w = k >= fade ? 1.0 : 0.5 - 0.5 * std::cos(kPi * k / fade);
    out.left[i] = (1.0 - w) * before.left[i] + w * after.left[i];
    out.right[i] = (1.0 - w) * before.right[i] + w * after.right[i];
  }
  return out;
}

// How far (dB) the output lies from the two held instances crossfaded over
// fadeMs from the change on, at worst, against the louder of them: what
// a turn between two outputs that both run all along must be.
inline double FromCrossfadeDb(const Stereo& out, const Stereo& before, const Stereo& after, int changeFrame,
                              double fadeMs) {
  const Stereo ideal = Crossfade(before, after, changeFrame, fadeMs);
  double apart = 0.0, loudest = 0.0;
  for (size_t i = static_cast<size_t>(changeFrame); i < out.left.size(); ++i) {
    apart = std::max({apart, std::fabs(out.left[i] - ideal.left[i]), std::fabs(out.right[i] - ideal.right[i])});
    loudest = std::max({loudest, std::fabs(before.left[i]), std::fabs(after.left[i]), std::fabs(before.right[i]),
                        std::fabs(after.right[i])});
  }
  return ToDb(apart / loudest);
}

// How far (dB) the output's peak in the windows of a turn of fadeMs from
// the change rises above the louder of its own peaks just before the change
// and just after the turn (two windows each): for a turn where no held
// instance tells what is heard (the loudness match remembers what played
// before for seconds) but which must not sound louder than either end.
inline double TurnRiseDb(const Stereo& out, int changeFrame, double fadeMs) {
  const int window = MsToFrames(kWindowMs);
  const int end = changeFrame + MsToFrames(fadeMs);
  double rise = kFloorDb;
  for (const std::vector<double>* x : {&out.left, &out.right}) {
    const double ends = std::max(detail::WindowPeak(*x, changeFrame - 2 * window, changeFrame),
                                 detail::WindowPeak(*x, end, end + 2 * window));
    for (int from = changeFrame; from < end; from += window) {
      rise = std::max(rise, ToDb(detail::WindowPeak(*x, from, std::min(from + window, end)) / ends));
    }
  }
  return rise;
}

inline std::string Describe(const Figures& f) {
  char text[224];
  std::snprintf(text, sizeof text,
                "over %+6.2f dB  gap %6.1f ms  dip %6.1f ms  stray %5.2f dB  splatter %7.1f dBFS  residual %7.1f dBFS  "
                "settle %s%6.1f ms",
                f.overDb, f.gapMs, f.dipMs, f.strayDb, f.splatterDbfs, f.residualDbfs, f.settled ? "" : ">", f.settleMs);
  return text;
}

}  // namespace listening
