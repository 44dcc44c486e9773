#pragma once

#include <cstdint>
#include <vector>

// The meter's own input delay for one channel: up to one second.
struct MeterDelayRing {
  std::vector<double> delayRing;
  int32_t capacity = 0;
  int32_t length = 0;  // 0: no delay
  int32_t index = 0;
  // Pushes still to come whose slots were not written since Init: they
  // read as the zeros a fresh ring holds.
  int32_t silent = 0;

  // A ring of `capacitySamples` that starts from silence; the delay is
  // clamped to 0..capacity. The same capacity again allocates and clears
  // nothing (a meter set up anew at the same rate).
  void Init(int32_t capacitySamples, int32_t delaySamples);

  double Push(double x) {
    if (length == 0) return x;
    double out = 0.0;
    if (silent > 0) {
      --silent;
    } else {
      out = delayRing[index];
    }
    delayRing[index] = x;
    if (++index >= length) index = 0;
    return out;
  }
};
