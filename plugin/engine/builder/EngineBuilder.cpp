#include "plugin/engine/builder/EngineBuilder.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "framework/containers/WDL_Mutex.h"
#include "plugin/engine/EqualizerEngine.h"
#include "plugin/engine/fir/ConvolutionStage.h"

namespace {

// Frames of the running engines' input read under one hold of the plug
// mutex (compared, and copied where they differ): two channels, 32 KB, a
// few microseconds.
constexpr int64_t kCopyFrames = 2048;
// Rounds of catching up outside the lock before the rest is done under it.
constexpr int kCatchUpRounds = 16;
// Builds given up since the last hand-over because the live blocks outran
// the following of the running engines, before the next starts its engines
// from silence.
constexpr int kOutrunBuildsBeforeRest = 2;
// How long the replaced engines are kept for another build.
constexpr std::chrono::seconds kKeepSpare{2};
// How long a build waits for the block after the last request before it
// takes the mirrors anyway (a host that is not playing).
constexpr std::chrono::milliseconds kQuietGroup{5};
// While a fade or a switch plays, the builder is woken at its end; it
// looks on its own this often too.
constexpr std::chrono::milliseconds kLook{20};
// Offline, the most audio (from the block it came before) that another
// thread's change is left to the builder beside the render before a block
// edge waits for it.
constexpr std::chrono::milliseconds kLongestBeside{100};

}  // namespace

int64_t EngineBuilder::HandOverGap(const Job& job) {
  return 2 * static_cast<int64_t>(std::max(64, job.blockSize)) * job.mirrors.Factor();
}

namespace {

// The same at the host rate: what the primer of a new path has left for
// the hand-over.
int64_t HostHandOverGap(int blockSize) { return 2 * static_cast<int64_t>(std::max(64, blockSize)); }

}  // namespace

bool EngineBuilder::SwitchesPath(const Job& job) {
  return EqualizerEngine::SwitchesPath(job.mirrors.Factor(), job.mirrors.filterMode, job.runningFactor,
                                       job.runningMode);
}

EngineBuilder::EngineBuilder(EqualizerEngine& engine, const ParamMirrors& mirrors, WDL_Mutex& mutex,
                             Listener& listener)
    : mEngine(engine), mMirrors(mirrors), mMutex(mutex), mListener(listener), mLease(mutex) {
  {
    WDL_MutexLock lock(&mMutex);
    mEngine.SetWake(&mWake);
    mEngine.SetHandOverListener(&mListener);
    mEngine.SetBlockEdgeHook(this);
    mEngine.SetBandsPrimedElsewhere(true);
    mRequested.store(mEngine.HandedGeneration());
  }
  mThread = std::thread([this] { Run(); });
}

EngineBuilder::~EngineBuilder() { Stop(); }

void EngineBuilder::Stop() {
  mStop.store(true);
  mWake.Post();
  mLease.Abandon();
  if (mThread.joinable()) mThread.join();
  WDL_MutexLock lock(&mMutex);
  mEngine.SetWake(nullptr);
  mEngine.SetHandOverListener(nullptr);
  mEngine.SetBlockEdgeHook(nullptr);
  // A priming asked and not brought runs in the render call from here on.
  mEngine.SetBandsPrimedElsewhere(false);
}

uint64_t EngineBuilder::RunningGeneration() const { return mEngine.RunningGeneration(); }

uint64_t EngineBuilder::NewRequestLocked() {
  const int64_t blocks = mEngine.GetBlocksPlayed();
  const uint64_t generation = mRequested.fetch_add(1) + 1;
  if (const ParamMirrors* staged = mEngine.StagedSettings()) {
    if (EqualizerEngine::SamePath(mMirrors, *staged)) {
      mEngine.RenumberStaged(generation);
    } else if (mEngine.StagedRequestBlocks() == blocks) {
      // Made for requests before the same block as this one: the block
      // hears the newest settings, not the ones in between.
      mEngine.DropStaged();
    }
  }
  mLatestRequestBlocks = blocks;
  mLatestRequestTime = std::chrono::steady_clock::now();
  return generation;
}

