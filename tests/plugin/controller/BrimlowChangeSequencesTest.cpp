// Sequences of changes drawn from fixed seeds, made while the plug-in
// plays, each heard as a listener hears it and judged against instances
// held at the settings before and after it, fed the same input from their
// start: no burst above the louder of the two, no gap beyond what the
// latency grows by, and, on tones, no click (nothing above 5 kHz, where
// tones below it through any equaliser setting have nothing). A change is
// one call or several made before one block, from the host's thread, from
// the thread that plays the blocks (an offline render) or from both: band
// edits with large jumps (in every filter mode, on every channel mode,
// "Mid" and "Side" too), solo moves, filter modes, factors, restores,
// returns to what plays, "AB", "Output Gain" and the display's band
// audition, a host that pauses while it changes, a reset after it. After
// each sequence the instance reports a fresh instance's latency and, once
// both heard the same input, gives its output.
//
// BRIMLOW_SEQUENCE_FIRST_SEED, BRIMLOW_SEQUENCE_SEEDS (how many from it)
// and BRIMLOW_SEQUENCE_STEPS make a longer run (scripts/sequence-soak.sh).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "plugin/controller/Brimlow.h"
#include "plugin/engine/ParamIndex.h"
#include "plugin/engine/bands/BandTypes.h"
#include "tests/plugin/ListeningHarness.h"
#include "tests/plugin/controller/GraphAudition.h"
#include "tests/plugin/controller/PlugHost.h"
#include "tests/plugin/controller/PlugPlay.h"

namespace {

using plugplay::Clock;
using plugplay::EnvInt;
using plugplay::kBlock;
using plugplay::kRate;

#ifdef BRIMLOW_SLOW_BUILD
constexpr int kDefaultSeeds = 1;
constexpr int kDefaultSteps = 5;
#else
constexpr int kDefaultSeeds = 6;
constexpr int kDefaultSteps = 8;
#endif

// ---- What is heard: the settings a change goes between -----------------

struct BandSound {
  int active = 0, type = kTypeAPeak, chMode = kChannelAll, slope = 0;
  double gain = 0.0, freq = 1000.0, q = 0.7;
  int solo = 0;
};

struct Sound {
  int mode = 0;  // "Filter Mode"
  int os = 0;    // "OS Mode": Off, 2x, 4x
  int ab = 1;
  bool listen = false;  // the display's band audition
  // Away from 0 dB, so that a turn to or from the band audition, heard at
  // unity, turns the gain too.
  double outputGainDb = 0.0;
  BandSound bands[kNumBands];
};

struct Call {
  int param = -1;  // -1: the band audition, on or off
  double value = 0.0;
};

std::vector<Call> BandCalls(int b, const BandSound& s) {
  return {{BandParamIndex(b, kBandActive), double(s.active)}, {BandParamIndex(b, kBandType), double(s.type)},
          {BandParamIndex(b, kBandChMode), double(s.chMode)}, {BandParamIndex(b, kBandSlope), double(s.slope)},
          {BandParamIndex(b, kBandGain), s.gain},             {BandParamIndex(b, kBandFreq), s.freq},
          {BandParamIndex(b, kBandQ), s.q},                   {BandParamIndex(b, kBandSolo), double(s.solo)}};
}

// Every setting of the sound, as calls a host makes before the first block.
std::vector<Call> AllCalls(const Sound& s) {
  std::vector<Call> calls = {{kParamFilterMode, double(s.mode)}, {kParamOSMode, double(s.os)}, {kParamAB, double(s.ab)},
                             {kParamOutputGain, s.outputGainDb}};
  for (int b = 0; b < kNumBands; ++b) {
    const std::vector<Call> band = BandCalls(b, s.bands[b]);
    calls.insert(calls.end(), band.begin(), band.end());
  }
  if (s.listen) calls.push_back({-1, 1.0});
  return calls;
}

constexpr double kAuditionHz = 700.0;

// Under the plug mutex for the audition, as the editor makes it.
void Apply(Brimlow& plug, const Call& call) {
  if (call.param >= 0) {
    PlugHost::SetParam(plug, call.param, call.value, false);
    return;
  }
  WDL_MutexLock lock(plug.GetMutex());
  GraphAudition(plug, call.value != 0.0, kAuditionHz, 0.0);
}

std::string Describe(const Sound& s) {
  char text[128];
  int active = 0, soloed = -1;
  for (int b = 0; b < kNumBands; ++b) {
    active += s.bands[b].active;
    if (s.bands[b].solo) soloed = b;
  }
  std::snprintf(text, sizeof text, "mode %d os %d ab %d listen %d gain %+.1f dB, %d bands on, solo %d", s.mode, s.os,
                s.ab, s.listen ? 1 : 0, s.outputGainDb, active, soloed);
  return text;
}

// ---- The sequence -------------------------------------------------------

// One change: the calls made before one block by the host's thread and by
// the thread that plays, what the host does around them, and the settings
// it ends at.
struct Step {
  std::string what;
  std::vector<Call> hostCalls;
  std::vector<Call> playingCalls;
  std::vector<unsigned char> restore;  // a state the host restores, first
  bool pause = false;                  // the host stops calling meanwhile
  bool reset = false;                  // the host resets after the calls
  Sound after;
};

class SequenceMaker {
 public:
  explicit SequenceMaker(unsigned seed) : mRng(seed) {}

