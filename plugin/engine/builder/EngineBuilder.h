#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "framework/containers/WDL_TypedBuf.h"
#include "plugin/engine/EqualizerEngine.h"
#include "plugin/engine/ParamMirrors.h"
#include "plugin/engine/bands/BandFilter.h"
#include "plugin/engine/builder/EngineHandOver.h"
#include "plugin/engine/builder/EngineLease.h"
#include "plugin/engine/builder/WakeSignal.h"
#include "plugin/engine/path/PathPrimer.h"
#include "plugin/engine/zerolatency/BandPrimingJob.h"

class WDL_Mutex;

// Builds what a change brings the engine (the FIR responses and the
// engines loaded with them, converters for a new factor) on a thread of its
// own, so that no thread waits on the plug mutex for the work: under the
// mutex a change only updates the mirrors and asks for a build (Request);
// the builder copies the mirrors under the mutex, builds from the copy
// after releasing it, and stages the result under it again
// (EqualizerEngine::Stage), for the render call to take at the next block
// edge by swapping pointers. Changes that come while it builds are merged:
// the next build takes the mirrors as they stand then, so a burst of
// automation costs one or two builds, not one per point. Changes that
// reach the plug-in before the same block are one change: a build waits
// for the block after the last request (a few milliseconds at most, when
// no block comes), and one overtaken by a request made before that same
// block, building or staged, is built again rather than heard. A request
// for what the engine runs (or is switching to) needs nothing built: it
// drops whatever was being prepared.
//
// Every change is built here, whichever thread made it. The block edge
// never waits for it while the host plays in real time. A request is filed
// when it is made, by who made it and what the last block was: one that
// another thread makes while a thread renders offline (an editor, a
// control surface beside a bounce) is built beside the render; any other
// (the rendering thread's own between its calls, one made while the host
// is stopped or plays in real time) is what the next block plays, and an
// offline block edge waits for it. So a render gives the same bytes
// however long its calls take, and a bounce hears from its first block
// what was asked before it, whichever thread asked and whatever the
// offline flag said then: the first block edge after such a request that
// can take a hand-over (not while a switch of path or a FIR fade that was
// heard plays: at its end) parks (EngineLease), and the builder builds for
// it, from the mirrors and the input as they stand at that edge, nothing
// of the render going on meanwhile. While no block comes the builder
// builds it ahead for that edge, and gives it up if a block plays first,
// so no request waits for a builder that sleeps and nothing goes by a
// clock or by the block the render reached. A change built beside an
// offline render is heard from the first block edge after it is ready: no
// edge waits for it, so the render keeps its pace, unless the render,
// faster than the builder can follow it, has gone 100 ms of audio past it:
// then the next edge that can take it waits for it. A block on another
// thread than the last, or the first offline one after real time, begins a
// render, which waits for everything asked before it. A reset parks too,
// for whatever was asked.
//
// A band edit in a FIR mode goes on from the running engines' input: the
// new engines are handed their recent input a piece at a time, each piece
// copied under the mutex (a few tens of microseconds), rebuilt from it and
// caught up outside it, and take over at a block boundary exactly as
// loading the responses in place would. A switch of path (another factor,
// to or from "Zero Latency", or FIR engines of another length) is run on
// the engine's recent input in the same way (PathPrimer), its converters,
// bands or engines and all, and is staged whole: the block edge begins it
// (EqualizerEngine::BeginSwitch), the audio thread runs it beside the old
// path while the output crossfades to it and makes it at the block edge
// after the fade.
//
// Each change has a generation: Request numbers it, and the engine keeps
// the newest it was handed and the newest it runs. A build is staged only
// if nothing newer was handed meanwhile and the path it was made from
// still runs (EqualizerEngine::GetPathEpoch); otherwise it is built again
// from what runs then. So generations only grow, and once the last
// request runs, the engine runs the mirrors as they stand.
//
// Threads. Request, Settled, AtBlockEdge and AwaitBuilt run under the plug
// mutex; the builder's own thread takes the mutex only to copy the
// mirrors, to copy the running engines' input, to stage and to take back
// what the engine retired, or is lent the engine by a thread parked for it.
// Everything it makes and everything the engine retires is allocated and
// freed on its own thread. It sleeps on a wake that the changes and the
// engine post (the engine when a fade or a switch ends or something is
// retired), and looks on its own now and then. Nothing it does depends on
// how long the blocks take to come: a host that stopped in the middle of a
// fade finds it where it left it. It runs at normal priority, as a batch
// thread (SCHED_BATCH), and is joined by Stop (and the destructor), in the
// middle of a build too: it stops at the next step.
class EngineBuilder : public EqualizerEngine::BlockEdgeHook {
 public:
  // The thread's name, as profilers and /proc show it.
  static constexpr const char* kBuilderThreadName = "brimlow-builder";

  // Told under the plug mutex, by the render call at the block edge where
  // a hand-over is taken or a switch made: the plug-in follows the latency
  // it brought.
  using Listener = EqualizerEngine::HandOverListener;