void EngineBuilder::Request(bool fresh) {
  const bool wanted = WantedLocked();
  const uint64_t generation = NewRequestLocked();
  // Filed by what the request is, not by a flag a later block reads: one
  // made while another thread renders offline (an editor beside a bounce)
  // is built beside that render until it is overdue; any other (the
  // rendering thread's own between its calls, one made while the host is
  // stopped or plays in real time) is what the next block plays, which an
  // offline block edge waits for.
  if (ThreadRendersOfflineLocked() && !pthread_equal(pthread_self(), mEdgeThread)) {
    if (!mBesidePending || !wanted) {
      mBesidePending = true;
      mBesideAskedAt = mEngine.GetHistory().GetTime();
    }
  } else {
    mEdgeWaits = generation;
  }
  mFreshPending = mFreshPending || fresh;
  if (mEngine.MirrorsAreApplied()) {
    // Back to what runs, or to what a switch under way brings: nothing to
    // build, and what was being prepared for the settings in between is of
    // no use (a build under way is overtaken by the generation).
    mEngine.DropStaged();
    mEngine.NoteApplied(generation);
    mFreshPending = false;
  }
  // Never a request without a wake: the builder builds it beside whatever
  // plays, and an offline edge that comes first builds it itself.
  mWake.Post();
}

bool EngineBuilder::Building() const { return mEngine.HandedGeneration() < mRequested.load(); }

void EngineBuilder::SetRendersOffline(bool offline) {
  // Back in real time, what was asked meanwhile is built beside the blocks.
  if (mOffline.exchange(offline) && !offline) mWake.Post();
}

void EngineBuilder::AtBlockEdge() {
  const bool offline = mOffline.load();
  // A block on another thread than the last, or the first offline one
  // after real time, begins a render: everything asked before it is what
  // it plays, whoever asked it.
  const bool newRender = offline && !ThreadRendersOfflineLocked(pthread_self());
  mEdgeThread = pthread_self();
  mEdgeOffline = offline;
  if (offline) {
    if (newRender) {
      mEdgeWaits = mRequested.load();
      mBesidePending = false;
    }
    // What was asked before the block: built now, from the mirrors and the
    // input as they stand at this edge, unless a hand-over cannot be taken
    // here (a heard switch or FIR fade plays: at its end). Another
    // thread's change made during the render is waited for once it is
    // overdue: a render that runs faster than the builder can follow the
    // running engines would otherwise never let it land.
    // Built ahead for this edge, a hand-over is what the edge would build
    // only while the bands stand as it read them: a band moved in "Zero
    // Latency" with a switch into it on its way asks for no build, but the
    // switch's bands were primed at the settings it read.
    const ParamMirrors* staged = mEngine.StagedSettings();
    if (staged && !EqualizerEngine::SameBands(mMirrors, *staged)) mEngine.DropStaged();
    if (!WantedLocked()) mBesidePending = false;
    const int64_t overdue = std::lround(kLongestBeside.count() * 1e-3 * mEngine.GetSampleRate());
    if (mEngine.HandedGeneration() < mEdgeWaits ||
        (mBesidePending && mEngine.GetHistory().GetTime() - mBesideAskedAt >= overdue)) {
      AwaitBuilt();
    }
    // A far move the bands asked to have primed in the block before, not
    // handed yet: primed at this edge, so the bands land in a block the
    // request fixes.
    if (!Stopping() && BandsAskLocked()) mLease.Park(mWake, mStop);
    return;
  }
  // A host that plays in real time: the builder makes a spare for the
  // engines that run (a render declared offline from its start, a
  // `process` run, never needs one).
  mPlayedInRealTime.store(true);
  if (mSpareWanted) {
    mSpareWanted = false;
    mWake.Post();
  }
}

