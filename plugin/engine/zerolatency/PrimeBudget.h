#pragma once

#include <cstdint>

// What bringing filters up to the present (a band moved far, a band listen
// switched on) may spend in one block, beside the block's own work: a share
// of the block's own period, so that no block grows by more than that
// share, and a block of any length reaches as far back in the same time.
// The work is costed in nanoseconds of the reference machine, by the kind
// of stage (BandCascade::FrameCostNs), so a run gives the same bytes
// whatever the machine's speed at the moment.
namespace PrimeBudget {

constexpr double kShareOfBlock = 0.2;

// Nanoseconds a block of `frames` at `rate` may spend.
inline double BlockNs(int64_t frames, double rate) {
  return rate > 0.0 && frames > 0 ? kShareOfBlock * 1e9 * static_cast<double>(frames) / rate : 0.0;
}

}  // namespace PrimeBudget
