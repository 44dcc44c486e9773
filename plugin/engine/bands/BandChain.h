#pragma once

#include "plugin/engine/ParamMirrors.h"
#include "plugin/engine/bands/BandFilter.h"
#include "plugin/engine/bands/BandProcessing.h"

// The order in which the twelve bands act on a pair of samples, taken from
// the mirrors once per block (or per impulse build) so that the block
// cascade and the per-sample loops visit only the bands that act.
//
// A band acts when it is active and, while any band is soloed, soloed too.
// Pass 1 runs the "All", "Left" and "Right" bands on (first, second) =
// (left, right); pass 2 the "Mid" and "Side" bands on (mid, side). Each
// band object is run by one pass only, so the two passes share the banks.
//
// The chain runs as segments, each of one pass, in order: every pass-1
// band, then every pass-2 band.
class BandChain {
 public:
  // Fills both passes from the mirrors. followSolo false takes every
  // active band, as if none were soloed.
  void Select(const ParamMirrors& mirrors, bool followSolo = true);
  // Whether a band's first (object 0) or second (object 1) bank object
  // runs here in the pass it runs in before, behind the same filters of
  // its signal: it then hears here what it heard there (while the bands
  // before it keep their settings). A left/right object's signal goes
  // through the left/right bands before it that act on its channel; a
  // mid/side object's through every left/right band and the mid/side bands
  // before it on its channel. Left/right and mid/side bands do not commute,
  // so a band that moves between the passes, or joins or leaves, changes
  // what the objects after it hear.
  bool HearsAsIn(const BandChain& before, int band, int object) const;
  // Whether a band's object hears another band's filters before it: what
  // the other band gives passes through it.
  bool HearsBand(int band, int object, int other) const;

  bool HasPass2() const;
  bool IsEmpty() const { return mCount == 0; }
  // The pass (1 or 2) in which a band's first (object 0) or second
  // (object 1) bank object runs; 0 when it does not run.
  int PassOf(int band, int object) const;
  bool operator==(const BandChain& other) const;
  bool operator!=(const BandChain& other) const { return !(*this == other); }

  // Which bank objects a band entry runs: both, or only the first's or the
  // second's.
  enum EChannel { kBoth = 0, kFirstOnly = 1, kSecondOnly = 2 };
  struct Entry {
    int band;
    int channel;
  };
  struct Segment {
    int pass;
    int first;  // index of its first entry
    int count;
  };
  int SegmentCount() const { return mSegmentCount; }
  const Segment& GetSegment(int i) const { return mSegments[i]; }
  const Entry* SegmentEntries(int i) const { return mEntries + mSegments[i].first; }

  // Every entry in running order, across the segments.
  int EntryCount() const { return mCount; }
  const Entry& EntryAt(int i) const { return mEntries[i]; }
  // The first count entries in running order, each in the pass it has
  // here: what the bands after them hear is left out.
  BandChain Prefix(int count) const;

  // pass 1 or 2: its entries in running order (one segment a pass at most).
  int Count(int pass) const;
  const Entry* Entries(int pass) const;

  // One frame at a time: first runs the "first" bank's objects (left or
  // mid), second the "second" bank's (right or side). The plain form of what
  // BandCascade runs per block.
  void RunPass1(BandFilter* firstBank, BandFilter* secondBank, double& first, double& second) const {
    const Entry* entries = Entries(1);
    for (int i = 0; i < Count(1); ++i) {
      const Entry e = entries[i];
      if (e.channel != kSecondOnly) first = ProcessBandSample(firstBank[e.band], first);
      if (e.channel != kFirstOnly) second = ProcessBandSample(secondBank[e.band], second);
    }
  }
  void RunPass2(BandFilter* firstBank, BandFilter* secondBank, double& mid, double& side) const {
    const Entry* entries = Entries(2);
    for (int i = 0; i < Count(2); ++i) {
      const Entry e = entries[i];
      if (e.channel == kFirstOnly) {
        mid = ProcessBandSample(firstBank[e.band], mid);
      } else {
        side = ProcessBandSample(secondBank[e.band], side);
      }
    }
  }

 private:
  // Appends an entry of a pass, opening a segment when the pass changes.
  void Append(Entry entry, int pass);
  int PassOfEntry(int index) const;
  // The filters a band's object hears behind, as (band, channel) pairs in
  // running order (the channel only where it matters); their count, or -1
  // when the object does not run.
  int HeardBehind(int band, int object, Entry* filters) const;

  Entry mEntries[kNumBands] = {};
  int mCount = 0;
  Segment mSegments[kNumBands] = {};
  int mSegmentCount = 0;
};
