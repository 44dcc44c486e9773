/*
 * Builds and queries the ordered list of the bands that act. Select walks the bands once for pass
 * 1 and once for pass 2, and Append groups consecutive entries of one pass into a segment, so a
 * chain from Select has at most two segments. PassOfEntry maps an entry's index to its pass
 * through those segments. PassOf, HeardBehind, HearsAsIn and HearsBand use it to work out which
 * filters a band object's signal meets before that band. Count and Entries hand each pass's block
 * to the per-sample loops.
 */
#include "plugin/engine/bands/BandChain.h"

#include "plugin/engine/bands/BandTypes.h"

// A segment opens only when the pass differs from the last one: appending passes 1, 1, 2 gives
// segments {pass 1, first 0, count 2} and {pass 2, first 2, count 1}.
void BandChain::Append(Entry entry, int pass) {
  if (mSegmentCount == 0 || mSegments[mSegmentCount - 1].pass != pass) {
    mSegments[mSegmentCount++] = Segment{pass, mCount, 0};
  }
  mEntries[mCount++] = entry;
  ++mSegments[mSegmentCount - 1].count;
}

void BandChain::Select(const ParamMirrors& m, bool followSolo) {
  bool anySolo = false;
  // With followSolo false the loop never runs, so anySolo stays false and the solo test below
  // passes every band.
  for (int b = 0; b < kNumBands && followSolo; ++b) anySolo = anySolo || m.bandSolo[b] != 0;
  mCount = mSegmentCount = 0;
  for (int pass = 1; pass <= 2; ++pass) {
    for (int b = 0; b < kNumBands; ++b) {
      if (!(m.bandActive[b] > 0)) continue;
      if (anySolo && !(m.bandSolo[b] > 0)) continue;
      int channel = -1;
      switch (m.bandChMode[b]) {
        // Each mode gives a channel in one pass only, so a band is appended at most once across
        // both passes.
        case kChannelAll: channel = pass == 1 ? kBoth : -1; break;
        case kChannelLeft: channel = pass == 1 ? kFirstOnly : -1; break;
        case kChannelRight: channel = pass == 1 ? kSecondOnly : -1; break;
        case kChannelMid: channel = pass == 2 ? kFirstOnly : -1; break;
        case kChannelSide: channel = pass == 2 ? kSecondOnly : -1; break;
        default: break;  // a channel mode outside the list acts nowhere
      }
      if (channel >= 0) Append(Entry{b, channel}, pass);
    }
  }
}

// The walk stops at the band's own entry, so filters never takes more than kNumBands entries.
int BandChain::HeardBehind(int band, int object, Entry* filters) const {
  const int pass = PassOf(band, object);
  if (pass == 0) return -1;
  const int own = object == 0 ? kFirstOnly : kSecondOnly;
  int count = 0;
  for (int i = 0; i < mCount && mEntries[i].band != band; ++i) {
    const Entry e = mEntries[i];
    if (PassOfEntry(i) == 1) {
      // Mid and side hear both channels of every left/right band; a left or
      // right object only its own channel's filter, whichever entry runs it.
      if (pass == 2) {
        // A mid or side object hears both channels of a left/right band, so that entry is kept
        // with its channel. Moving a band from "Left" to "Right" then changes what the object
        // hears.
        filters[count++] = e;
      } else if (e.channel == kBoth || e.channel == own) {
        // The channel becomes kBoth here, so an earlier band going from "All" to "Left" still
        // reads as the same filter for the first object.
        filters[count++] = Entry{e.band, kBoth};
      }
    } else if (pass == 2 && e.channel == own) {
      // An earlier mid/side band counts only when it runs on this same object.
      filters[count++] = e;
    }
  }
  return count;
}

// The pass is compared first, so a band that moves between passes never matches, even with equal
// lists behind it.
bool BandChain::HearsAsIn(const BandChain& before, int band, int object) const {
  if (PassOf(band, object) != before.PassOf(band, object)) return false;
  Entry now[kNumBands], then[kNumBands];
  const int count = HeardBehind(band, object, now);
  if (count != before.HeardBehind(band, object, then)) return false;
  for (int i = 0; i < count; ++i) {
    if (now[i].band != then[i].band || now[i].channel != then[i].channel) return false;
  }
  return true;
}

bool BandChain::HearsBand(int band, int object, int other) const {
  Entry heard[kNumBands];
  const int count = HeardBehind(band, object, heard);
  for (int i = 0; i < count; ++i) {
    if (heard[i].band == other) return true;
  }
  return false;
}

// Re-appending each entry with its own pass rebuilds the segments, so a prefix that stops partway
// through pass 2 keeps both segments.
BandChain BandChain::Prefix(int count) const {
  BandChain prefix;
  for (int i = 0; i < count && i < mCount; ++i) prefix.Append(mEntries[i], PassOfEntry(i));
  return prefix;
}

// An index at or past the last segment's end, such as one past mCount, gives 0.
int BandChain::PassOfEntry(int index) const {
  for (int s = 0; s < mSegmentCount; ++s) {
    if (index < mSegments[s].first + mSegments[s].count) return mSegments[s].pass;
  }
  return 0;
}

bool BandChain::HasPass2() const {
  for (int s = 0; s < mSegmentCount; ++s) {
    if (mSegments[s].pass == 2) return true;
  }
  return false;
}

int BandChain::Count(int pass) const {
  for (int s = 0; s < mSegmentCount; ++s) {
    if (mSegments[s].pass == pass) return mSegments[s].count;
  }
  return 0;
}

const BandChain::Entry* BandChain::Entries(int pass) const {
  for (int s = 0; s < mSegmentCount; ++s) {
    if (mSegments[s].pass == pass) return mEntries + mSegments[s].first;
  }
  // A pass with no segment points at mEntries, but Count gives 0 for it, so nothing is read.
  return mEntries;
}

int BandChain::PassOf(int band, int object) const {
  // Pass 1 runs the first object unless the entry is the second's only, and
  // the other way round; pass 2 runs exactly the one it names.
  for (int i = 0; i < mCount; ++i) {
    const Entry e = mEntries[i];
    if (e.band != band) continue;
    // A pass-1 entry runs this object unless it names the other object only: kBoth or the object's
    // own channel gives pass 1.
    if (PassOfEntry(i) == 1) return e.channel != (object == 0 ? kSecondOnly : kFirstOnly) ? 1 : 0;
    return e.channel == (object == 0 ? kFirstOnly : kSecondOnly) ? 2 : 0;
  }
  return 0;
}

// The segments' first fields are not compared, since equal counts in the same order imply them.
bool BandChain::operator==(const BandChain& other) const {
  if (mCount != other.mCount || mSegmentCount != other.mSegmentCount) return false;
  for (int s = 0; s < mSegmentCount; ++s) {
    if (mSegments[s].pass != other.mSegments[s].pass || mSegments[s].count != other.mSegments[s].count) return false;
  }
  for (int i = 0; i < mCount; ++i) {
    if (mEntries[i].band != other.mEntries[i].band || mEntries[i].channel != other.mEntries[i].channel) return false;
  }
  return true;
}