  // Peaks and shelves to start with, so that the tones are heard.
  Sound Start() {
    Sound s;
    s.mode = Pick(3) == 0 ? 0 : Pick(7);
    s.os = Pick(3);
    for (int b = 0; b < 6; ++b) RandomBand(s.bands[b * 2], false);
    if (Pick(2)) s.outputGainDb = Uniform(-9.0, 9.0);
    return s;
  }

  Step Next(const Sound& now) { return Draw(now); }

 private:
  Step Draw(const Sound& now) {
    Step step;
    step.after = now;
    Sound& s = step.after;
    std::vector<Call> calls;
    const int kind = Pick(100);
    if (kind < 28) {
      step.what = "band edit";
      calls = EditBand(s);
    } else if (kind < 42) {
      step.what = "several calls";
      for (int n = 2 + Pick(4); n > 0; --n) {
        const std::vector<Call> more = EditBand(s);
        calls.insert(calls.end(), more.begin(), more.end());
      }
    } else if (kind < 52) {
      step.what = "solo";
      calls = MoveSolo(s);
    } else if (kind < 64) {
      step.what = "filter mode";
      s.mode = Pick(8) == 0 ? 3 + 3 * Pick(2) : Pick(7);
      calls = {{kParamFilterMode, double(s.mode)}};
    } else if (kind < 72) {
      step.what = "factor";
      s.os = (s.os + 1 + Pick(2)) % 3;
      calls = {{kParamOSMode, double(s.os)}};
    } else if (kind < 80) {
      step.what = "restore";
      if (Pick(2)) s.mode = Pick(7);
      if (Pick(2)) s.os = Pick(3);
      for (int n = 1 + Pick(3); n > 0; --n) EditBand(s);
      step.restore = StateOf(s);
    } else if (kind < 88) {
      step.what = "back to what plays";
      Sound away = now;
      std::vector<Call> there;
      switch (Pick(3)) {
        case 0:
          away.mode = (now.mode + 1 + Pick(6)) % 7;
          there = {{kParamFilterMode, double(away.mode)}};
          break;
        case 1:
          away.os = (now.os + 1 + Pick(2)) % 3;
          there = {{kParamOSMode, double(away.os)}};
          break;
        default:
          there = EditBand(away);
          break;
      }
      calls = there;
      const std::vector<Call> back = AllCalls(now);
      // Only what moved goes back.
      for (const Call& c : back) {
        for (const Call& t : there) {
          if (t.param == c.param) calls.push_back(c);
        }
      }
    } else if (kind < 94) {
      step.what = "heard";
      const int which = Pick(5);
      if (which < 2) {
        s.ab = 1 - s.ab;
        calls = {{kParamAB, double(s.ab)}};
      } else if (which < 4) {
        s.listen = !s.listen;
        calls = {{-1, s.listen ? 1.0 : 0.0}};
      } else {
        s.outputGainDb = Pick(3) == 0 ? 0.0 : Uniform(-9.0, 9.0);
        calls = {{kParamOutputGain, s.outputGainDb}};
      }
    } else {
      step.what = "mixed";
      // The host edits bands while the thread that plays switches.
      step.hostCalls = EditBand(s);
      if (Pick(2)) {
        s.mode = Pick(7);
        step.playingCalls = {{kParamFilterMode, double(s.mode)}};
      } else {
        s.os = (s.os + 1) % 3;
        step.playingCalls = {{kParamOSMode, double(s.os)}};
      }
    }
    // The audition is the editor's, on the thread that made the plug-in
    // and plays it here.
    bool editorCall = false;
    for (const Call& c : calls) editorCall = editorCall || c.param < 0;
    if (step.what != "mixed") {
      if (!editorCall && Pick(2)) {
        step.hostCalls = calls;
      } else {
        step.playingCalls = calls;
      }
    }
    const bool fromHost = !step.hostCalls.empty() || !step.restore.empty();
    step.pause = fromHost && Pick(6) == 0;
    step.reset = Pick(10) == 0;
    if (step.pause) step.what += ", paused";
    if (step.reset) step.what += ", reset";
    step.what += fromHost ? (step.playingCalls.empty() ? " (host)" : " (host and playing)") : " (playing)";
    return step;
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(mRng); }
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(mRng); }

