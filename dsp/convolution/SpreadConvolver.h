#pragma once

#include <algorithm>
#include <cstdint>

#include "dsp/convolution/SlicedFFT.h"
#include "framework/containers/WDL_TypedBuf.h"

// Convolves two channels, each with an impulse of its own, at a fixed
// latency, with about the same work in every call however the calls are
// cut: a host's deadline is its slowest block, not its average.
//
// The impulse is cut into partitions of B samples, B the largest power of
// two with 2B <= latency (the rest of the latency is a delay put in front
// of the impulse). The input is taken a partition at a time: the two
// channels share one complex transform of 2B points (channel 0 real,
// channel 1 imaginary), kept as a spectrum for as long as a partition of
// the impulse needs it. A partition's transforms, products and inverse are
// due B samples after it is complete, and are spread over those B samples
// in steps of a fixed size (SlicedFFT), each call taking the steps its
// frames have earned, the steps weighed by what they cost.
//
// An impulse that is a plain delay in both channels (one non-zero tap, the
// rest rounding at most) runs as a delay, with no transform at all.
//
// A convolver can also take over from another one that is running, to go
// on with a new impulse as SetImpulse would, without the running one doing
// that work: loaded from silence with the new impulse, it is handed the
// running one's recent input (CopyInput), rebuilds its state from it
// (ResumeAt) and follows the input that came since (CatchUp); from then on
// it gives, bit for bit, what the running one would have given after
// SetImpulse with the new impulse at that moment. The copies may be taken
// a piece at a time while the running one runs, as long as its ring still
// holds them. Render does what CatchUp does and gives the output as well,
// so that a convolver in series after this one can be rebuilt from what
// this one would have given (FillInput); KeepHistory makes the ring hold
// the input that needs. Loaded with LoadToFollow instead of from silence,
// it keeps the input spectra it made before (an engine that ran on the
// same input until lately), and the rebuild takes over every one whose
// partition's input the copies left as it was instead of transforming it
// again.
//
// Not thread-safe. SetImpulse allocates and transforms; Reset, Process,
// CopyInput, ResumeAt and CatchUp do not allocate.
class SpreadConvolver {
 public:
  static constexpr int kMinLatency = 4;

  // Loads an impulse: h0 for channel 0, h1 for channel 1 (null: h0), each
  // `length` samples. The output is then the exact convolution delayed by
  // `latency` samples (raised to kMinLatency). With the latency and the
  // partition count as before, the stream goes on as if the new impulse had
  // always been loaded (recent input is kept for that); otherwise it starts
  // again from silence. False when memory cannot be had: the output is then
  // silence.
  bool SetImpulse(const double* h0, const double* h1, int length, int latency);
  // Input frames the ring keeps beyond its own needs, from the next
  // SetImpulse on (a new ring size starts from silence).
  void KeepHistory(int frames) { mExtraHistory = frames > 0 ? frames : 0; }
  // The frames of input the ring holds for an impulse of `length` at
  // `latency`, beyond KeepHistory's.
  static int64_t RingFrames(int length, int latency);
  // The same for a take-over (CopyInput, ResumeAt, CatchUp come next):
  // nothing is replayed, and with the layout unchanged the input it holds
  // and the spectra made from it are kept for ResumeAt.
  bool LoadToFollow(const double* h0, const double* h1, int length, int latency);
  // The state after a run of silence; the impulse is kept.
  void Reset();
  // n frames of two channels; out may be in.
  void Process(const double* const* in, double* const* out, int n);

  // ---- Taking over from a running convolver of the same layout.
  // Frames processed since the last load from silence or Reset.
  int64_t GetTime() const { return mTime; }
  // Whether the two cut their impulses alike (latency, partition size and
  // count): only then can one take over from the other.
  bool SameLayout(const SpreadConvolver& other) const {
    return Ready() && mBlock == other.mBlock && mParts == other.mParts && mLatency == other.mLatency;
  }
  // The earliest input a take-over at `time` reads back to.
  int64_t HistoryStart(int64_t time) const;
  // The earliest input the output from `time` on depends on, when nothing
  // will be replayed: a plain delay reads back by its delay only.
  int64_t InputReach(int64_t time) const;
  // The oldest input this convolver's ring still holds.
  int64_t OldestHeld() const { return mTime > mRingSize ? mTime - mRingSize : 0; }
  // Copies the input `source` took for times [from, to) (which its ring
  // must still hold) into this convolver's ring; a kept spectrum whose
  // partition's input differs is dropped. Input both rings are known to
  // hold from the same stream (this convolver ran on it, or copied it
  // before) is left as it is, unread; the rest is compared and copied until
  // `budget` frames have been, and the time reached is returned.
  int64_t CopyInput(const SpreadConvolver& source, int64_t from, int64_t to, int64_t budget = INT64_MAX);
  // Frames CopyInput has read from a source since construction.
  int64_t GetFramesCompared() const { return mFramesCompared; }
  // Rebuilds the state at `time` from the input copied for
  // [HistoryStart(time), time), as SetImpulse does on a running convolver.
  void ResumeAt(int64_t time);
  // Goes on to `until` over the input copied for [GetTime(), until), as
  // Process would, without output.
  void CatchUp(int64_t until);
  // The same with the output, until - GetTime() frames of each channel.
  void Render(int64_t until, double* out0, double* out1);
  // The rest of the partition's work in flight, at once rather than spread
  // over the calls until the next partition (as ResumeAt leaves it): the
  // output is the same, the calls that follow have less to do.
  void FinishTask();
  // Puts input for times [from, from + n) into the ring, as Process would
  // take it, without running anything: for ResumeAt or CatchUp to use.
  void FillInput(int64_t from, const double* in0, const double* in1, int n);

