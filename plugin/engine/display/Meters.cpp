#include "plugin/engine/display/Meters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "plugin/engine/display/MeterReadings.h"

namespace {

// InitMeter arguments per "Main Meter Mode": seconds, and dB for the offset.
struct MeterSetup {
  int32_t kind;
  double windowSeconds, attackSeconds, holdSeconds, releaseSeconds, offsetDb;
};

constexpr MeterSetup kMeterSetups[] = {
    {kMeterPeak, 0.0, 0.0, 0.1, 0.3, 0.0},
    // A sine's RMS is 3 dB under its peak; the offset lifts it to read as
    // the peak meter does.
    {kMeterRms, 0.6, 0.0, 0.0, 0.0, -3.0},
    {kMeterEbuMomentary, 0.3, 0.0, 0.0, 0.0, 0.0},
    {kMeterEbuShortTerm, 3.0, 0.0, 0.0, 0.0, 0.0},
    // 0 VU at -18 dBFS.
    {kMeterVu, 0.27, 0.0, 0.0, 0.0, -18.0},
};

}  // namespace

Meters::Meters() {
  SetClipLampTiming(mSampleRate);
  Publish(mInputMeter, mInputShown);
  Publish(mOutputMeter, mOutputShown);
}

void Meters::SetMeterMode(LoudnessMeter* meter, int mode, double sampleRate) {
  if (!meter) return;
  const MeterSetup& s = (mode >= 1 && mode <= 4) ? kMeterSetups[mode] : kMeterSetups[kModePeak];
  meter->InitMeter(s.windowSeconds, s.attackSeconds, s.holdSeconds, s.releaseSeconds, s.offsetDb,
                   sampleRate, s.kind, 0.0);
}

void Meters::SetMeterMode(int mode, double sampleRate) {
  mMeterMode = mode;
  mSampleRate = sampleRate;
  SetMeterMode(&mInputMeter, mode, sampleRate);
  SetMeterMode(&mOutputMeter, mode, sampleRate);
  Publish(mInputMeter, mInputShown);
  Publish(mOutputMeter, mOutputShown);
}

void Meters::SetChannelMode(int channelMode) { mChannelMode = channelMode; }

void Meters::SetClipLampTiming(double sampleRate) {
  mInputClipLamp.SetTiming(sampleRate);
  mOutputClipLamp.SetTiming(sampleRate);
}

void Meters::ClearClipLamps() {
  mInputClipLamp.Clear();
  mOutputClipLamp.Clear();
}

void Meters::ResetMeters() { SetMeterMode(mMeterMode, mSampleRate); }

void Meters::Feed(LoudnessMeter& meter, ClipLamp& lamp, Shown& shown, double left, double right,
                  int32_t select) {
  meter.ProcessMeter(left, right, select);
  lamp.Step(meter.current * meter.offsetFactor > 1.0);
  Publish(meter, shown);
}

void Meters::Publish(const LoudnessMeter& meter, Shown& shown) {
  shown.current.store(meter.current, std::memory_order_relaxed);
  shown.maximumOut.store(meter.maximumOut, std::memory_order_relaxed);
  shown.offsetFactor.store(meter.offsetFactor, std::memory_order_relaxed);
}

Meters::Reading Meters::Read(const Shown& shown, const ClipLamp& lamp) {
  return Reading{shown.current.load(std::memory_order_relaxed),
                 shown.maximumOut.load(std::memory_order_relaxed),
                 shown.offsetFactor.load(std::memory_order_relaxed), lamp.Value()};
}

// In In/Out mode each signal has its own meter. In a signal's channel
// modes the left meter (inputMeter) shows its first channel (left or mid)
// and the right meter its second, both of that one signal.
void Meters::Route(double left, double right, bool input) {
  if (mChannelMode == kInOut) {
    if (input) {
      Feed(mInputMeter, mInputClipLamp, mInputShown, left, right, 0);
    } else {
      Feed(mOutputMeter, mOutputClipLamp, mOutputShown, left, right, 0);
    }
  } else if (mChannelMode == (input ? kInLeftRight : kOutLeftRight)) {
    Feed(mInputMeter, mInputClipLamp, mInputShown, left, right, 1);
    Feed(mOutputMeter, mOutputClipLamp, mOutputShown, left, right, 2);
  } else if (mChannelMode == (input ? kInMidSide : kOutMidSide)) {
    const double mid = (left + right) * 0.5;
    const double side = (left - right) * 0.5;
    Feed(mInputMeter, mInputClipLamp, mInputShown, mid, side, 3);
    Feed(mOutputMeter, mOutputClipLamp, mOutputShown, mid, side, 4);
  }
}