  static bool Steep(const BandSound& b) {
    return b.type == kTypeALowCut || b.type == kTypeAHighCut || b.type == kTypeABandPass || b.type == kTypeDLowCut ||
           b.type == kTypeDHighCut || b.type == kTypeDBandPass;
  }

  void RandomType(BandSound& b, bool steep = true) {
    static const int kPeaksAndShelves[] = {kTypeAPeak, kTypeALowShelf, kTypeAHighShelf,
                                           kTypeDPeak, kTypeDLowShelf, kTypeDHighShelf};
    static const int kSteep[] = {kTypeALowCut, kTypeAHighCut, kTypeABandPass, kTypeDLowCut, kTypeDHighCut, kTypeDBandPass};
    if (steep && Pick(3) == 0) {
      b.type = kSteep[Pick(6)];
      b.slope = Pick(16);
    } else {
      b.type = kPeaksAndShelves[Pick(6)];
      b.slope = Pick(2);
    }
  }

  void RandomBand(BandSound& b, bool steep = true) {
    b.active = 1;
    RandomType(b, steep);
    b.chMode = Pick(3) == 0 ? Pick(5) : kChannelAll;
    b.gain = Uniform(-12.0, 12.0);
    b.freq = 40.0 * std::pow(400.0, Uniform(0.0, 1.0));
    b.q = Uniform(0.5, 4.0);
  }

  // A large jump of one field of one band; the calls a host makes for it.
  std::vector<Call> EditBand(Sound& s) {
    const int b = Pick(kNumBands);
    BandSound& band = s.bands[b];
    if (!band.active) {
      RandomBand(band);
      band.solo = 0;
      return BandCalls(b, band);
    }
    switch (Pick(7)) {
      case 0:
        band.active = 0;
        return {{BandParamIndex(b, kBandActive), 0.0}};
      case 1:
        RandomType(band);
        return {{BandParamIndex(b, kBandType), double(band.type)}, {BandParamIndex(b, kBandSlope), double(band.slope)}};
      case 2:
        band.chMode = Pick(5);
        return {{BandParamIndex(b, kBandChMode), double(band.chMode)}};
      case 3:
        band.freq = 40.0 * std::pow(400.0, Uniform(0.0, 1.0));
        return {{BandParamIndex(b, kBandFreq), band.freq}};
      case 4:
        band.q = Uniform(0.5, 4.0);
        return {{BandParamIndex(b, kBandQ), band.q}};
      default:
        break;
    }
    band.gain = band.gain > 0.0 ? Uniform(-12.0, -4.0) : Uniform(4.0, 12.0);
    return {{BandParamIndex(b, kBandGain), band.gain}};
  }

