// What the audio thread meets while a host plays the plug-in and changes
// it. The plug-in object is driven as a host drives it: 48 kHz stereo noise
// through twelve "A - Peak" bands (+3 dB, Q 1, 40 Hz to 16 kHz,
// log-spaced), one block per period of the block's duration on the calling
// thread (run it at real-time priority, `chrt -f 10`, as a host's audio
// thread runs), while a second thread at normal priority makes the changes
// of one scenario:
//
//   steady     nothing changes
//   gain       band 1's gain automated, a point every 10 ms
//   switches   every 50 ms band 6 switched on or off, or band 7's type changed
//   restores   every 250 ms a saved state or a preset restored
//   modes      "Filter Mode" and "OS Mode" switched, each once a second
//   refresh    the display's analyser refresh and idle hook at 60 Hz
//   hires      the same with "HiRes Analyzer" on
//   audition   every 50 ms "AB" turned, or the display's band audition at
//              40 Hz (the longest to bring up to the present) on or off
//   pause      every half second the host stops calling for 150 ms, "OS
//              Mode" is switched in the pause, and the calls resume 2 ms
//              after the switch
//   render     the render thread itself moves band 1's gain before every
//              block (a host that automates from its render thread), the
//              point timed with its block
//   far        every 50 ms band 1, a 96 dB/oct "D - Low Cut", moved between
//              300 and 30 Hz (a far move into the bass, primed)
//
// The thread that plays runs as it was started, or with --policy as a host
// may run it: `other` (SCHED_OTHER: a host without a real-time grant, in a
// container or a plug-in sandbox), `fifo` (SCHED_FIFO 10 from the start) or
// `granted` (SCHED_OTHER, then SCHED_FIFO 10 given from another thread
// after the first timed block, through the kernel's thread id, as a
// desktop's real-time service grants it). Each policy runs its own steady
// case, the reference of its scenarios.
//
// Each block is timed from the render call's request for the plug mutex to
// its return, so the wait for the lock counts; the wait alone is a column
// of its own. A block that ends after its period is late; it overran when
// the render call alone took longer than a period (the other late blocks
// were woken late: the machine's doing, not the plug-in's). For each filter
// mode, factor and block size the table gives every scenario's mean, p99
// and worst block and its worst lock wait as a percentage of the block's
// duration, its late blocks beside the steady run's and how many of them
// overran, the time from a change to the end of the first block that plays
// it (worst, ms), and the heap calls made inside the render calls. A change
// is heard in the first block that runs what it asked the plug-in to build.
// A second table sums each case up: the steady run, then over all the
// scenarios the most the mean and p99 rose above it, the worst block, the
// worst lock wait (and, of its own, the restores' and the pauses'), the
// late and overrun blocks beyond the steady run's, the slowest change and
// the heap calls. Each figure is the least over the runs
// (the heap calls the most), which keeps other work on the machine out of
// the figures; the steady row is there to show what the machine itself
// costs each case.
//
// With --awake the audio thread's processor is kept from idling while it
// times the blocks (CpuKeepAwake): on a virtual machine most woken-late
// blocks come from a halted vCPU's timer arriving late, which a host's
// audio interrupt on real hardware does not meet.
//
//   host_play_bench [--runs N] [--seconds S] [--block B]... [--mode M]... [--os F]... [--scenario NAME]...
//                   [--policy as-run|other|fifo|granted]... [--awake]
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BlockLoad.h"
#include "bench/CpuKeepAwake.h"
#include "bench/CycledNoise.h"
#include "bench/FilterModeNames.h"
#include "bench/PrivateDataHome.h"
#include "bench/TimingFlags.h"
#include "framework/containers/ChunkBuffer.h"
#include "graphics/IGraphics.h"
#include "plugin/controller/Brimlow.h"
#include "plugin/engine/ParamIndex.h"
#include "plugin/engine/bands/BandTypes.h"
#include "tests/plugin/controller/GraphAudition.h"
#include "tests/support/AllocationProbe.h"

