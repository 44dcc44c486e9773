// The wide section runners' steady passes, written once over a lane type L
// (simd/DoubleLanes.h and the pair moves below). No include guard:
// SectionRunnerAvx.cpp includes this once inside each instruction set's
// region, in that set's namespace, so each width is compiled for its own
// set. L adds to the lane operations:
//   kPairs: (first, second) pairs a register, one section each;
//   ShiftIn(in, r): the frame in pair 0, then pairs 0 .. kPairs - 2 of r;
//   ShiftUp(below, r): the last pair of below, then pairs 0 .. kPairs - 2
//     of r: each section takes the output its predecessor left;
//   Pair<p>(r): pair p of r.

// The two latest inputs and outputs of each register, in a pair of slots
// that take turns: a step overwrites the older slot, so that two steps in a
// row need no register moves at all. Phase p means slot p holds the latest.
template <class L, int Registers>
struct State {
  typename L::Reg x[2][Registers], y[2][Registers];
};

// Register R, then the ones below it; Latest is the slot of x1 and y1.
template <class L, int R, int Registers, int Latest>
__attribute__((always_inline)) inline void Step(State<L, Registers>& st, const PassLanes<L::kLanes * Registers>& c,
                                                __m128d in, typename L::Reg offset) {
  constexpr int kOlder = 1 - Latest;
  constexpr int at = L::kLanes * R;
  typename L::Reg u;
  if constexpr (R == 0) {
    u = L::ShiftIn(in, st.y[Latest][0]);
  } else {
    u = L::ShiftUp(st.y[Latest][R - 1], st.y[Latest][R]);
  }
  const typename L::Reg x = L::Add(u, offset);
  typename L::Reg y = L::Add(L::Mul(L::LoadAligned(c.b1 + at), st.x[Latest][R]), L::Mul(L::LoadAligned(c.b0 + at), x));
  y = L::Add(y, L::Mul(L::LoadAligned(c.b2 + at), st.x[kOlder][R]));
  y = L::Sub(y, L::Mul(L::LoadAligned(c.a1 + at), st.y[Latest][R]));
  y = L::Sub(y, L::Mul(L::LoadAligned(c.a2 + at), st.y[kOlder][R]));
  y = L::Add(y, offset);
  st.x[kOlder][R] = x;
  st.y[kOlder][R] = y;
  if constexpr (R > 0) Step<L, R - 1, Registers, Latest>(st, c, in, offset);
}

// The last section's output, for frame t - (Count - 1).
template <class L, int Registers, int Count, int Latest>
__attribute__((always_inline)) inline void Output(const State<L, Registers>& st, double* first, double* second,
                                                  int t) {
  constexpr int kLastPair = (Count - 1) % L::kPairs;
  StoreFrame(first, second, t - (Count - 1), L::template Pair<kLastPair>(st.y[Latest][Registers - 1]));
}

template <class L, int Registers, int Count>
void Steady(SectionPair* s, double* first, double* second, int from, int to) {
  static_assert(Count > L::kPairs * (Registers - 1) && Count <= L::kPairs * Registers,
                "Count fills the last register");
  PassLanes<L::kLanes * Registers> lanes;
  lanes.Gather(s, Count);
  State<L, Registers> st;
#pragma GCC unroll 8
  for (int r = 0; r < Registers; ++r) {
    st.x[0][r] = L::LoadAligned(lanes.x1 + L::kLanes * r);
    st.x[1][r] = L::LoadAligned(lanes.x2 + L::kLanes * r);
    st.y[0][r] = L::LoadAligned(lanes.y1 + L::kLanes * r);
    st.y[1][r] = L::LoadAligned(lanes.y2 + L::kLanes * r);
  }
  const typename L::Reg offset = L::Set1(kDenormalOffset);
  int t = from;
  for (; t + 1 < to; t += 2) {
    Step<L, Registers - 1, Registers, 0>(st, lanes, LoadFrame(first, second, t), offset);
    Output<L, Registers, Count, 1>(st, first, second, t);
    Step<L, Registers - 1, Registers, 1>(st, lanes, LoadFrame(first, second, t + 1), offset);
    Output<L, Registers, Count, 0>(st, first, second, t + 1);
  }
  // An odd count leaves the latest values in slot 1.
  const bool odd = t < to;
  if (odd) {
    Step<L, Registers - 1, Registers, 0>(st, lanes, LoadFrame(first, second, t), offset);
    Output<L, Registers, Count, 1>(st, first, second, t);
  }
#pragma GCC unroll 8
  for (int r = 0; r < Registers; ++r) {
    L::StoreAligned(lanes.x1 + L::kLanes * r, odd ? st.x[1][r] : st.x[0][r]);
    L::StoreAligned(lanes.x2 + L::kLanes * r, odd ? st.x[0][r] : st.x[1][r]);
    L::StoreAligned(lanes.y1 + L::kLanes * r, odd ? st.y[1][r] : st.y[0][r]);
    L::StoreAligned(lanes.y2 + L::kLanes * r, odd ? st.y[0][r] : st.y[1][r]);
  }
  lanes.Scatter(s, Count);
}

// A pass of Count sections in as few registers as hold them.
template <class L, int Count>
struct SteadyPass {
  static void Run(SectionPair* s, double* first, double* second, int from, int to) {
    Steady<L, (Count + L::kPairs - 1) / L::kPairs, Count>(s, first, second, from, to);
  }
};