bool EngineBuilder::ThreadRendersOfflineLocked(pthread_t thread) const {
  return mEdgeOffline && pthread_equal(thread, mEdgeThread);
}

bool EngineBuilder::ThreadRendersOfflineLocked() const { return mEdgeOffline; }

bool EngineBuilder::BandsAskLocked() {
  return mEngine.GetBandsToPrime().GetChange().GetPrimer().Asks();
}

void EngineBuilder::AwaitBuilt() {
  if (Stopping() || !BuildWaitedForLocked()) return;
  mLease.Park(mWake, mStop);
}

void EngineBuilder::Settled() {
  mFreshPending = false;
  mEngine.NoteApplied(mRequested.load());
  // The engines built in place may want a spare of another layout, once
  // the host plays in real time.
  mSpareReady.store(false);
  mSpareWanted = true;
}

EngineBuilder::Hold::Hold(EngineBuilder& builder) : mLease(builder.mLease) {
  if (mLease.Serving()) {
    mHeld = true;
    return;
  }
  mHeld = !builder.GivingUp() && mLease.Enter();
  mLocked = mHeld;
}

EngineBuilder::Hold::~Hold() {
  if (mLocked) mLease.Leave();
}

void EngineBuilder::Run() {
  // A builder that inherited a real-time priority would compete with the
  // audio thread for the processor. A batch thread, not an interactive
  // one: woken by a render thread's change, the kernel places it on that
  // thread's processor, and as a normal thread it took the processor from
  // the block under way at once (a render thread at SCHED_OTHER automating
  // "LinearPhase High" every block overran its period). A batch thread
  // waits for its turn and keeps its fair share of a busy machine.
  sched_param normal{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &normal);
  pthread_setname_np(pthread_self(), EngineBuilder::kBuilderThreadName);
  while (!Stopping()) {
    if (mLease.IsPosted()) {
      if (mLease.IsParked()) {
        ServePark();
      } else {
        // Posted, not yet parked: the parked thread wakes this one.
        mWake.WaitFor(kLook);
      }
      continue;
    }
    CollectRetired();
    Job job;
    Step step = kIdle;
    std::chrono::nanoseconds wait = kLook;
    {
      Hold hold(*this);
      if (!hold) continue;
      step = NextStepLocked(job, &wait);
    }
    if (step == kBuild) {
      Build(job);
    } else if (step == kPrimeBands) {
      PrimeBands();
    } else if (step == kAwait) {
      mWake.WaitFor(wait);
    } else {
      Idle();
    }
  }
}

void EngineBuilder::ServePark() {
  mLease.Serve();
  CollectRetired();
  // What the parked thread waits for: the mirrors as they stand, at the
  // block edge it is parked at, from the input it has played so far.
  if (BuildWaitedForLocked()) {
    Job job;
    TakeJobLocked(job);
    mParkedBuilds.fetch_add(1);
    Build(job);
  }
  // And the priming the bands ask for, to where they asked it.
  if (!mBandJob.IsTaken()) mBandJob.TakeLocked(mEngine.GetBandsToPrime());
  if (mBandJob.IsTaken()) PrimeBands();
  mLease.Done();
}

bool EngineBuilder::WantedLocked() const { return mEngine.HandedGeneration() < mRequested.load(); }

bool EngineBuilder::BuildWaitedForLocked() const {
  // A hand-over can be taken only there: a heard switch is made, and a
  // heard fade ends, only by blocks that play.
  return WantedLocked() && !mEngine.IsSwitchHeard() && !mEngine.IsFadeHeard();
}

void EngineBuilder::TakeJobLocked(Job& job) {
  job.generation = mRequested.load();
  job.fresh = mFreshPending;
  mFreshPending = false;
  DescribeEngineLocked(job);
}