namespace {

constexpr double kRate = 48000.0;

enum Scenario {
  kSteady,
  kGain,
  kSwitches,
  kRestores,
  kModes,
  kRefresh,
  kHiRes,
  kAudition,
  kPause,
  kRender,
  kFar,
  kScenarioCount
};
const char* const kScenarioNames[] = {"steady",  "gain",  "switches", "restores", "modes", "refresh",
                                      "hires",   "audition", "pause", "render",   "far"};

// How the thread that plays is scheduled.
enum Policy { kAsRun, kOther, kFifo, kGranted };
const char* const kPolicyNames[] = {"as-run", "other", "fifo", "granted"};
constexpr int kFifoPriority = 10;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// "OS Mode" index of a factor and back.
int OsIndex(int factor) { return factor == 4 ? 2 : factor == 2 ? 1 : 0; }

// The other side of each switch of the modes scenario.
int PartnerMode(int mode) {
  static const int kPartner[] = {1, 2, 1, 2, 5, 4, 5};
  return kPartner[mode];
}
int PartnerFactor(int factor) { return factor == 2 ? 4 : 2; }

// The host's automation path: the value stored under the plug mutex, the
// editor told, the change handler called.
void SetParam(Brimlow& plug, int idx, double value) {
  WDL_MutexLock lock(plug.GetMutex());
  IParam* param = plug.GetParam(idx);
  param->Set(value);
  if (IGraphics* graphics = plug.GetGUI()) graphics->SetParameterFromPlug(idx, param->Value(), false);
  plug.OnParamChange(idx);
}

void SetBells(Brimlow& plug, double gainDb, double freqScale) {
  for (int b = 0; b < kNumBands; ++b) {
    SetParam(plug, BandParamIndex(b, kBandActive), 1);
    SetParam(plug, BandParamIndex(b, kBandType), 0);
    SetParam(plug, BandParamIndex(b, kBandGain), gainDb);
    SetParam(plug, BandParamIndex(b, kBandQ), 1.0);
    SetParam(plug, BandParamIndex(b, kBandFreq), freqScale * 40.0 * std::pow(16000.0 / 40.0, b / (kNumBands - 1.0)));
  }
}

std::vector<unsigned char> SaveState(Brimlow& plug) {
  ChunkBuffer chunk;
  plug.SerializeState(&chunk);
  return std::vector<unsigned char>(chunk.GetData(), chunk.GetData() + chunk.Size());
}

// As the host binding restores a session chunk.
void RestoreState(Brimlow& plug, const std::vector<unsigned char>& bytes) {
  ChunkBuffer chunk;
  chunk.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
  plug.UnserializeStateAll(&chunk, 0);
}

void SetNormalPriority() {
  sched_param param{};
  param.sched_priority = 0;
  pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
}

// A thread's policy set through the kernel's thread id, as another process
// sets it: what the thread's own library may have kept of its policy is
// left as it was.
bool ScheduleThread(pid_t tid, int policy, int priority) {
  sched_param param{};
  param.sched_priority = priority;
  return sched_setscheduler(tid, policy, &param) == 0;
}

pid_t ThisThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

void SleepUntil(Clock::time_point t) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns / 1000000000);
  ts.tv_nsec = static_cast<long>(ns % 1000000000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
  }
}

struct Result {
  double mean = 0.0, p99 = 0.0, worst = 0.0, lockWorst = 0.0;
  int late = 0;
  int overran = 0;  // late blocks whose render call alone took longer than a period
  double effectWorstMs = -1.0;  // -1: no change that plays
  long heapCalls = 0;
};

struct Change {
  Clock::time_point start, end;
  uint64_t generation = 0;  // what the engine must run for the change to be heard
};

struct BlockTime {
  Clock::time_point locked, end;
  uint64_t generation = 0;  // what the engine ran in the block
};

