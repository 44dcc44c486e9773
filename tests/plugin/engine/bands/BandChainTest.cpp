#include "plugin/engine/bands/BandChain.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "plugin/engine/bands/BandTypes.h"

namespace {

TEST(BandChain, PassOfNamesWhereEachBankObjectRuns) {
  ParamMirrors m;
  const int modes[] = {kChannelAll, kChannelLeft, kChannelRight, kChannelMid, kChannelSide};
  for (int b = 0; b < 5; ++b) {
    m.bandActive[b] = 1;
    m.bandChMode[b] = modes[b];
  }
  BandChain chain;
  chain.Select(m);
  // band: first object's pass, second object's pass.
  const int expected[5][2] = {{1, 1}, {1, 0}, {0, 1}, {2, 0}, {0, 2}};
  for (int b = 0; b < 5; ++b) {
    EXPECT_EQ(chain.PassOf(b, 0), expected[b][0]) << b;
    EXPECT_EQ(chain.PassOf(b, 1), expected[b][1]) << b;
  }
  EXPECT_EQ(chain.PassOf(6, 0), 0);
}

TEST(BandChain, SoloDecidesOnlyWhenFollowed) {
  ParamMirrors m;
  m.bandActive[1] = m.bandActive[2] = 1;
  m.bandSolo[2] = 1;
  BandChain soloed, all;
  soloed.Select(m);
  all.Select(m, false);
  EXPECT_EQ(soloed.PassOf(1, 0), 0);
  EXPECT_EQ(soloed.PassOf(2, 0), 1);
  EXPECT_EQ(all.PassOf(1, 0), 1);
  EXPECT_NE(soloed, all);
  m.bandSolo[2] = 0;
  soloed.Select(m);
  EXPECT_EQ(soloed, all);
  EXPECT_FALSE(all.IsEmpty());
  EXPECT_TRUE(BandChain().IsEmpty());
}

// The chain's bands in running order, each with its pass.
std::vector<std::pair<int, int>> Order(const BandChain& chain) {
  std::vector<std::pair<int, int>> order;
  for (int s = 0; s < chain.SegmentCount(); ++s) {
    for (int i = 0; i < chain.GetSegment(s).count; ++i) {
      order.emplace_back(chain.SegmentEntries(s)[i].band, chain.GetSegment(s).pass);
    }
  }
  return order;
}

TEST(BandChain, SelectRunsEveryLeftRightBandBeforeEveryMidSideBand) {
  ParamMirrors m;
  const int modes[] = {kChannelMid, kChannelAll, kChannelSide, kChannelLeft};
  for (int b = 0; b < 4; ++b) {
    m.bandActive[b] = 1;
    m.bandChMode[b] = modes[b];
  }
  BandChain chain;
  chain.Select(m);
  EXPECT_EQ(Order(chain), (std::vector<std::pair<int, int>>{{1, 1}, {3, 1}, {0, 2}, {2, 2}}));
  EXPECT_EQ(chain.SegmentCount(), 2);
  EXPECT_EQ(chain.Count(1), 2);
  EXPECT_EQ(chain.Entries(2)[1].band, 2);
}

// Bands 0 to 3 "All", band 4 "Mid" before each change: the chain is
// Select's, every left/right band before every mid/side one, and the bank
// objects that hear what they heard are those whose signal goes through
// the same filters before them (b * 2 + object).
TEST(BandChain, ABandHearsAsBeforeOnlyBehindTheSameEntries) {
  const struct {
    const char* name;
    void (*change)(ParamMirrors&);
    std::vector<std::pair<int, int>> order;  // (band, pass) in running order
    std::vector<int> hearAsBefore;
  } cases[] = {
      {"nothing", [](ParamMirrors&) {}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      // Band 1's objects leave pass 1: bands 2 and 3 hear it no more, the
      // mid band hears it after them.
      {"to Mid mid-chain", [](ParamMirrors& m) { m.bandChMode[1] = kChannelMid; },
       {{0, 1}, {2, 1}, {3, 1}, {1, 2}, {4, 2}}, {0, 1}},
      // The left channel goes on through band 2; the right one no more.
      {"to Left", [](ParamMirrors& m) { m.bandChMode[2] = kChannelLeft; },
       {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}}, {0, 1, 2, 3, 4, 6}},
      {"Mid to All", [](ParamMirrors& m) { m.bandChMode[4] = kChannelAll; },
       {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"off", [](ParamMirrors& m) { m.bandActive[2] = 0; }, {{0, 1}, {1, 1}, {3, 1}, {4, 2}}, {0, 1, 2, 3}},
      {"a new band", [](ParamMirrors& m) { m.bandActive[7] = 1; },
       {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {7, 1}, {4, 2}}, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  ParamMirrors m;
  for (int b = 0; b < 5; ++b) m.bandActive[b] = 1;
  m.bandChMode[4] = kChannelMid;
  BandChain before;
  before.Select(m);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ParamMirrors after = m;
    c.change(after);
    BandChain chain;
    chain.Select(after);
    EXPECT_EQ(Order(chain), c.order);
    std::vector<int> hear;
    for (int b = 0; b < kNumBands; ++b) {
      for (int object : {0, 1}) {
        if (chain.PassOf(b, object) != 0 && chain.HearsAsIn(before, b, object)) hear.push_back(b * 2 + object);
      }
    }
    EXPECT_EQ(hear, c.hearAsBefore);
  }
}

// A prefix is the chain's first entries in running order, each in the pass
// it has there; bands after it run nowhere in it.
TEST(BandChain, APrefixIsTheFirstEntriesInTheirPasses) {
  ParamMirrors m;
  for (int b = 0; b < 5; ++b) m.bandActive[b] = 1;
  m.bandChMode[4] = kChannelMid;
  m.bandChMode[1] = kChannelSide;
  BandChain chain;
  chain.Select(m);
  ASSERT_EQ(Order(chain), (std::vector<std::pair<int, int>>{{0, 1}, {2, 1}, {3, 1}, {1, 2}, {4, 2}}));
  ASSERT_EQ(chain.EntryCount(), 5);
  for (int count = 0; count <= 5; ++count) {
    const BandChain prefix = chain.Prefix(count);
    const std::vector<std::pair<int, int>> all = Order(chain);
    const std::vector<std::pair<int, int>> first(all.begin(), all.begin() + count);
    EXPECT_EQ(Order(prefix), first) << count;
    for (int i = 0; i < 5; ++i) {
      const int b = chain.EntryAt(i).band;
      for (int object : {0, 1}) {
        EXPECT_EQ(prefix.PassOf(b, object), i < count ? chain.PassOf(b, object) : 0) << count << " " << b;
      }
    }
  }
  EXPECT_EQ(chain.Prefix(9), chain);
}

}  // namespace
