/*
 * Select rebuilds both pass lists from the mirrors in ascending band order, and PassOf and
 * operator== read those lists.
 */
#include "plugin/engine/BandChain.h"

#include "plugin/engine/BandTypes.h"

void BandChain::Select(const ParamMirrors& m, bool followSolo) {
  bool anySolo = false;
  // With followSolo false the loop never runs, so anySolo stays false and solo is ignored.
  for (int b = 0; b < kNumBands && followSolo; ++b) anySolo = anySolo || m.bandSolo[b] != 0;
  mPass1Count = mPass2Count = 0;
  for (int b = 0; b < kNumBands; ++b) {
    // A value of zero or below counts as inactive.
    if (!(m.bandActive[b] > 0)) continue;
    if (anySolo && !(m.bandSolo[b] > 0)) continue;
    switch (m.bandChMode[b]) {
      case kChannelAll: mPass1[mPass1Count++] = {b, kBoth}; break;
      case kChannelLeft: mPass1[mPass1Count++] = {b, kFirstOnly}; break;
      case kChannelRight: mPass1[mPass1Count++] = {b, kSecondOnly}; break;
      case kChannelMid: mPass2[mPass2Count++] = {b, kFirstOnly}; break;
      case kChannelSide: mPass2[mPass2Count++] = {b, kSecondOnly}; break;
      default: break;  // a channel mode outside the list acts nowhere
    }
  }
}

int BandChain::PassOf(int band, int object) const {
  // Pass 1 runs the first object unless the entry is the second's only, and
  // the other way round; pass 2 runs exactly the one it names.
  for (int i = 0; i < mPass1Count; ++i) {
    const Entry e = mPass1[i];
    // Example: a "Left" band sits in pass 1 as kFirstOnly. Object 0 matches it, since the channel
    // is not kSecondOnly, and gets 1. Object 1 does not match, finds no pass 2 entry either, and
    // gets 0.
    if (e.band == band && e.channel != (object == 0 ? kSecondOnly : kFirstOnly)) return 1;
  }
  for (int i = 0; i < mPass2Count; ++i) {
    const Entry e = mPass2[i];
    if (e.band == band && e.channel == (object == 0 ? kFirstOnly : kSecondOnly)) return 2;
  }
  return 0;
}

bool BandChain::operator==(const BandChain& other) const {
  // Equal means the same entries in the same order. The same bands listed in another order would
  // compare unequal, but Select always lists them by band.
  if (mPass1Count != other.mPass1Count || mPass2Count != other.mPass2Count) return false;
  for (int i = 0; i < mPass1Count; ++i) {
    if (mPass1[i].band != other.mPass1[i].band || mPass1[i].channel != other.mPass1[i].channel) return false;
  }
  for (int i = 0; i < mPass2Count; ++i) {
    if (mPass2[i].band != other.mPass2[i].band || mPass2[i].channel != other.mPass2[i].channel) return false;
  }
  return true;
}