void Meters::ProcessInputMeter(double left, double right) { Route(left, right, true); }

void Meters::ProcessOutputMeter(double left, double right) { Route(left, right, false); }

namespace {

// What one meter takes of a block: a pair, as it is or as mid and side.
struct MeterSource {
  const double* left;
  const double* right;  // null: 0.0
  bool midSide;
  int32_t select;
};

inline void FeedFrame(LoudnessMeter& meter, ClipLamp& lamp, const MeterSource& source, int i) {
  double l = source.left[i], r = source.right ? source.right[i] : 0.0;
  if (source.midSide) {
    const double mid = (l + r) * 0.5;
    const double side = (l - r) * 0.5;
    l = mid;
    r = side;
  }
  meter.ProcessMeter(l, r, source.select);
  lamp.Advance(meter.current * meter.offsetFactor > 1.0);
}

// The peak meter's step (LoudnessMeter::ProcessMeter of kind kMeterPeak
// without a delay) on readings formed ahead, with its state in locals for a
// block, so that the recursion does not wait on stores the compiler must
// assume alias the input.
struct PeakRun {
  double envelope, maximum, minimum;
  double attack, release, offsetFactor;
  int32_t holdSamples, holdCounter, state;

  explicit PeakRun(const LoudnessMeter& m)
      : envelope(m.envelope),
        maximum(m.maximum),
        minimum(m.minimum),
        attack(m.attackCoeff),
        release(m.releaseCoeff),
        offsetFactor(m.offsetFactor),
        holdSamples(m.holdSamples),
        holdCounter(m.holdCounter),
        state(m.ballisticState) {}

  void Store(LoudnessMeter& m) const {
    m.envelope = envelope;
    m.maximum = maximum;
    m.minimum = minimum;
    m.holdCounter = holdCounter;
    m.ballisticState = state;
    m.current = envelope;
    m.maximumOut = maximum;
    m.minimumOut = minimum;
  }

  // One frame of reading v (the selected channels' larger magnitude).
  void Step(double v) {
    if (v > envelope) {
      envelope = (envelope - v) * attack + v;
      state = kMeterFollowing;
    } else {
      if (state == kMeterFollowing) {
        holdCounter = 0;
        state = kMeterHolding;
      }
      if (state == kMeterHolding) {
        const int32_t c = holdCounter;
        holdCounter = c + 1;
        if (c >= holdSamples) state = kMeterReleasing;
      }
      if (state == kMeterReleasing) envelope = (envelope - v) * release + v;
    }
    Track();
  }

  void Track() {
    if (envelope > maximum) minimum = maximum;
    maximum = std::max(maximum, envelope);
    minimum = std::min(minimum, envelope);
  }

  bool Clips() const { return envelope * offsetFactor > 1.0; }

