// One band run on several banks in step (BandsInStep): each bank's output
// and state are those of the band run alone a sample at a time
// (ProcessBandSample), bit for bit, whichever sections the type runs, in
// every variant this build and processor run and in the one Run chooses.
#include "plugin/engine/zerolatency/BandsInStep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plugin/engine/bands/BandDesign.h"
#include "plugin/engine/bands/BandProcessing.h"
#include "plugin/engine/bands/BandTypes.h"
#include "tests/plugin/engine/EngineTestSupport.h"
#include "tests/simd/VariantTestSupport.h"

namespace {

constexpr double kRate = 48000.0;

using EngineTestSupport::Bits;

// A variant's kernel, or Run itself.
using Runner = std::function<void(const BandChain::Entry&, BandFilter* const[][2], double* const[][2], int,
                                  const double*, const double*, int)>;

struct Kind {
  const char* name;
  int type, slope;
  double q;
  bool noCorrection;
};

// Two objects (first, second) of one band; a bank of the entry.
struct Bank {
  BandFilter objects[2];
};

// One section (peak without its correction, low shelf), two (peak with
// its correction, low cut slope 2), a first-order section stepped twice,
// alone (high cut slope 0) or before another (slope 2), three (high cut
// slope 4), "A - Flat Tilt" with its output factor, a steep cut: the
// band's sections, each bank's at another gain or frequency, each from a
// state of its own; on both channels, and on one only (the other passed).
void ExpectEachBankIsTheBandRunAlone(const Runner& run) {
  const Kind kinds[] = {{"peak", kTypeAPeak, 0, 1.0, false},
                        {"peak without correction", kTypeAPeak, 0, 1.0, true},
                        {"low shelf", kTypeALowShelf, 0, 0.7, false},
                        {"low cut slope 2", kTypeALowCut, 2, 0.7, false},
                        {"high cut slope 0", kTypeAHighCut, 0, 0.7, false},
                        {"high cut slope 2", kTypeAHighCut, 2, 0.7, false},
                        {"high cut slope 4", kTypeAHighCut, 4, 2.0, false},
                        {"flat tilt", kTypeAFlatTilt, 0, 1.0, false},
                        {"high cut slope 15 Q 4", kTypeAHighCut, 15, 4.0, false}};
  const int n = 300;
  const std::vector<double> x0 = EngineTestSupport::Noise(n, 51), x1 = EngineTestSupport::Noise(n, 52);
  for (const Kind& k : kinds) {
    for (int channel : {BandChain::kBoth, BandChain::kFirstOnly, BandChain::kSecondOnly}) {
      for (int count = 1; count <= BandsInStep::kMostBanks; ++count) {
        SCOPED_TRACE(std::string(k.name) + ", channel " + std::to_string(channel) + ", " + std::to_string(count) +
                     " banks");
        std::vector<Bank> banks(count), alone(count);
        for (int b = 0; b < count; ++b) {
          for (int o = 0; o < 2; ++o) {
            for (std::vector<Bank>* set : {&banks, &alone}) {
              DesignBand((*set)[b].objects[o], k.type, 500.0 * (1 + b), 3.0 + b, k.q, k.slope, kRate,
                         k.noCorrection);
            }
            // A state of its own, the same in both.
            for (int i = 0; i < 50; ++i) {
              const double v = x0[(i * 7 + b) % n];
              ProcessBandSample(banks[b].objects[o], v);
              ProcessBandSample(alone[b].objects[o], v);
            }
          }
        }
        std::vector<std::vector<double>> outs(count, std::vector<double>(2 * n));
        BandFilter* bankPointers[BandsInStep::kMostBanks][2];
        double* outPointers[BandsInStep::kMostBanks][2];
        for (int b = 0; b < count; ++b) {
          bankPointers[b][0] = &banks[b].objects[0];
          bankPointers[b][1] = &banks[b].objects[1];
          outPointers[b][0] = outs[b].data();
          outPointers[b][1] = outs[b].data() + n;
        }
        // The first bank in place, as a band's own objects run.
        std::vector<double> in0 = x0, in1 = x1;
        outPointers[0][0] = in0.data();
        outPointers[0][1] = in1.data();
        run(BandChain::Entry{0, channel}, bankPointers, outPointers, count, in0.data(), in1.data(), n);
        const bool runs[2] = {channel != BandChain::kSecondOnly, channel != BandChain::kFirstOnly};
        for (int b = 0; b < count; ++b) {
          for (int c = 0; c < 2; ++c) {
            const std::vector<double>& x = c == 0 ? x0 : x1;
            for (int i = 0; i < n; ++i) {
              const double want = runs[c] ? ProcessBandSample(alone[b].objects[c], x[i]) : x[i];
              ASSERT_EQ(Bits(outPointers[b][c][i]), Bits(want)) << "bank " << b << " channel " << c << " at " << i;
            }
          }
        }
        // The states go on alike.
        for (int b = 0; b < count; ++b) {
          for (int c = 0; c < 2; ++c) {
            if (!runs[c]) continue;
            EXPECT_EQ(Bits(ProcessBandSample(banks[b].objects[c], 0.25)),
                      Bits(ProcessBandSample(alone[b].objects[c], 0.25)));
          }
        }
      }
    }
  }
}

class BandsInStepVariants : public ::testing::TestWithParam<simd::Variant> {};

TEST_P(BandsInStepVariants, EachBankIsTheBandRunAlone) {
  SIMD_SKIP_UNLESS_AVAILABLE(BandsInStep::Variants(), GetParam());
  ExpectEachBankIsTheBandRunAlone(BandsInStep::Variants().Get(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(BandsInStep, BandsInStepVariants, ::testing::ValuesIn(simd::kAllVariants),
                         simd_test::VariantName);

// Run, through the variant it chose.
TEST(BandsInStep, RunIsTheBandRunAlone) {
  ExpectEachBankIsTheBandRunAlone([](const BandChain::Entry& entry, BandFilter* const banks[][2],
                                     double* const outs[][2], int count, const double* in0, const double* in1,
                                     int n) { ASSERT_TRUE(BandsInStep::Run(entry, banks, outs, count, in0, in1, n)); });
}

// A band of designs ("D - ") is left to the cascade.
TEST(BandsInStep, LeavesABandOfDesignsAlone) {
  BandFilter a, b;
  DesignBand(a, kTypeDHighCut, 1000.0, 0.0, 0.7, 7, kRate, false);
  DesignBand(b, kTypeDHighCut, 1000.0, 0.0, 0.7, 7, kRate, false);
  std::vector<double> x(16, 0.5), y = x;
  BandFilter* banks[1][2] = {{&a, &b}};
  double* outs[1][2] = {{x.data(), y.data()}};
  EXPECT_FALSE(BandsInStep::Run(BandChain::Entry{0, BandChain::kBoth}, banks, outs, 1, x.data(), y.data(), 16));
  EXPECT_EQ(x, std::vector<double>(16, 0.5));
}

}  // namespace