  std::vector<Call> MoveSolo(Sound& s) {
    int soloed = -1;
    std::vector<int> on;
    for (int b = 0; b < kNumBands; ++b) {
      if (s.bands[b].solo) soloed = b;
      if (s.bands[b].active) on.push_back(b);
    }
    if (on.empty()) return EditBand(s);
    const int next = on[static_cast<size_t>(Pick(static_cast<int>(on.size())))];
    std::vector<Call> calls;
    if (soloed >= 0) {
      s.bands[soloed].solo = 0;
      calls.push_back({BandParamIndex(soloed, kBandSolo), 0.0});
      if (Pick(3) == 0 || next == soloed) return calls;
    }
    s.bands[next].solo = 1;
    calls.push_back({BandParamIndex(next, kBandSolo), 1.0});
    return calls;
  }

  // The state a host saved from an instance at these settings.
  static std::vector<unsigned char> StateOf(const Sound& s) {
    std::unique_ptr<Brimlow> plug = plugplay::StartedPlug();
    for (const Call& c : AllCalls(s)) {
      if (c.param >= 0) Apply(*plug, c);
    }
    return PlugHost::SaveState(*plug);
  }

  std::mt19937 mRng;
};

// ---- Playing ------------------------------------------------------------

// The input, the same for every instance: tones (150, 400 and 997 Hz, each
// -20 dBFS on the left and -26 dBFS a quarter period later on the right:
// a band that cuts one deep leaves the others) or pink noise (-18 dBFS
// RMS, the right partly its own).
class Input {
 public:
  Input(bool tone, int frames) : mLeft(static_cast<size_t>(frames)), mRight(static_cast<size_t>(frames)) {
    if (tone) {
      for (int i = 0; i < frames; ++i) {
        double left = 0.0, right = 0.0;
        for (double hz : {150.0, 400.0, listening::kSineHz}) {
          const double phase = 2.0 * listening::kPi * hz * i / kRate;
          left += 0.1 * std::sin(phase);
          right += 0.05 * std::cos(phase);
        }
        mLeft[static_cast<size_t>(i)] = static_cast<float>(left);
        mRight[static_cast<size_t>(i)] = static_cast<float>(right);
      }
      return;
    }
    const std::vector<double> a = listening::Pink(frames, 0x1234567ull), b = listening::Pink(frames, 0x89ABCDEull);
    for (size_t i = 0; i < mLeft.size(); ++i) {
      mLeft[i] = static_cast<float>(a[i]);
      mRight[i] = static_cast<float>(0.6 * a[i] + 0.4 * b[i]);
    }
  }
  int Frames() const { return static_cast<int>(mLeft.size()); }
  // One block from frame `at`; out gets the output, left then right.
  void Play(Brimlow& plug, int at, std::vector<float>& left, std::vector<float>& right) const {
    std::vector<float> in0(mLeft.begin() + at, mLeft.begin() + at + kBlock);
    std::vector<float> in1(mRight.begin() + at, mRight.begin() + at + kBlock);
    float* in[2] = {in0.data(), in1.data()};
    float* out[2] = {left.data() + at, right.data() + at};
    PlugHost::Render(plug, in, out, 2, kBlock, false);
  }

 private:
  std::vector<float> mLeft, mRight;
};

struct Output {
  std::vector<float> left, right;
};

// An instance at the settings from its start, played up to `frames`.
Output Held(const Input& input, const Sound& sound, int frames) {
  std::unique_ptr<Brimlow> plug = plugplay::StartedPlug();
  for (const Call& c : AllCalls(sound)) Apply(*plug, c);
  Output out{std::vector<float>(static_cast<size_t>(frames)), std::vector<float>(static_cast<size_t>(frames))};
  for (int at = 0; at + kBlock <= frames; at += kBlock) input.Play(*plug, at, out.left, out.right);
  return out;
}

// The change is over: nothing is built, faded, or (in "Zero Latency")
// still brought up to the present before it is heard.
bool Settled(Brimlow& plug) {
  if (plug.ChangePending()) return false;
  WDL_MutexLock lock(plug.GetMutex());
  const EqualizerEngine& engine = plug.GetEngine();
  const FilterBank& bank = engine.GetFilterBank();
  const bool bandsUnderWay = bank.GetActiveMode() == 0 && bank.GetZeroLatency().GetChange().IsUnderWay();
  return !engine.IsSwitchFading() && !bank.GetConvolution().IsFading() && !bandsUnderWay;
}

// ---- Judging ------------------------------------------------------------

