/*
 * Checks how BandChain turns mirrored band settings into a pass number per band for each of two
 * bank objects, and that solo changes the selection only when Select follows it.
 */
#include "plugin/engine/BandChain.h"

#include <gtest/gtest.h>

#include "plugin/engine/BandTypes.h"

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
  // Band 6 was never made active, so it gets pass 0.
  EXPECT_EQ(chain.PassOf(6, 0), 0);
}

TEST(BandChain, SoloDecidesOnlyWhenFollowed) {
  ParamMirrors m;
  m.bandActive[1] = m.bandActive[2] = 1;
  m.bandSolo[2] = 1;
  BandChain soloed, all;
  soloed.Select(m);
  // Given false, Select ignores solo, so band 1 keeps its pass beside the soloed band 2.
  all.Select(m, false);
  EXPECT_EQ(soloed.PassOf(1, 0), 0);
  EXPECT_EQ(soloed.PassOf(2, 0), 1);
  EXPECT_EQ(all.PassOf(1, 0), 1);
  EXPECT_NE(soloed, all);
  m.bandSolo[2] = 0;
  soloed.Select(m);
  // With no band soloed, following solo changes nothing, so the two chains compare equal.
  EXPECT_EQ(soloed, all);
  EXPECT_FALSE(all.IsEmpty());
  EXPECT_TRUE(BandChain().IsEmpty());
}

}  // namespace
