// The block fill's vector steps, written once over a lane type L
// (simd/DoubleLanes.h plus Stuffed(x): the register of filter samples
// 2 x[0], 0, 2 x[1], 0, ..., zeros blended in, not products by zero). No
// include guard: ChunkMoves.cpp includes this once inside each instruction
// set's region, in that set's namespace. Each answers how many samples it
// did; the plain loops finish.

template <class L>
int32_t MoveSteps(const Buffers& c, const double* x, double* out, int32_t take) {
  int32_t i = 0;
  for (; i + L::kLanes <= take; i += L::kLanes) {
    // Each step reads its input before it writes the output there.
    const typename L::Reg v = L::Load(x + i);
    const typename L::Reg y = L::Load(c.last + i);
    L::Store(c.previous + i, L::Load(c.history + i));
    L::Store(c.current + i, v);
    L::Store(c.history + i, v);
    L::Store(out + i, y);
  }
  return i;
}

// From an even filter sample on.
template <class L>
int32_t StuffSteps(const Buffers& c, const double* x, double* out, int32_t take) {
  int32_t i = 0;
  for (; i + L::kLanes <= take; i += L::kLanes) {
    const typename L::Reg v = L::Stuffed(x + i / 2);
    L::Store(c.previous + i, L::Load(c.history + i));
    L::Store(c.current + i, v);
    L::Store(c.history + i, v);
    L::Store(out + i, L::Load(c.last + i));
  }
  return i;
}