  EngineBuilder(EqualizerEngine& engine, const ParamMirrors& mirrors, WDL_Mutex& mutex, Listener& listener);
  ~EngineBuilder() override;
  EngineBuilder(const EngineBuilder&) = delete;
  EngineBuilder& operator=(const EngineBuilder&) = delete;

  // Under the plug mutex: the mirrors want a build; fresh: the engines
  // start from silence (a new mode or factor). Filed for the block edge
  // that waits for it, or as another thread's beside an offline render;
  // wakes the thread.
  void Request(bool fresh);
  // Under the plug mutex, before each block: whether the host renders
  // that block offline, so that its edge waits for what was asked before
  // it.
  void SetRendersOffline(bool offline);
  // Under the plug mutex, which it keeps: parks until what was asked so far
  // is staged for the next block edge to take, unless nothing is to be
  // built or it cannot be handed over now (a heard switch or FIR fade
  // plays: the blocks must go on). One build, made from the mirrors and the
  // input as they stand; nothing else plays or changes meanwhile.
  void AwaitBuilt();
  // The block edge (EqualizerEngine): an offline render waits here for
  // what its own thread asked before the block.
  void AtBlockEdge() override;
  // Under the plug mutex: the caller has just built everything for the
  // mirrors as they stand, in place; whatever the thread is building now
  // is older and is dropped. Once the host plays a block in real time the
  // thread makes a spare pair for what was built (an offline render, a
  // `process` run, gets none).
  void Settled();
  // Whether a change is still to run, that is to be heard.
  bool Pending() const { return RunningGeneration() < mRequested.load(); }
  // Under the plug mutex: whether a change is still to be built (what was
  // asked for is not yet staged to play from the next block, or built).
  bool Building() const;
  // The generation of the last change asked for, and of the last one the
  // engine runs.
  uint64_t RequestedGeneration() const { return mRequested.load(); }
  uint64_t RunningGeneration() const;
  // Builds this thread staged for a block edge since construction, and of
  // them those a parked thread waited for (an offline block edge, a reset).
  int HandOvers() const { return mHandOvers.load(); }
  int ParkedBuilds() const { return mParkedBuilds.load(); }
  // The thread holds a pair of the running engines' layout for its next
  // build (as it last looked, while nothing was asked).
  bool SpareReady() const { return mSpareReady.load(); }

  // Joins the thread; nothing is staged after it returns.
  void Stop();

 private:
  // What a build is made from: the mirrors and the engine's set-up as they
  // were when it began.
  struct Job {
    uint64_t generation = 0;
    bool fresh = false;
    ParamMirrors mirrors;
    double sampleRate = 44100.0;
    int blockSize = 0;
    int maxHostBlock = 1;
    int runningFactor = 1;
    int runningMode = 0;
    uint64_t loads = 0;  // the FIR stage's loads when the job was taken
    uint64_t pathEpoch = 0;
    int64_t requestBlocks = 0;  // blocks played when the last request came
    int64_t takenAtBlocks = 0;  // blocks played when the job was taken
    bool runningPair = false;
    int numInputs = 2;
    int numOutputs = 2;
  };
  enum Step { kBuild, kAwait, kIdle, kPrimeBands };

  // The engine's state as the builder's thread reaches it: under the plug
  // mutex, or lent by a parked thread. False (nothing held) when the work
  // under way is to be given up for a park or an offline render.
  class Hold {
   public:
    explicit Hold(EngineBuilder& builder);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    explicit operator bool() const { return mHeld; }

   private:
    EngineLease& mLease;
    bool mHeld = false;
    bool mLocked = false;
  };