EngineBuilder::Step EngineBuilder::NextStepLocked(Job& job, std::chrono::nanoseconds* wait) {
  if (Stopping()) return kIdle;
  // A far move the "Zero Latency" bands hold back until it is primed comes
  // first.
  if (mBandJob.TakeLocked(mEngine.GetBandsToPrime())) return kPrimeBands;
  const bool wanted = WantedLocked();
  // A switch that was heard is made at the block edge after its fade:
  // anything built now would be built from the path it replaces. One
  // nobody heard yet a newer build replaces.
  if (mEngine.IsSwitchFading() && (mEngine.IsSwitchHeard() || !wanted)) return kAwait;
  if (!wanted) return kIdle;
  // What an offline block edge waits for is built here only while no block
  // plays (OvertakenLocked), so that it is what that edge would build:
  // while a heard fade plays, the edge after it builds it.
  if (EdgeWaitsLocked() && (mEngine.IsFadeHeard() || mEngine.IsSwitchHeard())) return kAwait;
  // Changes made before one block are one change: the build waits for
  // that block (woken by it), unless the host has not been playing.
  const auto quiet = std::chrono::steady_clock::now() - mLatestRequestTime;
  if (mEngine.GetBlocksPlayed() == mLatestRequestBlocks && quiet < kQuietGroup) {
    mEngine.WakeAtNextBlock();
    *wait = kQuietGroup - quiet;
    return kAwait;
  }
  TakeJobLocked(job);
  return kBuild;
}

bool EngineBuilder::EdgeWaitsLocked() const { return mEdgeOffline && mEngine.HandedGeneration() < mEdgeWaits; }

bool EngineBuilder::OvertakenLocked(const Job& job) const {
  // Made beside an offline render for an edge that waits for it, a build
  // is that edge's only while no block plays meanwhile: after one, the
  // edge it would land at builds it (or has).
  const bool renderMoved = !mLease.Serving() && EdgeWaitsLocked() && mEngine.GetBlocksPlayed() != job.takenAtBlocks;
  return mEngine.HandedGeneration() >= job.generation || mEngine.GetPathEpoch() != job.pathEpoch ||
         mEngine.IsSwitchHeard() || (mRequested.load() > job.generation && mLatestRequestBlocks == job.requestBlocks) ||
         (mEdgeOffline && mEdgeWaits > job.generation) || renderMoved;
}

void EngineBuilder::Build(const Job& job) {
  auto next = std::make_unique<EngineHandOver>();
  next->generation = job.generation;
  next->settings = job.mirrors;
  int64_t caughtUp = -1, primedTo = -1;
  Follow follow = kFollowed;
  mOutrun = false;
  if (Prepare(job, *next)) {
    if (SwitchesPath(job)) {
      follow = PrimeNewPath(job, *next, &primedTo);
    } else if (next->pair && !next->realign) {
      // Live blocks that kept coming faster than this thread could follow
      // them (an audio thread late on a loaded machine plays them back to
      // back, and following costs what playing does) would leave the
      // change unheard for as long as that lasts: after a few tries, the
      // new engines start from silence and are heard once they have their
      // input. Offline, a block edge waits for the change instead.
      const bool outrun = mOutrunBuilds >= kOutrunBuildsBeforeRest && !mOffline.load();
      follow = outrun ? kCannotFollow : FollowRunningPair(job, *next->pair, &caughtUp);
    }
    if (follow == kCannotFollow) {
      // No running engines of this layout to go on from: from silence.
      next->pair->Reset();
      next->realign = true;
      caughtUp = -1;
    }
    // Given up: overtaken, stopped, or the running input lost while this
    // thread was kept from running; a change still wanted is built again.
    const bool staged = follow != kGivenUp && HandOver(job, next, caughtUp, primedTo);
    mOutrunBuilds = staged ? 0 : mOutrunBuilds + (mOutrun ? 1 : 0);
  }
  // What was made and not staged is freed (or kept for the next build)
  // here, never on the audio thread.
  if (!next) return;
  if (next->impulse) mImpulse = std::move(next->impulse);
  if (next->pair) mSparePair = std::move(next->pair);
}

