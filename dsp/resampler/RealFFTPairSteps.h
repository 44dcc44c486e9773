// The two-channel transform's radix-4 groups, written once over a lane
// type L (simd/DoubleLanes.h plus kPoints, points (re A, re B, im A, im B)
// a register, and Times(x, wr, wi): x times the twiddle, the products
// formed first, then their difference or sum, as the scalar pass forms
// them). No include guard: RealFFTPairPassesAvx.cpp includes this once
// inside each instruction set's region, in that set's namespace.

// The radix-4 groups g0 .. g1 - 1 of the pass with partners s apart (s a
// multiple of kPoints).
template <class L>
__attribute__((always_inline)) inline void Radix4GroupSteps(double* z, int s, int g0, int g1, const double* w,
                                                            double sign) {
  for (int g = g0; g < g1; ++g) {
    const GroupTwiddleValues t(g, w, sign);
    const typename L::Reg v1r = L::Set1(t.w1r), v1i = L::Set1(t.w1i);
    const typename L::Reg v2r = L::Set1(t.w2r), v2i = L::Set1(t.w2i);
    const typename L::Reg v3r = L::Set1(t.w3r), v3i = L::Set1(t.w3i);
    // Four doubles a point.
    double* pa = z + 4 * (g * 4 * s);
    double* pb = pa + 4 * s;
    double* pc = pb + 4 * s;
    double* pd = pc + 4 * s;
    for (int c = 0; c < 4 * s; c += L::kLanes) {
      const typename L::Reg a0 = L::Load(pa + c), b0 = L::Load(pb + c);
      const typename L::Reg c0 = L::Load(pc + c), d0 = L::Load(pd + c);
      const typename L::Reg a = L::Add(a0, b0);
      const typename L::Reg b = L::Times(L::Sub(a0, b0), v1r, v1i);
      const typename L::Reg cc = L::Add(c0, d0);
      const typename L::Reg d = L::Times(L::Sub(c0, d0), v3r, v3i);
      L::Store(pa + c, L::Add(a, cc));
      L::Store(pb + c, L::Add(b, d));
      L::Store(pc + c, L::Times(L::Sub(a, cc), v2r, v2i));
      L::Store(pd + c, L::Times(L::Sub(b, d), v2r, v2i));
    }
  }
}