  void Run();
  // Builds for the thread parked in AwaitBuilt, with the engine it lends.
  void ServePark();
  // Under the plug mutex: what to do next; `job` described for kBuild,
  // *wait: the longest to sleep for kAwait.
  Step NextStepLocked(Job& job, std::chrono::nanoseconds* wait);
  bool WantedLocked() const;
  // Something asked that a block edge may wait for: the build can be taken there.
  bool BuildWaitedForLocked() const;
  // The next job: what was asked, the engine as it stands.
  void TakeJobLocked(Job& job);
  // Under the plug mutex: a new generation for the mirrors as they stand.
  // A staged hand-over made for the same settings takes it; one made for
  // requests before the same block is dropped.
  uint64_t NewRequestLocked();
  // Under the plug mutex: the build for `job` is no longer the one to
  // stage (something newer runs or was handed, the path it was made from
  // was replaced, a request before the same block came after it, or a
  // switch is heard that must be made first).
  bool OvertakenLocked(const Job& job) const;
  void Build(const Job& job);
  // The far move the "Zero Latency" bands asked to be primed (taken into
  // mBandJob): the record run a piece at a time, handed at the end.
  void PrimeBands();
  // Under the plug mutex (or served a park): the "Zero Latency" bands ask
  // for a far move's priming.
  bool BandsAskLocked();
  // Makes the spare, keeps it while changes come, waits to be woken.
  void Idle();
  // Under the plug mutex: the mirrors and the engine's set-up into `job`.
  void DescribeEngineLocked(Job& job) const;
  // The first builds of a burst of automation would otherwise make their
  // pairs (allocating and faulting in some twelve megabytes in the longest
  // mode), which held the first changes back by as long again as a build:
  // while nothing is asked and a FIR pair runs, one spare of its layout is
  // made and kept.
  void MakeSpare();
  bool SpareFitsLocked() const;
  bool SpareFitsRunningPair();
  // Builds the job's hand-over; false when it was given up (stopped).
  bool Prepare(const Job& job, EngineHandOver& next);
  // The new engines take over from the running ones: their input copied
  // and caught up to *caughtUp.
  enum Follow { kFollowed, kCannotFollow, kGivenUp };
  Follow FollowRunningPair(const Job& job, ConvolverPair& pair, int64_t* caughtUp);
  // Under the plug mutex: copies the running engines' input from `from`
  // towards their time, at most `limit` frames on, reading at most
  // `budget` of them (input the pair holds already is not read); returns
  // the time reached, or -1 when the running ones changed or dropped
  // `from` (mOutrun).
  int64_t CatchUpLocked(const Job& job, ConvolverPair& pair, int64_t from, int64_t limit, int64_t budget);
  // A switch of path: the new path run on the engine's input from as far
  // back as it needs until what is left is a block or two; *primedTo: the
  // time of the history reached.
  Follow PrimeNewPath(const Job& job, EngineHandOver& next, int64_t* primedTo);
  // Under the plug mutex: copies the history's frames [from, from + n)
  // for the primer; false when they are gone (a reset, or this thread was
  // kept from running longer than the history holds).
  bool CopyHistoryLocked(int64_t from, int n);
  // Under the plug mutex: where the primer goes on from, `at` unless the
  // history no longer holds it.
  int64_t PrimeFromLocked(int64_t at, int64_t needed) const;
  static bool SwitchesPath(const Job& job);
  // Stages `next` once it has caught up and no heard fade plays (`next` is
  // then null); true when staged.
  bool HandOver(const Job& job, std::unique_ptr<EngineHandOver>& next, int64_t caughtUp, int64_t primedTo);
  // Takes back what the engine retired: a FIR pair and an impulse builder
  // are kept for the next build, the rest freed here, outside the lock.
  void CollectRetired();
  // The spare pair, or one a fade is done with; null when there is none.
  std::unique_ptr<ConvolverPair> TakeSpare();
  // What is left to follow under the lock at the hand-over: two blocks.
  static int64_t HandOverGap(const Job& job);
  bool Stopping() const { return mStop.load(std::memory_order_relaxed); }
  // The work under way is dropped: stopped, or, unless it serves one, a
  // park waits.
  bool GivingUp() const { return Stopping() || (!mLease.Serving() && mLease.IsPosted()); }
  // Under the plug mutex: the last block edge was offline (on `thread`).
  bool ThreadRendersOfflineLocked(pthread_t thread) const;
  bool ThreadRendersOfflineLocked() const;
  // Under the plug mutex: the next offline block edge waits for a build.
  bool EdgeWaitsLocked() const;

  BandPrimingJob mBandJob;  // made here, run on the builder's thread
  EqualizerEngine& mEngine;
  const ParamMirrors& mMirrors;
  WDL_Mutex& mMutex;
  Listener& mListener;

  // Under the plug mutex.
  bool mFreshPending = false;
  // Set by the render call; the builder's thread reads it.
  std::atomic<bool> mOffline{false};
  // The thread of the last block edge and whether it was offline; the
  // newest generation an offline block edge waits for (everything asked
  // but what another thread asked during an offline render).
  pthread_t mEdgeThread{};
  bool mEdgeOffline = false;
  uint64_t mEdgeWaits = 0;
  // Another thread's change is still to be built, asked when the input's
  // history stood at mBesideAskedAt.
  bool mBesidePending = false;
  int64_t mBesideAskedAt = 0;
  // A set-up built in place wants a spare pair once a block plays in real
  // time; whether one has.
  bool mSpareWanted = true;
  std::atomic<bool> mPlayedInRealTime{false};
  std::atomic<uint64_t> mRequested{0};
  int64_t mLatestRequestBlocks = -1;
  std::chrono::steady_clock::time_point mLatestRequestTime{};
  std::atomic<int> mHandOvers{0};
  std::atomic<int> mParkedBuilds{0};
  std::atomic<bool> mSpareReady{false};

  // The builder thread's own.
  BandFilter mFirst[kNumBands];
  BandFilter mSecond[kNumBands];
  std::unique_ptr<FirImpulseBuilder> mImpulse;
  std::unique_ptr<ConvolverPair> mSparePair;
  WDL_TypedBuf<double> mHistoryCopy[2];
  uint64_t mHistoryEpoch = 0;
  // The running engines dropped input this build had still to copy; how
  // many builds were given up so since the last hand-over.
  bool mOutrun = false;
  int mOutrunBuilds = 0;

  WakeSignal mWake;
  EngineLease mLease;
  std::atomic<bool> mStop{false};
  std::thread mThread;
};