void EngineBuilder::PrimeBands() {
  // Live, the copies go on with what the bands hear until a couple of
  // blocks before the present, so that the render call catches up little;
  // offline they stop where the priming was asked, and the bands land in
  // the block that fixes, whether this ran beside the render or at the
  // block edge parked for it (ServePark).
  for (;;) {
    BandPrimingJob::Read read = BandPrimingJob::kLost;
    {
      Hold hold(*this);
      if (!hold) {
        // A park is posted (it primes anew), or this thread stops (the
        // bands prime themselves).
        mBandJob.Drop();
        return;
      }
      ZeroLatencyPath& bands = mEngine.GetBandsToPrime();
      const int64_t gap = HostHandOverGap(mEngine.GetBlockSize()) * mEngine.GetRunningFactor();
      read = mBandJob.ReadLocked(bands, !mOffline.load(), gap);
      if (read == BandPrimingJob::kDone) mBandJob.HandLocked(bands);
      if (read == BandPrimingJob::kLost) mBandJob.GiveUpLocked(bands);
    }
    if (read != BandPrimingJob::kRead) return;
    mBandJob.RunPiece();
  }
}

void EngineBuilder::Idle() {
  MakeSpare();
  // The engines the last hand-over replaced are kept for the next build
  // while changes keep coming (automation); once they stop, a spare stays
  // only if it fits the running pair.
  if (mWake.WaitFor(kKeepSpare)) return;
  if (!SpareFitsRunningPair()) {
    mSparePair.reset();
    mSpareReady.store(false);
  }
  mWake.Wait();
}

void EngineBuilder::CollectRetired() {
  std::unique_ptr<EngineHandOver> handOvers;
  std::unique_ptr<ConvolverPair> pairs;
  {
    Hold hold(*this);
    if (!hold) return;
    handOvers = mEngine.TakeRetiredHandOvers();
    pairs = mEngine.TakeRetiredPairs();
  }
  // Under automation every hand-over starts a fade, and the pair it
  // replaced comes back once that is over: kept, the next build loads it
  // again instead of making (and faulting in) a new one. A hand-over taken
  // at a block edge brings back the impulse builder it replaced, which is
  // kept alike. The rest is freed here, outside the lock.
  while (pairs) {
    std::unique_ptr<ConvolverPair> rest = std::move(pairs->nextRetired);
    if (!mSparePair) mSparePair = std::move(pairs);
    pairs = std::move(rest);
  }
  for (EngineHandOver* h = handOvers.get(); h; h = h->nextRetired.get()) {
    if (!mImpulse && h->impulse) mImpulse = std::move(h->impulse);
    if (!mSparePair && h->pair) mSparePair = std::move(h->pair);
  }
  RetiredList<EngineHandOver>::Free(std::move(handOvers));
}

std::unique_ptr<ConvolverPair> EngineBuilder::TakeSpare() {
  // Under automation the pair the last hand-over but one replaced has
  // faded out by now: reloaded, it costs less than making (and faulting
  // in) another, and what it made of the input goes on. With none at hand
  // (the second build of a burst) one is made rather than waiting for the
  // fade that plays: from then on three pairs take turns, and a build need
  // not wait for the last hand-over's fade before it can load.
  if (!mSparePair) CollectRetired();
  mSpareReady.store(false);
  return std::move(mSparePair);
}

void EngineBuilder::DescribeEngineLocked(Job& job) const {
  job.mirrors = mMirrors;
  job.sampleRate = mEngine.GetSampleRate();
  job.blockSize = mEngine.GetBlockSize();
  job.maxHostBlock = mEngine.GetFilterBank().GetMaxHostBlock();
  job.runningFactor = mEngine.GetRunningFactor();
  job.runningMode = mEngine.GetRunningMode();
  job.loads = mEngine.GetFilterBank().GetConvolution().GetLoads();
  job.runningPair = mEngine.GetRunningPair() != nullptr;
  job.numInputs = mEngine.GetNumInputs();
  job.numOutputs = mEngine.GetNumOutputs();
  job.pathEpoch = mEngine.GetPathEpoch();
  job.requestBlocks = mLatestRequestBlocks;
  job.takenAtBlocks = mEngine.GetBlocksPlayed();
}

