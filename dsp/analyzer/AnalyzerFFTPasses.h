// The complex passes of AnalyzerFFT, group by group, each butterfly with
// its factor handed to B::Butterfly(pa, pb, f): pa and pb the two points,
// f the factor's four doubles (wr, wr, -wi, wi). len: doubles of the
// half-length complex transform; w: the factors. No include guard:
// AnalyzerFFT.cpp includes this once for the plain butterfly and once
// inside the SSE2 region, each in its own namespace.

template <class B>
void Passes(double* data, int len, const double* w) {
  for (int half = 2; half < len; half <<= 1) {
    const int g = half << 1;
    for (int a0 = 0; a0 < len; a0 += g) {
      const double* f = w;
      for (int m = 0; m < half; m += 2, f += 4) {
        double* pa = data + a0 + m;
        B::Butterfly(pa, pa + half, f);
      }
    }
    w += 2 * half;
  }
}
