/*
 * Builds the biquad stages from a pole/zero layout into storage the caller owns, then scales stage
 * 0 so the magnitude at the layout's normalisation point is its gain. The response is the product
 * of every stage's numerator over the product of every denominator, which setLayout also uses to
 * find that gain.
 */
#include "dsp/filters/Cascade.h"

#include <algorithm>
#include <cmath>

namespace Dsp {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

void Cascade::setStageStorage(int maxStageCount, BiquadStage* stageArray) {
  // A null array gives a capacity of 0, so setLayout and copyFrom then build no stage.
  maxStages = stageArray ? std::max(maxStageCount, 0) : 0;
  stages = stageArray;
  numStages = 0;
}

void Cascade::setLayout(const PoleZeroLayout& layout) {
  numStages = std::min(layout.getNumEntries(), maxStages);
  for (int i = 0; i < numStages; ++i) {
    const PoleZeroEntry& entry = layout[i];
    if (entry.isFirstOrder()) {
      stages[i].setFirstOrder(entry.pole1, entry.zero1);
    } else {
      stages[i].setSecondOrder(entry.pole1, entry.zero1, entry.pole2, entry.zero2);
    }
  }
  if (numStages < 1) return;
  // The normalisation frequency is in radians per sample and response takes cycles per sample: W =
  // pi gives 0.5.
  const double magnitude = std::abs(response(layout.getNormalW() / kTwoPi));
  // A response of 0 or infinity at the normalisation point cannot be
  // normalised; scaling by inf or NaN would only poison the numerator.
  if (magnitude > 0.0 && std::isfinite(magnitude)) {
    // The stages multiply, so scaling the first numerator scales the whole response.
    stages[0].scaleNumerator(layout.getNormalGain() / magnitude);
  }
}

void Cascade::copyFrom(const Cascade& other) {
  numStages = std::min(other.numStages, maxStages);
  std::copy(other.stages, other.stages + numStages, stages);
}

Complex Cascade::response(double normalizedFrequency) const {
  const double w = kTwoPi * normalizedFrequency;
  const Complex z1(std::cos(w), std::sin(-w));
  const Complex z2(std::cos(-2.0 * w), std::sin(-2.0 * w));
  Complex numerator(1.0, 0.0);
  Complex denominator(1.0, 0.0);
  for (int i = 0; i < numStages; ++i) {
    const BiquadStage& s = stages[i];
    numerator *= s.b0 + s.b1 * z1 + s.b2 * z2;
    // Each denominator's leading coefficient is taken as 1.
    denominator *= 1.0 + s.a1 * z1 + s.a2 * z2;
  }
  return numerator / denominator;
}

}  // namespace Dsp