bool EngineBuilder::SpareFitsLocked() const {
  const ConvolverPair* running = mEngine.GetRunningPair();
  return mSparePair && running && mEngine.GetRunningMode() >= 1 && mSparePair->SameEngines(*running);
}

bool EngineBuilder::SpareFitsRunningPair() {
  Hold hold(*this);
  // Not looked at (a park waits): kept.
  return !hold || SpareFitsLocked();
}

void EngineBuilder::MakeSpare() {
  Job job;
  // Only once a block has played in real time, where the first change of
  // a burst must not wait for its pair to be made: a render offline from
  // its start builds nothing it does not hear.
  if (!mPlayedInRealTime.load()) return;
  {
    Hold hold(*this);
    if (!hold) return;
    const bool firRuns = mEngine.GetRunningPair() && mEngine.GetRunningMode() >= 1;
    if (!firRuns || mEngine.IsSwitchFading() || WantedLocked()) return;
    if (SpareFitsLocked()) {
      mSpareReady.store(true);
      return;
    }
    DescribeEngineLocked(job);
  }
  // A build without a hand-over: the pair laid out and loaded for the
  // settings as they stand, the impulse builder's buffers made.
  EngineHandOver made;
  if (!Prepare(job, made)) return;
  if (made.impulse) mImpulse = std::move(made.impulse);
  mSparePair = std::move(made.pair);
  mSpareReady.store(mSparePair != nullptr);
}

bool EngineBuilder::Prepare(const Job& job, EngineHandOver& next) {
  const int factor = job.mirrors.Factor();
  const int mode = job.mirrors.filterMode;
  next.SetPath(mode, factor, job.runningFactor, job.sampleRate, job.blockSize);
  if (mode < 1 || mode > 6 || GivingUp()) return !GivingUp();

  if (!mImpulse) {
    mImpulse = std::make_unique<FirImpulseBuilder>();
    mImpulse->Init();
  }
  // A switch of path (another factor, from "Zero Latency", or FIR engines
  // of another length), or no FIR pair running: from silence. A band edit,
  // or another FIR mode whose engines are cut alike, goes on from the
  // running input (the fade waits until that gives the new output).
  next.realign = !job.runningPair || SwitchesPath(job);
  std::unique_ptr<ConvolverPair> pair = TakeSpare();
  if (!pair) pair = std::make_unique<ConvolverPair>();
  next.MakeFirPath(job.mirrors, job.sampleRate, job.maxHostBlock, std::move(mImpulse), mFirst, mSecond,
                   std::move(pair));
  return !GivingUp();
}

int64_t EngineBuilder::CatchUpLocked(const Job& job, ConvolverPair& pair, int64_t from, int64_t limit,
                                     int64_t budget) {
  const ConvolverPair* running = mEngine.GetRunningPair();
  if (OvertakenLocked(job) || !running ||
      mEngine.GetFilterBank().GetConvolution().GetLoads() != job.loads || !pair.SameEngines(*running)) {
    return -1;
  }
  if (from < running->OldestHeld()) {
    mOutrun = true;
    return -1;
  }
  return pair.CopyInput(*running, from, std::min(running->GetTime(), from + limit), budget);
}

