#include "plugin/engine/RingMemo.h"

double RingMemo::Ring(int band, const BandPoles& from, const BandPoles& to, int fadeFrames, double* unfaded) {
  if (band < 0 || band >= kNumBands) return BandPoles::Ring(from, to, fadeFrames, unfaded);
  // Keyed by the fade that counts, so a steep cut looked at over other
  // fades than the one it was noted with is still found.
  fadeFrames = BandPoles::FadeThatCounts(to, fadeFrames);
  for (const Entry& e : mEntries[band]) {
    if (e.valid && e.fadeFrames == fadeFrames && e.from == from.GetInputs() && e.to == to.GetInputs()) {
      if (unfaded) *unfaded = e.unfaded;
      return e.ring;
    }
  }
  Note(band, from, to, fadeFrames);
  const Entry& e = mEntries[band][(mNext[band] + kPerBand - 1) % kPerBand];
  if (unfaded) *unfaded = e.unfaded;
  return e.ring;
}

void RingMemo::Note(int band, const BandPoles& from, const BandPoles& to, int fadeFrames) {
  if (band < 0 || band >= kNumBands) return;
  Entry& e = mEntries[band][mNext[band]];
  mNext[band] = (mNext[band] + 1) % kPerBand;
  e.from = from.GetInputs();
  e.to = to.GetInputs();
  e.fadeFrames = BandPoles::FadeThatCounts(to, fadeFrames);
  e.ring = BandPoles::Ring(from, to, fadeFrames, &e.unfaded);
  e.valid = true;
}

void RingMemo::Clear() {
  for (auto& band : mEntries) {
    for (Entry& e : band) e.valid = false;
  }
}
