#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "framework/containers/WDL_TypedBuf.h"
#include "plugin/engine/BandFilter.h"
#include "plugin/engine/EngineHandOver.h"
#include "plugin/engine/ParamMirrors.h"
#include "plugin/engine/PathPrimer.h"
#include "plugin/engine/WakeSignal.h"

class EqualizerEngine;
class WDL_Mutex;

// Builds what a change brings the engine (the FIR responses and the
// engines loaded with them, converters for a new factor) on a thread of its
// own, so that no thread waits on the plug mutex for the work: under the
// mutex a change only updates the mirrors and asks for a build (Request);
// the builder copies the mirrors under the mutex, builds from the copy
// after releasing it, and hands the result over under it again
// (EqualizerEngine::TakeOver), which swaps pointers. Changes that come
// while it builds are merged: the next build takes the mirrors as they
// stand then, so a burst of automation costs one or two builds, not one
// per point.
//
// A band edit in a FIR mode goes on from the running engines' input: the
// new engines are handed their recent input a piece at a time, each piece
// copied under the mutex (a few tens of microseconds), rebuilt from it and
// caught up outside it, and take over at a block boundary exactly as
// loading the responses in place would. A switch of path (another factor,
// or to or from "Zero Latency") is run on the engine's recent input in the
// same way (PathPrimer), its converters, bands or engines and all, and is
// handed over whole: the audio thread runs it beside the old path while
// the output crossfades to it; at the fade's end this thread swaps it in
// under the mutex and frees the old path's objects.
//
// Threads. Request, Settled and the generations run under the plug mutex;
// the builder's own thread takes the mutex only to copy the mirrors, to
// copy the running engines' input and to hand over. Everything it makes
// and everything a hand-over gives back is allocated and freed on its own
// thread. The thread runs at normal priority and is joined by Stop (and
// the destructor), in the middle of a build too: it stops at the next step.
class EngineBuilder {
 public:
  // Told under the plug mutex, on the builder's thread, once a hand-over
  // is done: the plug-in follows the latency it brought.
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void OnHandedOver(bool latencyMoved) = 0;
  };

  EngineBuilder(EqualizerEngine& engine, const ParamMirrors& mirrors, WDL_Mutex& mutex, Listener& listener);
  ~EngineBuilder();
  EngineBuilder(const EngineBuilder&) = delete;
  EngineBuilder& operator=(const EngineBuilder&) = delete;

  // Under the plug mutex: the mirrors want a build; fresh: the engines
  // start from silence (a new mode or factor). Wakes the thread.
  void Request(bool fresh);
  // Under the plug mutex: the caller has just built everything for the
  // mirrors as they stand, in place; whatever the thread is building now
  // is older and is dropped. Wakes the thread, which makes a spare pair
  // for what was built.
  void Settled();
  // Under the plug mutex: the thread that plays the blocks began a switch
  // of path itself (EqualizerEngine::BeginSwitch). That thread makes it at
  // its next block edge once the fade is over; this one frees what it
  // replaced, and makes it if the blocks stop coming first.
  void WatchSwitch();
  // Whether a change is still to be handed over.
  bool Pending() const { return mHandedOver.load() < mRequested.load(); }
  // The generation of the last change asked for, and of the last one the
  // engine runs (asked for up to then, handed over or settled in place).
  uint64_t RequestedGeneration() const { return mRequested.load(); }
  uint64_t RunningGeneration() const { return mHandedOver.load(); }
  // Builds made and handed over since construction.
  int HandOvers() const { return mHandOvers.load(); }
  // The thread holds a pair of the running engines' layout for its next
  // build (as it last looked, while nothing was asked).
  bool SpareReady() const { return mSpareReady.load(); }

  // Joins the thread; nothing is handed over after it returns.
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
    bool runningPair = false;
    bool dryRings = false;
    int numInputs = 2;
    int numOutputs = 2;
  };

  void Run();
  bool TakeJob(Job& job);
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
  // Builds the job's hand-over; false when it was given up (stopped, or
  // overtaken by a build in place).
  bool Prepare(const Job& job, EngineHandOver& next);
  // The new engines take over from the running ones: their input copied
  // and caught up to *caughtUp.
  enum Follow { kFollowed, kCannotFollow, kGivenUp };
  Follow FollowRunningPair(const Job& job, ConvolverPair& pair, int64_t* caughtUp);
  // Under the plug mutex: copies the running engines' input from `from`
  // towards their time, at most `limit` frames on, reading at most
  // `budget` of them (input the pair holds already is not read); returns
  // the time reached, or -1 when the running ones changed.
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
  // Hands `next` over once it has caught up; a switch of path while the
  // engine plays is handed over whole and waited for (AwaitSwitch), and
  // `next` is then the ended switch with what it replaced.
  bool HandOver(const Job& job, std::unique_ptr<EngineHandOver>& next, int64_t caughtUp, int64_t primedTo);
  // Under the plug mutex: the engine runs the job's change.
  void Handed(const Job& job, const EngineHandOver& next, int latencyBefore);
  // Until the switch it handed over has faded, then makes it; true when
  // made.
  bool AwaitSwitch(const Job& job, std::unique_ptr<EngineHandOver>& next, int latencyBefore);
  // Until the switch the playing thread began has ended: what it brought
  // back is freed here.
  void AwaitSwitchBegunElsewhere();
  // Fetches the engines fades are done with, and frees them but a spare.
  void CollectRetired();
  void KeepSpare(EngineHandOver& back);
  // The spare pair, or one a fade is done with; null when there is none.
  std::unique_ptr<ConvolverPair> TakeSpare();
  // What is left to follow under the lock at the hand-over: two blocks.
  static int64_t HandOverGap(const Job& job);
  bool Stopping() const { return mStop.load(std::memory_order_relaxed); }

  EqualizerEngine& mEngine;
  const ParamMirrors& mMirrors;
  WDL_Mutex& mMutex;
  Listener& mListener;

  // Under the plug mutex.
  bool mFreshPending = false;
  std::atomic<uint64_t> mRequested{0};
  std::atomic<uint64_t> mHandedOver{0};
  std::atomic<int> mHandOvers{0};
  std::atomic<bool> mSpareReady{false};

  // The builder thread's own.
  BandFilter mFirst[kNumBands];
  BandFilter mSecond[kNumBands];
  std::unique_ptr<FirImpulseBuilder> mImpulse;
  std::unique_ptr<ConvolverPair> mSparePair;
  WDL_TypedBuf<double> mHistoryCopy[2];
  uint64_t mHistoryEpoch = 0;
  // A hand-over started a fade whose engines are still to come back.
  bool mCollect = false;
  std::atomic<bool> mWatchSwitch{false};

  WakeSignal mWake;
  std::atomic<bool> mStop{false};
  std::thread mThread;
};