struct Verdict {
  double overDb = listening::kFloorDb;
  double gapMs = 0.0;
  // Above 5 kHz, beyond what the held instances have there themselves (a
  // tone's noise floor, raised by a band with a steep resonance).
  double splatterDbfs = listening::kFloorDb;
};

// The most a click's splatter may reach, and how far above the held
// instances' own.
constexpr double kSplatterDbfs = -50.0;
constexpr double kSplatterOverHeldDb = 6.0;

// One channel of what was heard from `from` to `to` against the held
// instances; the high vectors are the three high-passed from their start.
Verdict Judge(const std::vector<float>& out, const std::vector<float>& before, const std::vector<float>& after,
              const std::vector<float>* high, int from, int to, bool tone) {
  Verdict v;
  const int window = listening::MsToFrames(listening::kWindowMs);
  int gapRun = 0, longestGap = 0;
  const auto peak = [](const std::vector<float>& x, int a, int b) {
    double p = 0.0;
    for (int i = a; i < b; ++i) p = std::max(p, std::fabs(double(x[static_cast<size_t>(i)])));
    return p;
  };
  // The quietest a crossfade between the held instances can be over a
  // window: across a switch that moves the latency, the two can cancel
  // (a tone whose two delays lie half a cycle apart), so a dip a
  // crossfade makes there is no gap.
  const auto quietestCrossfade = [&](int a, int b) {
    double quietest = HUGE_VAL;
    for (int step = 0; step <= 20; ++step) {
      const double w = step / 20.0;
      double p = 0.0;
      for (int i = a; i < b; ++i) {
        const size_t k = static_cast<size_t>(i);
        p = std::max(p, std::fabs((1.0 - w) * double(before[k]) + w * double(after[k])));
      }
      quietest = std::min(quietest, p);
    }
    return quietest;
  };
  for (int at = from; at + window <= to; at += window) {
    const double o = peak(out, at, at + window), b = peak(before, at, at + window), a = peak(after, at, at + window);
    const double larger = std::max(a, b), smaller = std::min(a, b);
    if (larger > 1e-4 && o > 0.0) v.overDb = std::max(v.overDb, listening::ToDb(o / larger));
    const bool gap = smaller > 1e-4 && o < 0.1 * smaller && o < 0.1 * quietestCrossfade(at, at + window);
    gapRun = gap ? gapRun + 1 : 0;
    longestGap = std::max(longestGap, gapRun);
  }
  v.gapMs = listening::FramesToMs(longestGap * window);
  if (tone) {
    const double held = std::max(peak(high[1], from, to), peak(high[2], from, to));
    const double allowed = std::max(std::pow(10.0, kSplatterDbfs / 20.0), held * std::pow(10.0, kSplatterOverHeldDb / 20.0));
    // Reported against -50 dBFS: what lies above the allowance shows.
    v.splatterDbfs = listening::ToDb(peak(high[0], from, to) / allowed) + kSplatterDbfs;
  }
  return v;
}

std::vector<float> HighPassed(const std::vector<float>& x) {
  const std::vector<double> y = listening::HighPass(std::vector<double>(x.begin(), x.end()));
  return std::vector<float>(y.begin(), y.end());
}

// ---- The run ------------------------------------------------------------

// How long the plug-in plays before the first change: the longest latency
// and the history a new path is run on.
constexpr double kWarmUpSeconds = 1.6;
// How long each change plays on once it is over: its latency's growth, and
// the "Zero Latency" bands' state from what they heard before.
constexpr double kAfterSeconds = 0.3;
// How long after a reset the bands' state from before it has rung out.
constexpr double kAfterResetSeconds = 0.2;
// The longest run: a change that does not settle by then fails.
constexpr double kMostSeconds = 60.0;

