// The sliced transform's butterfly runs, written once over a complex lane
// type C (simd/DoubleLanes.h plus kPoints, complex values a register, and
// Times(d, w) = d w, TimesConjugate(b, w) = b conj(w), each part formed as
// the plain loops form it). No include guard: SlicedFFT.cpp includes this
// once inside each instruction set's region, in that set's namespace.

template <class C>
void ForwardSteps(double* lo, double* hi, const double* w, int n, bool hiZero) {
  int j = 0;
  if (hiZero) {
    for (; j + C::kPoints <= n; j += C::kPoints) {
      C::Store(hi + 2 * j, C::Times(C::Load(lo + 2 * j), C::Load(w + 2 * j)));
    }
  } else {
    for (; j + C::kPoints <= n; j += C::kPoints) {
      const typename C::Reg u = C::Load(lo + 2 * j), v = C::Load(hi + 2 * j);
      C::Store(lo + 2 * j, C::Add(u, v));
      C::Store(hi + 2 * j, C::Times(C::Sub(u, v), C::Load(w + 2 * j)));
    }
  }
  ForwardPlain(lo + 2 * j, hi + 2 * j, w + 2 * j, n - j, hiZero);
}

template <class C>
void InverseSteps(double* lo, double* hi, const double* w, int n) {
  int j = 0;
  for (; j + C::kPoints <= n; j += C::kPoints) {
    const typename C::Reg a = C::Load(lo + 2 * j);
    const typename C::Reg c = C::TimesConjugate(C::Load(hi + 2 * j), C::Load(w + 2 * j));
    C::Store(lo + 2 * j, C::Add(a, c));
    C::Store(hi + 2 * j, C::Sub(a, c));
  }
  InversePlain(lo + 2 * j, hi + 2 * j, w + 2 * j, n - j);
}