EngineBuilder::Follow EngineBuilder::FollowRunningPair(const Job& job, ConvolverPair& pair, int64_t* caughtUp) {
  // The history a take-over replays, oldest first: the running engines'
  // ring drops its oldest input as it goes on. A spare that ran on this
  // input until lately reads only what came since: the rest of the history
  // passes in the first hold.
  int64_t copied = 0, target = 0;
  {
    Hold hold(*this);
    if (!hold) return kGivenUp;
    const ConvolverPair* running = mEngine.GetRunningPair();
    if (!running || !pair.SameEngines(*running)) return kCannotFollow;
    target = running->GetTime();
    const int64_t start = pair.HistoryStart(target);
    copied = CatchUpLocked(job, pair, start, target - start, kCopyFrames);
  }
  while (copied >= 0 && copied < target) {
    Hold hold(*this);
    if (!hold) return kGivenUp;
    copied = CatchUpLocked(job, pair, copied, target - copied, kCopyFrames);
  }
  if (copied < target) return kGivenUp;
  pair.ResumeAt(target);
  // The running engines went on meanwhile: follow them until what is left
  // is a block or two, which the hand-over does under the lock.
  const int64_t gap = HandOverGap(job);
  int64_t at = target;
  for (int round = 0; round < kCatchUpRounds; ++round) {
    int64_t to = 0;
    {
      Hold hold(*this);
      if (!hold) return kGivenUp;
      const ConvolverPair* running = mEngine.GetRunningPair();
      if (running && running->GetTime() - at <= gap) break;
      to = CatchUpLocked(job, pair, at, kCopyFrames, kCopyFrames);
    }
    if (to < 0) return kGivenUp;
    pair.CatchUp(to);
    at = to;
  }
  *caughtUp = at;
  return GivingUp() ? kGivenUp : kFollowed;
}

bool EngineBuilder::CopyHistoryLocked(int64_t from, int n) {
  const InputHistory& history = mEngine.GetHistory();
  return history.GetEpoch() == mHistoryEpoch && history.Copy(from, n, mHistoryCopy[0].Get(), mHistoryCopy[1].Get());
}

int64_t EngineBuilder::PrimeFromLocked(int64_t at, int64_t needed) const {
  // This thread was kept from running while the audio went on (or the
  // audio runs faster than real time): the input it missed is gone, and
  // the path goes on from as far back as it needs, which it has decayed
  // from by the hand-over.
  const InputHistory& history = mEngine.GetHistory();
  if (at >= history.OldestHeld()) return at;
  return std::max(history.OldestHeld(), history.GetTime() - needed);
}

EngineBuilder::Follow EngineBuilder::PrimeNewPath(const Job& job, EngineHandOver& next, int64_t* primedTo) {
  // A primer of its own: it goes with the hand-over, and the audio thread
  // runs the path on through it while the output turns to it.
  next.primer = std::make_unique<PathPrimer>();
  PathPrimer& primer = *next.primer;
  primer.Begin(next, job.mirrors, job.sampleRate, job.blockSize, job.maxHostBlock, job.numInputs, job.numOutputs);
  for (WDL_TypedBuf<double>& buf : mHistoryCopy) buf.Resize(PathPrimer::kMaxFeed, false);
  int64_t at = 0;
  {
    Hold hold(*this);
    if (!hold) return kGivenUp;
    const InputHistory& history = mEngine.GetHistory();
    mHistoryEpoch = history.GetEpoch();
    at = std::max(history.OldestHeld(), history.GetTime() - primer.Needed());
  }
  // Oldest first, a piece under the lock at a time, until the audio thread
  // has left no more than the hand-over takes (or, with an audio thread
  // that outruns this one, for a bounded number of pieces: the hand-over
  // takes the rest).
  const int64_t rounds = primer.Needed() / PathPrimer::kMaxFeed + kCatchUpRounds;
  for (int64_t round = 0; round < rounds; ++round) {
    int n = 0;
    {
      Hold hold(*this);
      if (!hold || OvertakenLocked(job)) return kGivenUp;
      at = PrimeFromLocked(at, primer.Needed());
      const int64_t left = mEngine.GetHistory().GetTime() - at;
      if (left <= HostHandOverGap(job.blockSize)) break;
      n = static_cast<int>(std::min<int64_t>(PathPrimer::kMaxFeed, left));
      if (!CopyHistoryLocked(at, n)) return kGivenUp;
    }
    primer.Feed(mHistoryCopy[0].Get(), mHistoryCopy[1].Get(), n);
    at += n;
  }
  *primedTo = at;
  return GivingUp() ? kGivenUp : kFollowed;
}