void PlaySequence(unsigned seed, int steps) {
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  SequenceMaker maker(seed);
  const bool tone = seed % 2 == 1;  // tones, else pink noise
  const Input input(tone, static_cast<int>(kMostSeconds * kRate));
  Output played{std::vector<float>(static_cast<size_t>(input.Frames())),
                std::vector<float>(static_cast<size_t>(input.Frames()))};

  std::vector<Sound> sounds = {maker.Start()};
  std::vector<Step> done;
  std::vector<int> startFrames;
  std::vector<int> latencies;
  std::unique_ptr<Brimlow> plug = plugplay::StartedPlug();
  for (const Call& c : AllCalls(sounds[0])) Apply(*plug, c);
  latencies.push_back(plug->TotalLatency());
  int at = 0;
  const auto playOne = [&]() -> bool {
    if (at + kBlock > input.Frames()) return false;
    input.Play(*plug, at, played.left, played.right);
    at += kBlock;
    return true;
  };
  while (at < kWarmUpSeconds * kRate) playOne();

  std::mt19937 timing(seed * 7919u);
  for (int i = 0; i < steps; ++i) {
    const Step step = maker.Next(sounds.back());
    startFrames.push_back(at);
    // The host's calls a few hundred microseconds to a few milliseconds
    // apart, while the thread that plays waits for them at this block.
    std::thread host([&] {
      if (!step.restore.empty()) PlugHost::RestoreState(*plug, step.restore);
      for (size_t c = 0; c < step.hostCalls.size(); ++c) {
        if (c > 0) std::this_thread::sleep_for(std::chrono::microseconds(200 + timing() % 3000));
        Apply(*plug, step.hostCalls[c]);
      }
      if (step.reset && step.playingCalls.empty()) plug->Reset();
    });
    host.join();
    if (step.pause) std::this_thread::sleep_for(std::chrono::milliseconds(120));
    for (const Call& c : step.playingCalls) Apply(*plug, c);
    if (step.reset && !step.playingCalls.empty()) plug->Reset();
    sounds.push_back(step.after);
    done.push_back(step);
    // Played on, slowly while the builder builds, until the change is over
    // and has been heard for a while.
    bool settled = false;
    while (!settled) {
      if (!playOne()) break;
      if (plug->ChangePending()) std::this_thread::sleep_for(std::chrono::microseconds(200));
      settled = Settled(*plug);
    }
    ASSERT_TRUE(settled) << "step " << i << " (" << step.what << ") never settled";
    latencies.push_back(plug->TotalLatency());
    const int growth = std::max(0, latencies.back() - latencies[latencies.size() - 2]);
    for (const int until = at + growth + static_cast<int>(kAfterSeconds * kRate); at < until;) {
      ASSERT_TRUE(playOne()) << "the run grew longer than " << kMostSeconds << " s";
    }
  }
  startFrames.push_back(at);

  // Each change against the instances held at the settings before and
  // after it.
  const std::vector<float> playedHigh[2] = {HighPassed(played.left), HighPassed(played.right)};
  Verdict worst;
  int judged = 0;
  for (size_t i = 0; i < done.size(); ++i) {
    const Step& step = done[i];
    SCOPED_TRACE(testing::Message() << "step " << i << ": " << step.what << ", from " << Describe(sounds[i]) << " to "
                                    << Describe(sounds[i + 1]));
    const int from = startFrames[i], to = startFrames[i + 1];
    const Output before = Held(input, sounds[i], to), after = Held(input, sounds[i + 1], to);
    const double growthMs = listening::FramesToMs(std::max(0, latencies[i + 1] - latencies[i]));
    // A reset ends every fade at once: what plays takes the settings as
    // they stand with the state it had, and is judged once that has rung
    // out (what was still to be built is taken whole, primed: the reset's
    // own test holds it to an instance at the new settings exactly).
    const int judgedFrom = step.reset ? std::min(to, from + static_cast<int>(kAfterResetSeconds * kRate)) : from;
    for (int c = 0; c < 2; ++c) {
      const std::vector<float>& out = c == 0 ? played.left : played.right;
      const std::vector<float>& heldBefore = c == 0 ? before.left : before.right;
      const std::vector<float>& heldAfter = c == 0 ? after.left : after.right;
      const bool splatter = tone && !step.reset;
      std::vector<float> high[3];
      if (splatter) high[0] = playedHigh[c], high[1] = HighPassed(heldBefore), high[2] = HighPassed(heldAfter);
      const Verdict v = Judge(out, heldBefore, heldAfter, high, judgedFrom, to, splatter);
      EXPECT_LE(v.overDb, 0.5) << "channel " << c;
      EXPECT_LE(v.gapMs, growthMs) << "channel " << c;
      EXPECT_LE(v.splatterDbfs, kSplatterDbfs) << "channel " << c << " (above what the held instances have)";
      worst.overDb = std::max(worst.overDb, v.overDb);
      worst.gapMs = std::max(worst.gapMs, v.gapMs);
      worst.splatterDbfs = std::max(worst.splatterDbfs, v.splatterDbfs);
    }
    for (int f = from; f < to; ++f) {
      ASSERT_TRUE(std::isfinite(played.left[static_cast<size_t>(f)]) && std::isfinite(played.right[static_cast<size_t>(f)]));
    }
    ++judged;
  }
  std::printf("[sequence] seed %u (%s): %d changes over %.1f s, worst over %+.2f dB, gap %.1f ms, splatter %.1f dBFS\n",
              seed, tone ? "tones" : "pink noise", judged, at / kRate, worst.overDb, worst.gapMs, worst.splatterDbfs);
  std::fflush(stdout);

  // And where it ends: a fresh instance given its state.
  const std::vector<unsigned char> state = PlugHost::SaveState(*plug);
  std::unique_ptr<Brimlow> fresh(MakePlug());
  fresh->SetSampleRate(kRate);
  fresh->SetBlockSize(kBlock);
  PlugHost::RestoreState(*fresh, state);
  fresh->Reset();
  // The band audition is the display's, not a setting the state keeps.
  if (sounds.back().listen) Apply(*fresh, Call{-1, 1.0});
  plugplay::ExpectEndsAsTheFreshInstance(*plug, *fresh);
}

