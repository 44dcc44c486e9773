#pragma once

// Left and right into mid and side in place, and back: the round trip of a
// mid/side band segment and of the mid/side FIR engine, the same wherever it
// is made.
inline void ToMidSide(double* left, double* right, int n) {
  for (int i = 0; i < n; ++i) {
    const double mid = (left[i] + right[i]) * 0.5, side = (left[i] - right[i]) * 0.5;
    left[i] = mid;
    right[i] = side;
  }
}

inline void FromMidSide(double* mid, double* side, int n) {
  for (int i = 0; i < n; ++i) {
    const double m = mid[i], s = side[i];
    mid[i] = m + s;
    side[i] = m - s;
  }
}
