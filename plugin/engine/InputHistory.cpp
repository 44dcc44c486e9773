/*
 * Keeps the latest input as a two-channel ring indexed by absolute frame time, so that frame t
 * sits at position t % capacity. Write places each block at the present and advances mTime. Copy
 * returns a span only when every frame of it is still held. Read pads with silence wherever the
 * span falls before the oldest frame held or after the newest. ReadHeard picks the span of the
 * last block shifted back by a latency.
 */
#include "plugin/engine/InputHistory.h"

#include <algorithm>
#include <cstring>

void InputHistory::SetCapacity(int frames) {
  for (WDL_TypedBuf<double>& buf : mBuffer) {
    buf.Resize(std::max(frames, 1), false);
    // Mapped in here rather than a page at a time by the audio thread's
    // writes over the first seconds of play.
    std::memset(buf.Get(), 0, sizeof(double) * static_cast<size_t>(buf.GetSize()));
  }
  // Resetting mTime makes every frame in the ring count as not held, since OldestHeld and Read go
  // by mTime.
  Clear();
}

void InputHistory::Clear() {
  mTime = 0;
  ++mEpoch;
}

void InputHistory::Write(const double* in0, const double* in1, int n) {
  const int capacity = GetCapacity();
  if (n <= 0 || capacity <= 0) return;
  // Only the newest capacity frames can be kept.
  const int skip = std::max(0, n - capacity);
  int64_t at = mTime + skip;
  for (int done = skip; done < n;) {
    const int position = static_cast<int>(at % capacity);
    // Each copy stops at the ring's end and wraps to position 0 on the next pass.
    const int k = std::min(n - done, capacity - position);
    std::memcpy(mBuffer[0].Get() + position, in0 + done, sizeof(double) * static_cast<size_t>(k));
    std::memcpy(mBuffer[1].Get() + position, in1 + done, sizeof(double) * static_cast<size_t>(k));
    done += k;
    at += k;
  }
  mTime += n;
}

bool InputHistory::Copy(int64_t from, int n, double* out0, double* out1) const {
  const int capacity = GetCapacity();
  if (n < 0 || from < OldestHeld() || from + n > mTime) return false;
  for (int done = 0; done < n;) {
    const int position = static_cast<int>((from + done) % capacity);
    const int k = std::min(n - done, capacity - position);
    std::memcpy(out0 + done, mBuffer[0].Get() + position, sizeof(double) * static_cast<size_t>(k));
    std::memcpy(out1 + done, mBuffer[1].Get() + position, sizeof(double) * static_cast<size_t>(k));
    done += k;
  }
  return true;
}

void InputHistory::Read(int64_t from, int n, double* out0, double* out1) const {
  if (n <= 0) return;
  // For example, from = -5, n = 10 and OldestHeld 0 give start 0, so 5 frames are silent.
  const int64_t start = std::clamp<int64_t>(OldestHeld(), from, from + n);
  const int silent = static_cast<int>(start - from);
  std::memset(out0, 0, sizeof(double) * static_cast<size_t>(silent));
  std::memset(out1, 0, sizeof(double) * static_cast<size_t>(silent));
  const int held = static_cast<int>(std::min<int64_t>(from + n, mTime) - start);
  if (held > 0) Copy(start, held, out0 + silent, out1 + silent);
  // These are frames at or after mTime, which have not been written yet.
  const int after = n - silent - std::max(held, 0);
  std::memset(out0 + n - after, 0, sizeof(double) * static_cast<size_t>(after));
  std::memset(out1 + n - after, 0, sizeof(double) * static_cast<size_t>(after));
}

void InputHistory::ReadHeard(int latency, int n, int offset, int k, int numInputs, double* out0,
                             double* out1) const {
  // The block's first frame is mTime - n, and latency moves it further back.
  Read(mTime - n - latency + offset, k, out0, out1);
  if (numInputs < 2) std::memset(out1, 0, sizeof(double) * static_cast<size_t>(k));
}