// Seeds a longer run found failing, each as far as the step that failed:
// 81 (step 11: a "D - Peak" at 174 Hz moved from +1.6 to -7.8 dB during a
// pause, "Zero Latency" 2x, rang 2.4 dB over the louder held instance, the
// bands after it hearing its step), 82 (step 2: an "A - Peak" moved from
// 223 to 61 Hz, 0.8 dB over; step 7: a restore turned a soloed band on one
// channel into another type, which then landed again every block), 136 (a
// priming that could not reach as far back as its bands remember, heard
// before they forgot their start, 7.9 dB over), 153 (step 7: the band
// audition turned on, 23 dB over), 258 (step 7: the change before it,
// steep cuts far down at 4x, still being brought up to the present, 6 dB
// over) and 728 (step 12: two to five band edits before one block in "Zero
// Latency" 2x, seven bands on, pink noise: states kept that rang, 0.94 dB
// over). The seeds played by default include 4 (step 1: "Output Gain"
// turned down 13.8 dB alone in "LinearPhase Max" 2x while its engines,
// started from rest, still filled, waited for them, and was heard at the
// old gain into the band edit after it, 13.7 dB over).
struct KeptSeed {
  unsigned seed;
  int steps;
};
constexpr KeptSeed kKeptSeeds[] = {{81, 12}, {82, 8}, {136, 16}, {153, 8}, {258, 8}, {728, 13}};
#ifdef BRIMLOW_SLOW_BUILD
// Sanitizer and Debug builds, many times slower, play the first two.
constexpr size_t kKeptSeedsPlayed = 2;
#else
constexpr size_t kKeptSeedsPlayed = std::size(kKeptSeeds);
#endif

TEST(BrimlowChangeSequences, SeedsThatOnceFailed) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  for (size_t i = 0; i < kKeptSeedsPlayed; ++i) {
    const KeptSeed& kept = kKeptSeeds[i];
    PlaySequence(kept.seed, kept.steps);
    if (HasFatalFailure()) return;
  }
}

TEST(BrimlowChangeSequences, EachChangeIsHeardAsOneAndEndsAsAFreshInstance) {
  ScopedDataHome home;
  ASSERT_TRUE(home.Ok());
  const int first = EnvInt("BRIMLOW_SEQUENCE_FIRST_SEED", 1);
  const int seeds = EnvInt("BRIMLOW_SEQUENCE_SEEDS", kDefaultSeeds);
  const int steps = EnvInt("BRIMLOW_SEQUENCE_STEPS", kDefaultSteps);
  for (int seed = first; seed < first + seeds; ++seed) {
    PlaySequence(static_cast<unsigned>(seed), steps);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