  int GetLatency() const { return mLatency; }
  int GetPartitionSize() const { return mBlock; }
  int GetPartitionCount() const { return mParts; }
  bool IsPlainDelay() const { return mPlainDelay; }
  // For a plain delay, the taps up to the later channel's peak, beyond the
  // latency (1 for a peak at tap 0, or for silence).
  int GetDelayTaps() const { return mPlainDelay ? std::max(mDelay[0], mDelay[1]) - mLatency + 1 : 0; }
  // One partition's work and the work done since construction, in the
  // units the steps are weighed in (the heaviest step weighs
  // GetHeaviestStep()): how the work falls on the calls.
  int64_t GetWorkPerPartition() const { return Ready() ? mTaskWeight : 0; }
  int64_t GetWorkDone() const { return mWorkDone; }
  int GetHeaviestStep() const;

 private:
  // The ring, which a delay needs, and apart from it what transforms need,
  // made only once an impulse needs them: an engine no band works on
  // (often the mid/side one) is made and emptied in a fraction of the time.
  bool Allocate(int block, int parts, int64_t ringSize);
  bool AllocateTransforms();
  bool Load(const double* h0, const double* h1, int length, int latency, bool replay);
  bool Ready() const { return mBlock > 0; }
  int TaskSteps() const;
  // What step `step` of a partition's work costs, in rough units (a pass
  // step is 2), and what all of them cost together.
  int StepWeight(int step) const;
  int64_t TaskWeight() const;
  int SlotOf(int64_t block) const { return static_cast<int>(block % (mParts + 1)); }
  double* Slot(int64_t block) { return mSlots.Get() + static_cast<size_t>(SlotOf(block)) * 4 * mBlock; }
  // Drops the spectra of partitions that overlap times [from, to), whose
  // input in the ring changes.
  void ForgetSpectra(int64_t from, int64_t to);
  // Input frames into the ring (flushed) and into the collecting slot.
  void Collect(const double* in0, const double* in1, int span, bool toRing);
  void StartTask(int64_t block);
  // The task in flight takes the steps due after `elapsed` of its B frames.
  void Pace(int elapsed);
  void RunStep(int step);
  void MultiplyChunk(int chunk);
  void OverlapChunk(int chunk);
  void Emit(double* out0, double* out1, int span, int64_t time);
  // Rebuilds the state from the input ring with the impulse now loaded.
  void Replay();
  // Runs the partitions' work from mTime to `until` over the ring's input,
  // and gives the output into out0/out1 when they are given.
  void RunFromRing(int64_t until, double* out0 = nullptr, double* out1 = nullptr);
  // Collects the ring's input from mTime on, up to `until`, the end of the
  // partition or 256 frames, whichever comes first; returns the frames.
  int CollectFromRing(int64_t until);
  bool LoadSpectra(const double* h0, const double* h1, int length, bool shared);

  // Where the ring's input for a partition came from: the stream (a start
  // from silence, and whatever ran on from it, copies included) and how
  // many of its frames, from its start, the ring holds of it.
  struct InputStamp {
    uint64_t stream = 0;
    int64_t block = -1;
    int frames = 0;
  };
  InputStamp& StampOf(int64_t block) { return mStamps.Get()[block % mStamps.GetSize()]; }
  const InputStamp* KnownInput(int64_t block) const;
  // The ring's input for times [t, t + n), within one partition, is now
  // `stream`'s (0: unknown); what the write overwrote is unknown.
  void NoteInput(int64_t t, int n, uint64_t stream);
  static uint64_t NewStream();

  SlicedFFT mFFT;
  int mLatency = 0;
  int mBlock = 0;  // B; 0 while nothing is loaded
  int mParts = 0;
  int mShift = 0;  // the latency beyond 2B, put in front of the impulse
  int mRingSize = 0;
  int mExtraHistory = 0;
  bool mPlainDelay = false;
  bool mTransforms = false;  // the transform, slots and output buffers made
  bool mShared = false;  // both channels' impulses the same
  double mGain[2] = {0.0, 0.0};
  int mDelay[2] = {0, 0};
  // Per partition, the spectra A = (H0 + H1) / 2 and D = (H0 - H1) / 2 (D
  // only when the impulses differ), scaled by 1 / 2B.
  WDL_TypedBuf<double> mSpectraA, mSpectraD;
  WDL_TypedBuf<double> mSlots;  // parts + 1 input partitions, 2B points each
  // Per slot, the partition whose whole input spectrum it holds, made from
  // the input the ring holds now for it; -1 when none.
  WDL_TypedBuf<int64_t> mSlotBlock;
  WDL_TypedBuf<double> mSum;
  WDL_TypedBuf<double> mOut[2];  // output partitions, alternately
  WDL_TypedBuf<double> mTail;
  WDL_TypedBuf<double> mRing[2];
  WDL_TypedBuf<InputStamp> mStamps;
  uint64_t mStream = NewStream();  // what Process puts into the ring
  int64_t mFramesCompared = 0;
  int64_t mTime = 0;
  int64_t mTaskBlock = -1;
  int mTaskStep = 0;
  int64_t mTaskWeightDone = 0;
  int64_t mTaskWeight = 0;
  int64_t mWorkDone = 0;
};