  // n frames of readings, each frame's lamp input into clips; whether any
  // clipped. A hold leaves the envelope, and so the maximum, the minimum and
  // the lamp input, as they are until a reading passes the envelope or the
  // hold ends: such a stretch is found by a scan and counted, not stepped.
  bool Run(const double* v, unsigned char* clips, int n) {
    unsigned char any = 0;
    int i = 0;
    while (i < n) {
      // !(e > max) and !(e < min): a step would leave the maximum and the
      // minimum alone (a NaN envelope too).
      if (state == kMeterHolding && holdCounter < holdSamples && !(envelope > maximum) &&
          !(envelope < minimum)) {
        const int quiet =
            MeterReadings::Best().firstOver(v + i, std::min(n - i, holdSamples - holdCounter), envelope);
        if (quiet > 0) {
          const unsigned char clip = Clips();
          std::memset(clips + i, clip, static_cast<size_t>(quiet));
          any |= clip;
          holdCounter += quiet;
          i += quiet;
          continue;
        }
      } else if (state == kMeterReleasing) {
        // The release goes on until a reading passes the envelope.
        for (; i < n && !(v[i] > envelope); ++i) {
          envelope = (envelope - v[i]) * release + v[i];
          Track();
          any |= clips[i] = Clips();
        }
        if (i == n) break;
      }
      Step(v[i]);
      any |= clips[i] = Clips();
      ++i;
    }
    return any != 0;
  }
};

// A meter's readings of frames [offset, offset + n) of its source, formed as
// LoudnessMeter::ProcessMeter forms them (mid and side, the unselected
// channel zeroed), and the largest magnitude of the pairs before selection.
double Readings(const MeterSource& s, int offset, int n, double* v) {
  const double* left = s.left + offset;
  const double* right = s.right ? s.right + offset : nullptr;
  const int select = s.select == 1 || s.select == 3 ? 1 : s.select == 2 || s.select == 4 ? 2 : 0;
  return MeterReadings::Best().readings[s.midSide][right != nullptr][select](left, right, n, v);
}

bool RunsAsPeak(const LoudnessMeter& m) {
  return m.kind == kMeterPeak && m.delayLeft.length == 0 && m.delayRight.length == 0;
}

// Both peak meters over a block, a chunk at a time: the readings, then each
// meter's steps, then their lamps over the steps' lamp inputs.
void PeakBlocks(LoudnessMeter& firstMeter, ClipLamp& firstLamp, const MeterSource& first, LoudnessMeter& secondMeter,
                ClipLamp& secondLamp, const MeterSource& second, int n) {
  constexpr int kChunk = 256;
  double firstReadings[kChunk], secondReadings[kChunk];
  unsigned char firstClips[kChunk], secondClips[kChunk];
  PeakRun a(firstMeter), b(secondMeter);
  for (int offset = 0; offset < n; offset += kChunk) {
    const int count = std::min(kChunk, n - offset);
    // The sample peak never holds a NaN, so (peak < m) ? m : peak folds the
    // chunk's maximum in as the frames' steps would.
    const double firstPeak = Readings(first, offset, count, firstReadings);
    const double secondPeak = Readings(second, offset, count, secondReadings);
    if (firstMeter.samplePeak < firstPeak) firstMeter.samplePeak = firstPeak;
    if (secondMeter.samplePeak < secondPeak) secondMeter.samplePeak = secondPeak;
    const bool firstClipped = a.Run(firstReadings, firstClips, count);
    const bool secondClipped = b.Run(secondReadings, secondClips, count);
    const bool clipped = firstClipped || secondClipped;
    // A dark, idle lamp that sees no clipping stays as it is.
    if (clipped || !firstLamp.IsIdle()) firstLamp.AdvanceBlock(firstClips, count);
    if (clipped || !secondLamp.IsIdle()) secondLamp.AdvanceBlock(secondClips, count);
  }
  a.Store(firstMeter);
  b.Store(secondMeter);
}

}  // namespace

// Route for a block, both signals at once: each meter takes from the signal
// and in the form the channel mode gives it.
void Meters::ProcessMeterBlocks(const double* inLeft, const double* inRight, const double* outLeft,
                                const double* outRight, int n) {
  MeterSource first{}, second{};
  switch (mChannelMode) {
    case kInOut:
      first = {inLeft, inRight, false, 0};
      second = {outLeft, outRight, false, 0};
      break;
    case kInLeftRight:
    case kOutLeftRight: {
      const bool in = mChannelMode == kInLeftRight;
      first = {in ? inLeft : outLeft, in ? inRight : outRight, false, 1};
      second = {first.left, first.right, false, 2};
      break;
    }
    case kInMidSide:
    case kOutMidSide: {
      const bool in = mChannelMode == kInMidSide;
      first = {in ? inLeft : outLeft, in ? inRight : outRight, true, 3};
      second = {first.left, first.right, true, 4};
      break;
    }
    default: return;  // "Off", or a mode outside the list: no meter moves
  }
  if (n < 1) return;
  if (RunsAsPeak(mInputMeter) && RunsAsPeak(mOutputMeter)) {
    PeakBlocks(mInputMeter, mInputClipLamp, first, mOutputMeter, mOutputClipLamp, second, n);
  } else {
    for (int i = 0; i < n; ++i) {
      FeedFrame(mInputMeter, mInputClipLamp, first, i);
      FeedFrame(mOutputMeter, mOutputClipLamp, second, i);
    }
  }
  mInputClipLamp.Publish();
  mOutputClipLamp.Publish();
  Publish(mInputMeter, mInputShown);
  Publish(mOutputMeter, mOutputShown);
}
