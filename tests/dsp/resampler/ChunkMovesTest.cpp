/*
 * Checks each SIMD variant's ChunkMoves kernels, bit for bit, against the buffer contents their
 * moves imply. A Chunk holds four guarded noise buffers whose pointers go to the kernels as
 * ChunkMoves::Buffers. After move or stuff, previous must hold the old history, current and
 * history the new input (plain, or zero-stuffed and doubled), and the output the old last block.
 * Guard checks on every buffer catch writes beyond n samples, and variants the processor lacks are
 * skipped.
 */
#include "dsp/resampler/ChunkMoves.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/dsp/RandomSignal.h"
#include "tests/simd/GuardedBuffer.h"
#include "tests/simd/VariantTestSupport.h"

namespace {

using simd_test::BitsOf;
using simd_test::GuardedBuffer;

// The four buffers of a chunk, guarded, filled with noise.
struct Chunk {
  explicit Chunk(int n, unsigned seed)
      : current(RandomSignal(n, seed), 1), previous(RandomSignal(n, seed + 1), 2),
        history(RandomSignal(n, seed + 2), 3), last(RandomSignal(n, seed + 3)) {}
  // The aggregate order must follow ChunkMoves::Buffers: current, previous, history, last.
  ChunkMoves::Buffers Buffers() { return {current.data(), previous.data(), history.data(), last.data()}; }
  bool GuardsIntact() const {
    return current.GuardsIntact() && previous.GuardsIntact() && history.GuardsIntact() && last.GuardsIntact();
  }
  GuardedBuffer<double> current, previous, history, last;
};

// Comparing bit patterns makes signed zeros and any rounding difference count.
void ExpectSame(const GuardedBuffer<double>& got, const std::vector<double>& want, const char* what, int n) {
  EXPECT_EQ(BitsOf(got.data(), got.size()), BitsOf(want.data(), want.size())) << what << ", " << n << " samples";
}

class ChunkMovesVariants : public ::testing::TestWithParam<simd::Variant> {};

// Zero, small odd counts and numbers either side of 4, 8, 16 and 32, so both short and leftover
// lengths are covered.
const int kTakes[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 256};

// Each buffer ends as the moves define it: the previous block takes the old
// history, the current block and the history the input, out the last
// block's output; in place (out is the input) too.
TEST_P(ChunkMovesVariants, MovesGiveEveryBufferItsSamples) {
  SIMD_SKIP_UNLESS_AVAILABLE(ChunkMoves::Variants(), GetParam());
  const ChunkMoves::Kernels k = ChunkMoves::Variants().Get(GetParam());
  for (int n : kTakes) {
    for (bool inPlace : {false, true}) {
      Chunk c(n, 10u + static_cast<unsigned>(n));
      const std::vector<double> x = RandomSignal(n, 99u + static_cast<unsigned>(n));
      const std::vector<double> oldHistory = c.history.Values(), last = c.last.Values();
      GuardedBuffer<double> io(x, 1);
      GuardedBuffer<double> out(static_cast<size_t>(n), 2);
      // In place, the kernel reads io as input and then writes last's samples over it, so current
      // and history must still end up holding x.
      k.move(c.Buffers(), io.data(), inPlace ? io.data() : out.data(), n);
      ExpectSame(c.previous, oldHistory, "previous", n);
      ExpectSame(c.current, x, "current", n);
      ExpectSame(c.history, x, "history", n);
      ExpectSame(inPlace ? io : out, last, "out", n);
      EXPECT_TRUE(c.GuardsIntact() && io.GuardsIntact() && out.GuardsIntact()) << n << " samples";
    }
  }
}

// Zero-stuffing: even samples 2x, odd ones 0.
TEST_P(ChunkMovesVariants, StuffingDoublesEveryInputAndZeroesBetween) {
  SIMD_SKIP_UNLESS_AVAILABLE(ChunkMoves::Variants(), GetParam());
  const ChunkMoves::Kernels k = ChunkMoves::Variants().Get(GetParam());
  for (int n : kTakes) {
    Chunk c(n, 20u + static_cast<unsigned>(n));
    // n outputs need (n + 1) / 2 inputs: n = 5 turns a, b, c into 2a, 0, 2b, 0, 2c.
    const std::vector<double> x = RandomSignal((n + 1) / 2, 7u + static_cast<unsigned>(n));
    std::vector<double> stuffed(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) stuffed[static_cast<size_t>(i)] = (i & 1) ? 0.0 : 2.0 * x[static_cast<size_t>(i / 2)];
    const std::vector<double> oldHistory = c.history.Values(), last = c.last.Values();
    GuardedBuffer<double> out(static_cast<size_t>(n), 3);
    k.stuff(c.Buffers(), x.data(), out.data(), n);
    ExpectSame(c.previous, oldHistory, "previous", n);
    ExpectSame(c.current, stuffed, "current", n);
    ExpectSame(c.history, stuffed, "history", n);
    ExpectSame(out, last, "out", n);
    EXPECT_TRUE(c.GuardsIntact() && out.GuardsIntact()) << n << " samples";
  }
}

// One run per variant in simd::kAllVariants.
INSTANTIATE_TEST_SUITE_P(Variants, ChunkMovesVariants, ::testing::ValuesIn(simd::kAllVariants),
                         simd_test::VariantName);

}  // namespace