bool EngineBuilder::HandOver(const Job& job, std::unique_ptr<EngineHandOver>& handOver, int64_t caughtUp,
                             int64_t primedTo) {
  EngineHandOver& next = *handOver;
  int rounds = 0;
  for (;;) {
    int64_t to = -1;
    int fed = 0;
    bool waiting = false;
    {
      Hold hold(*this);
      // A new mode or factor on its way would start the engines over
      // anyway.
      if (!hold || OvertakenLocked(job) || mFreshPending) return false;
      const ConvolverPair* running = caughtUp >= 0 ? mEngine.GetRunningPair() : nullptr;
      if (caughtUp >= 0 && !running) return false;
      // A new path was run for the bus layout of the job: another one now
      // takes the job again.
      if (primedTo >= 0 && (job.numInputs != mEngine.GetNumInputs() || job.numOutputs != mEngine.GetNumOutputs())) {
        return false;
      }
      // A fade that is heard is let finish: the change waits (the engine
      // wakes this thread at its end) rather than cut into it, however
      // long the blocks take to come.
      waiting = mEngine.IsFadeHeard();
      // A parked thread plays nothing until this one is done.
      if (waiting && mLease.Serving()) return false;
      const int64_t present = mEngine.GetHistory().GetTime();
      if (primedTo >= 0) primedTo = PrimeFromLocked(primedTo, next.primer->Needed());
      // The last frames are caught up outside the lock too, between two of
      // the audio thread's blocks, so the hand-over itself runs none; an
      // audio thread that keeps outrunning this one leaves a block or two
      // (and, priming, the rest) to the lock.
      if (!waiting) ++rounds;
      const bool lastResort = rounds > kCatchUpRounds;
      const int64_t pairSlack = lastResort ? HandOverGap(job) : 0;
      const bool primed = primedTo < 0 || present == primedTo || lastResort;
      if (!waiting && primed && (!running || running->GetTime() - caughtUp <= pairSlack)) {
        // Whatever the audio thread left (nothing, unless it kept
        // outrunning this one), here.
        while (primedTo >= 0 && primedTo < present) {
          const int n = static_cast<int>(std::min<int64_t>(PathPrimer::kMaxFeed, present - primedTo));
          if (!CopyHistoryLocked(primedTo, n)) return false;
          next.primer->Feed(mHistoryCopy[0].Get(), mHistoryCopy[1].Get(), n);
          primedTo += n;
        }
        if (running) {
          const int64_t gap = HandOverGap(job);
          to = CatchUpLocked(job, *next.pair, caughtUp, gap, gap);
          if (to < 0) return false;
          next.pair->CatchUp(to);
        }
        // Caught up to the present: nothing the render call does before
        // its next block moves it, and that block edge takes it (a switch
        // of path begun there plays beside the old one while the output
        // turns to it).
        mHandOvers.fetch_add(1);
        mEngine.Stage(std::move(handOver), job.requestBlocks);
        return true;
      }
      // The thread was kept from running, or the engine is not ready: the
      // rest outside the lock first.
      if (running && running->GetTime() > caughtUp) {
        to = CatchUpLocked(job, *next.pair, caughtUp, kCopyFrames, kCopyFrames);
        if (to < 0) return false;
      }
      if (primedTo >= 0 && present > primedTo) {
        fed = static_cast<int>(std::min<int64_t>(PathPrimer::kMaxFeed, present - primedTo));
        if (!CopyHistoryLocked(primedTo, fed)) return false;
      }
    }
    if (to >= 0) {
      next.pair->CatchUp(to);
      caughtUp = to;
    }
    if (fed > 0) {
      next.primer->Feed(mHistoryCopy[0].Get(), mHistoryCopy[1].Get(), fed);
      primedTo += fed;
    }
    if (waiting && fed == 0 && to < 0) mWake.WaitFor(kLook);
  }
}