// One run of one case: the plug-in made and set up on the host thread, run
// past its latency and start-up, then `seconds` of real-time blocks while
// the host thread makes the scenario's changes.
Result RunOnce(int mode, int os, int block, Scenario scenario, Policy policy, double seconds, unsigned seed,
               bool awake) {
  // Setting up, ready, timing, stopping, stopped, done.
  enum Phase { kSettingUp, kReady, kTiming, kStopping, kStopped, kDone };
  std::atomic<int> phase{kSettingUp};
  std::unique_ptr<Brimlow> plug;
  std::vector<unsigned char> stateA;
  std::vector<Change> changes;
  changes.reserve(4096);
  // The pause scenario: pauses the audio thread began, and changes the
  // host made in them.
  std::atomic<int> pauses{0}, pauseChanges{0};
  auto waitFor = [&](int wanted) {
    while (phase.load() < wanted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };

  std::thread host([&] {
    SetNormalPriority();
    plug.reset(MakePlug());
    Brimlow& p = *plug;
    p.SetInputChannelConnections(0, 2, true);
    p.SetOutputChannelConnections(0, 2, true);
    p.SetSampleRate(kRate);
    p.SetBlockSize(block);
    p.Reset();
    SetParam(p, kParamFilterMode, mode);
    SetParam(p, kParamOSMode, OsIndex(os));
    if (scenario == kHiRes) SetParam(p, kParamHiResAnalyzer, 1);
    // Preset 0, restored as the editor's preset bar restores it, holds
    // other bells; the state holds the case's own.
    SetBells(p, 5.0, 1.1);
    p.ModifyCurrentPreset();
    SetBells(p, 3.0, 1.0);
    if (scenario == kFar) {
      SetParam(p, BandParamIndex(0, kBandType), kTypeDLowCut);
      SetParam(p, BandParamIndex(0, kBandSlope), 15);
      SetParam(p, BandParamIndex(0, kBandFreq), 300.0);
    }
    stateA = SaveState(p);
    phase.store(kReady);
    waitFor(kTiming);

    const Clock::time_point begin = Clock::now();
    bool on = true;
    for (int step = 1; phase.load() == kTiming; ++step) {
      Change c;
      switch (scenario) {
        case kGain:
          SleepUntil(begin + std::chrono::milliseconds(10 * step));
          c.start = Clock::now();
          SetParam(p, BandParamIndex(0, kBandGain), 6.0 * std::sin(2.0 * M_PI * 0.5 * 0.01 * step));
          break;
        case kSwitches:
          SleepUntil(begin + std::chrono::milliseconds(50 * step));
          c.start = Clock::now();
          if (step % 2 == 1) {
            on = !on;
            SetParam(p, BandParamIndex(5, kBandActive), on ? 1 : 0);
          } else {
            SetParam(p, BandParamIndex(6, kBandType), (step / 2) % 2 == 1 ? 3 : 0);
          }
          break;
        case kRestores:
          SleepUntil(begin + std::chrono::milliseconds(250 * step));
          c.start = Clock::now();
          if (step % 2 == 1) {
            p.RestorePreset(0, true);
          } else {
            RestoreState(p, stateA);
          }
          break;
        case kModes:
          SleepUntil(begin + std::chrono::milliseconds(500 * step));
          c.start = Clock::now();
          switch (step % 4) {
            case 1: SetParam(p, kParamFilterMode, PartnerMode(mode)); break;
            case 2: SetParam(p, kParamOSMode, OsIndex(PartnerFactor(os))); break;
            case 3: SetParam(p, kParamFilterMode, mode); break;
            default: SetParam(p, kParamOSMode, OsIndex(os)); break;
          }
          break;
        case kAudition:
          SleepUntil(begin + std::chrono::milliseconds(50 * step));
          c.start = Clock::now();
          if (step % 2 == 1) {
            WDL_MutexLock lock(p.GetMutex());
            GraphAudition(p, step % 4 == 1, 40.0, 0.0);
          } else {
            SetParam(p, kParamAB, (step / 2) % 2 == 1 ? 0 : 1);
          }
          break;
        case kPause: {
          // In the audio thread's pause, 2 ms before it calls again.
          while (pauses.load() < step && phase.load() == kTiming) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          if (phase.load() != kTiming) continue;
          std::this_thread::sleep_for(std::chrono::milliseconds(148));
          c.start = Clock::now();
          pauseChanges.store(step);
          SetParam(p, kParamOSMode, OsIndex(step % 2 == 1 ? PartnerFactor(os) : os));
          break;
        }
        case kFar:
          SleepUntil(begin + std::chrono::milliseconds(50 * step));
          c.start = Clock::now();
          SetParam(p, BandParamIndex(0, kBandFreq), step % 2 == 1 ? 30.0 : 300.0);
          break;
        case kRefresh:
        case kHiRes:
          SleepUntil(begin + std::chrono::microseconds(16667 * step));
          p.UpdateAnalyzers();
          p.OnGUIIdle();
          continue;
        default: std::this_thread::sleep_for(std::chrono::milliseconds(5)); continue;
      }
      c.end = Clock::now();
      c.generation = p.RequestedGeneration();
      if (changes.size() < changes.capacity()) changes.push_back(c);
    }
    phase.store(kStopped);
    waitFor(kDone);
    plug.reset();
  });

  waitFor(kReady);
  Brimlow& p = *plug;
  WDL_Mutex* mutex = p.GetMutex();

  CycledNoise<float> noise(block, seed);
  std::vector<float> outL(block), outR(block);
  float* out[2] = {outL.data(), outR.data()};
  // What the host binding's render callback does, inside the lock.
  auto render = [&] {
    float* in[2] = {noise.Block(0), noise.Block(1)};
    noise.Advance();
    p.ConnectChannels(2, 2);
    p.RenderLocked(in, out, block, false);
  };

  // Past the latency and a second of start-up, as fast as it goes.
  for (int b = 0; b < (p.GetLatency() + static_cast<int>(kRate)) / block + 16; ++b) {
    WDL_MutexLock lock(mutex);
    render();
  }

  // The policy the thread plays with, set as the host would: before the
  // first block, or granted from outside once it plays. The thread's own
  // scheduling is given back at the end.
  int ownPolicy = SCHED_OTHER;
  sched_param ownParam{};
  pthread_getschedparam(pthread_self(), &ownPolicy, &ownParam);
  const pid_t audioThread = ThisThreadId();
  // The host's own thread sets its policy itself; a grant from outside
  // goes through the kernel's thread id.
  sched_param asked{};
  if (policy == kOther || policy == kGranted) pthread_setschedparam(pthread_self(), SCHED_OTHER, &asked);
  asked.sched_priority = kFifoPriority;
  if (policy == kFifo) pthread_setschedparam(pthread_self(), SCHED_FIFO, &asked);
  std::thread grant;

  const double period = block / kRate;
  const int blocks = std::max(200, static_cast<int>(seconds / period));
  const int pauseEvery = std::max(20, static_cast<int>(0.5 / period));
  std::vector<BlockTime> times(static_cast<size_t>(blocks));
  std::vector<double> waits(static_cast<size_t>(blocks));
  std::vector<double> durations(static_cast<size_t>(blocks));
  AllocationProbe::Clear();
  Result r;
  const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
  Clock::time_point release = Clock::now() + step;
  std::unique_ptr<CpuKeepAwake> keepAwake;
  if (awake) keepAwake = std::make_unique<CpuKeepAwake>();
  phase.store(kTiming);
  for (int b = 0; b < blocks; ++b) {
    if (scenario == kPause && b % pauseEvery == pauseEvery - 1) {
      // The host stops calling until 2 ms after the change made meanwhile
      // began, whether or not the change handler has returned.
      const int pause = pauses.fetch_add(1) + 1;
      const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(1);
      while (pauseChanges.load() < pause && Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      release = Clock::now();
    }
    SleepUntil(release);
    if (b == 1 && policy == kGranted) {
      grant = std::thread([audioThread] { ScheduleThread(audioThread, SCHED_FIFO, kFifoPriority); });
    }
    AllocationProbe::Arm();
    const Clock::time_point start = Clock::now();
    if (scenario == kRender) {
      // The host's point, on its render thread, before the block.
      Change c;
      c.start = start;
      SetParam(p, BandParamIndex(0, kBandGain), 6.0 * std::sin(2.0 * M_PI * 0.5 * period * b));
      c.end = Clock::now();
      c.generation = p.RequestedGeneration();
      if (changes.size() < changes.capacity()) changes.push_back(c);
    }
    mutex->Enter();
    const Clock::time_point locked = Clock::now();
    render();
    const uint64_t generation = p.RunningGeneration();
    mutex->Leave();
    const Clock::time_point end = Clock::now();
    AllocationProbe::Disarm();
    times[static_cast<size_t>(b)] = {locked, end, generation};
    waits[static_cast<size_t>(b)] = Seconds(start, locked);
    durations[static_cast<size_t>(b)] = Seconds(start, end);
    release += step;
    // A late block is counted once: the host's next call comes a period
    // after it, not in a burst that makes up for it.
    if (end > release) {
      ++r.late;
      if (end - start > step) ++r.overran;
      release = end;
    }
  }
  keepAwake.reset();
  if (grant.joinable()) grant.join();
  pthread_setschedparam(pthread_self(), ownPolicy, &ownParam);
  phase.store(kStopping);
  waitFor(kStopped);
  const AllocationProbe::Counts heap = AllocationProbe::Taken();
  r.heapCalls = heap.allocations + heap.frees;

  const BlockLoad load = LoadOf(durations, period);
  r.mean = load.mean;
  r.p99 = load.p99;
  r.worst = load.worst;
  r.lockWorst = 100.0 * *std::max_element(waits.begin(), waits.end()) / period;

  // A change plays from the first block that takes the lock after the
  // change handler returned and runs what the change asked to be built.
  size_t next = 0;
  for (const Change& c : changes) {
    while (next < times.size() && times[next].locked < c.end) ++next;
    size_t heard = next;
    while (heard < times.size() && times[heard].generation < c.generation) ++heard;
    if (heard == times.size()) break;
    r.effectWorstMs = std::max(r.effectWorstMs, 1000.0 * Seconds(c.start, times[heard].end));
  }

  phase.store(kDone);
  host.join();
  return r;
}

struct Summary {
  int block = 0, mode = 0, os = 1;
  Policy policy = kAsRun;
  Result steady;
  double meanRise = 0.0, p99Rise = 0.0, worst = 0.0, lockWorst = 0.0, heardMs = -1.0;
  double restoreLock = -1.0, pauseLock = -1.0;  // -1: not run
  int lateBeyond = 0, overranBeyond = 0;
  long heapCalls = 0;
};

void Include(Summary& s, const Result& r, int scenario) {
  if (scenario == kRestores) s.restoreLock = r.lockWorst;
  if (scenario == kPause) s.pauseLock = r.lockWorst;
  s.meanRise = std::max(s.meanRise, r.mean - s.steady.mean);
  s.p99Rise = std::max(s.p99Rise, r.p99 - s.steady.p99);
  s.worst = std::max(s.worst, r.worst);
  s.lockWorst = std::max(s.lockWorst, r.lockWorst);
  s.heardMs = std::max(s.heardMs, r.effectWorstMs);
  s.lateBeyond = std::max(s.lateBeyond, r.late - s.steady.late);
  s.overranBeyond = std::max(s.overranBeyond, r.overran - s.steady.overran);
  s.heapCalls = std::max(s.heapCalls, r.heapCalls);
}

Result Least(const std::vector<Result>& results) {
  Result best = results.front();
  for (const Result& r : results) {
    best.mean = std::min(best.mean, r.mean);
    best.p99 = std::min(best.p99, r.p99);
    best.worst = std::min(best.worst, r.worst);
    best.lockWorst = std::min(best.lockWorst, r.lockWorst);
    best.late = std::min(best.late, r.late);
    best.overran = std::min(best.overran, r.overran);
    best.effectWorstMs = std::min(best.effectWorstMs, r.effectWorstMs);
    best.heapCalls = std::max(best.heapCalls, r.heapCalls);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  TimingFlags flags;
  std::vector<int> scenarios, policies;
  bool awake = false;
  try {
    const BenchFlags given(argc, argv, TimingFlagNames({"--scenario", "--policy"}), {"--awake"});
    flags = ReadTimingFlags(given, 3, 2.0, 0.5);
    awake = given.Has("--awake");
    const std::vector<std::string> names(std::begin(kScenarioNames), std::end(kScenarioNames));
    const std::vector<int> every = {kGain,  kSwitches, kRestores, kModes,  kRefresh,
                                    kHiRes, kAudition, kPause,    kRender, kFar};
    // The steady run is every case's reference: it runs whatever is asked.
    for (int s : given.Choices("--scenario", names, "a scenario", every)) {
      if (s != kSteady) scenarios.push_back(s);
    }
    const std::vector<std::string> policyNames(std::begin(kPolicyNames), std::end(kPolicyNames));
    policies = given.Choices("--policy", policyNames, "a scheduling policy", {kAsRun});
  } catch (const BenchFlagError& e) {
    return RefuseFlags("host_play_bench", e);
  }
  // The plug-in writes its folders and presets there, not into the user's.
  const PrivateDataHome dataHome("host_play_bench");

  std::printf(
      "| block | filter mode | OS | policy | scenario | mean | p99 | worst | lock wait | late (steady) | overran | "
      "change heard | heap calls |\n|---:|---|---:|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  std::vector<Summary> summaries;
  for (int block : flags.blocks) {
    for (int mode : flags.modes) {
      for (int os : flags.factors) {
        for (int policyIndex : policies) {
          const Policy policy = static_cast<Policy>(policyIndex);
          std::vector<int> cases = {kSteady};
          cases.insert(cases.end(), scenarios.begin(), scenarios.end());
          int steadyLate = 0;
          Summary summary;
          summary.block = block;
          summary.mode = mode;
          summary.os = os;
          summary.policy = policy;
          for (int s : cases) {
            std::vector<Result> results;
            for (int r = 0; r < flags.runs; ++r) {
              results.push_back(RunOnce(mode, os, block, static_cast<Scenario>(s), policy, flags.seconds,
                                        7u + static_cast<unsigned>(r), awake));
            }
            const Result best = Least(results);
            if (s == kSteady) {
              steadyLate = best.late;
              summary.steady = best;
            } else {
              Include(summary, best, s);
            }
            char heard[32] = "-";
            if (best.effectWorstMs >= 0.0) std::snprintf(heard, sizeof heard, "%.1f ms", best.effectWorstMs);
            std::printf(
                "| %d | %s | %dx | %s | %s | %.1f %% | %.1f %% | %.1f %% | %.1f %% | %d (%d) | %d | %s | %ld |\n",
                block, kModeNames[mode], os, kPolicyNames[policy], kScenarioNames[s], best.mean, best.p99, best.worst,
                best.lockWorst, best.late, steadyLate, best.overran, heard, best.heapCalls);
            std::fflush(stdout);
          }
          summaries.push_back(summary);
        }
      }
    }
  }
  std::printf(
      "\n| block | filter mode | OS | policy | steady: mean / p99 / worst | scenarios: mean / p99 above steady | "
      "worst block | lock wait | restore lock wait | after-a-pause lock wait | late beyond steady | overran beyond "
      "steady | "
      "slowest change heard | heap calls |\n"
      "|---:|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  const auto percent = [](double value, char* text, size_t size) {
    if (value < 0.0) {
      std::snprintf(text, size, "-");
    } else {
      std::snprintf(text, size, "%.1f %%", value);
    }
    return text;
  };
  for (const Summary& s : summaries) {
    char heard[32] = "-";
    if (s.heardMs >= 0.0) std::snprintf(heard, sizeof heard, "%.1f ms", s.heardMs);
    char restore[32], pause[32];
    std::printf(
        "| %d | %s | %dx | %s | %.1f / %.1f / %.1f %% | %+.1f / %+.1f %% | %.1f %% | %.1f %% | %s | %s | %d | %d | %s "
        "| "
        "%ld |\n",
        s.block, kModeNames[s.mode], s.os, kPolicyNames[s.policy], s.steady.mean, s.steady.p99, s.steady.worst,
        s.meanRise, s.p99Rise, s.worst, s.lockWorst, percent(s.restoreLock, restore, sizeof restore),
        percent(s.pauseLock, pause, sizeof pause), s.lateBeyond, s.overranBeyond, heard, s.heapCalls);
  }
  return 0;
}
