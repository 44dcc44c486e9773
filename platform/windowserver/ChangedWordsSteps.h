// The changed-word store's vector steps, written once over a word lane type
// (simd/WordLanes.h). No include guard: ChangedWords.cpp includes this once
// inside each instruction set's region, in that set's namespace.

// From word i on, a register of words a step; answers where it stopped.
template <class L>
int StoreChangedWordSteps(const uint8_t* in, uint8_t* out, int i, int n, uint32_t keep, int* first, int* last) {
  const typename L::Reg mask = L::Set1(keep);
  for (; i + L::kLanes <= n; i += L::kLanes) {
    const size_t at = static_cast<size_t>(i) * 4;
    const typename L::Reg p = L::And(L::Load(in + at), mask);
    if (L::AllEqual(p, L::Load(out + at))) continue;
    L::Store(out + at, p);
    if (*first > i) *first = i;
    *last = i + L::kLanes - 1;
  }
  return i;
}
