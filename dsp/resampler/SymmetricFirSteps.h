// The symmetric filter's vector steps, written once over a lane type
// (simd/DoubleLanes.h). No include guard: SymmetricFir.cpp includes this
// once inside each instruction set's region, in that set's namespace, so
// each width's instantiation is compiled for its own set.

// f(integral_constant<int, r>) for r = 0 .. R - 1, unrolled whatever the
// optimiser decides, so the sums stay in registers.
template <int R, class F, int... K>
inline void ForEachRegister(F&& f, std::integer_sequence<int, K...>) {
  (f(std::integral_constant<int, K>{}), ...);
}
template <int R, class F>
inline void ForEachRegister(F&& f) {
  ForEachRegister<R>(f, std::make_integer_sequence<int, R>{});
}

// Outputs from i on, R registers of V a step while a whole step fits (R
// sums in flight hide the additions' latency); each output's products summed
// in the plain loop's order. Returns the first output not done.
template <class V, int R>
inline int32_t SymmetricFirSteps(const double* s, const double* taps, int32_t length, double* out, int32_t count,
                                 bool accumulate, int32_t i) {
  constexpr int kStep = R * V::kLanes;
  const int32_t half = length / 2;
  for (; i + kStep <= count; i += kStep) {
    typename V::Reg acc[R];
    ForEachRegister<R>([&](auto r) { acc[r] = V::Zero(); });
    for (int32_t j = 0; j < half; ++j) {
      const typename V::Reg t = V::Set1(taps[j]);
      const double* p = s + i - j;
      const double* q = s + i - length + 1 + j;
      ForEachRegister<R>([&](auto r) {
        const int at = r * V::kLanes;
        acc[r] = V::Add(acc[r], V::Mul(t, V::Add(V::Load(p + at), V::Load(q + at))));
      });
    }
    if (length & 1) {
      const typename V::Reg t = V::Set1(taps[half]);
      const double* m = s + i - half;
      ForEachRegister<R>([&](auto r) { acc[r] = V::Add(acc[r], V::Mul(t, V::Load(m + r * V::kLanes))); });
    }
    if (accumulate) {
      ForEachRegister<R>([&](auto r) { acc[r] = V::Add(V::Load(out + i + r * V::kLanes), acc[r]); });
    }
    ForEachRegister<R>([&](auto r) { V::Store(out + i + r * V::kLanes, acc[r]); });
  }
  return i;
}
