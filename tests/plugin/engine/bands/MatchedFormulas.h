/*
 * Reference values for the matched sections in the tests: Direct returns one section's six
 * coefficients together with a flag for whether every intermediate was finite. The poles come
 * first, then the squared-sine weights, then the numerator for the requested kind.
 */
#pragma once

#include <algorithm>
#include <cmath>

// The matched second-order sections (kinds 17 to 20) written out from their
// formulas, term by term in the order the engine has always evaluated them,
// and whether every term came out finite. Where they all do, the engine
// must still give exactly these coefficients; where one does not (cosh
// overflowing, e^-x underflowing under it), the engine takes its fallback.
namespace MatchedFormulas {

// a0 is set to 1 by Direct. The flag starts true and can only be cleared.
struct Design {
  double a0 = 0.0, a1 = 0.0, a2 = 0.0, b0 = 0.0, b1 = 0.0, b2 = 0.0;
  bool allTermsFinite = true;
};

inline Design Direct(int kind, double frequency, double gain, double q, double sampleRate) {
  constexpr double kPi = 3.141592653589793;
  Design d;
  // Every intermediate passes through term, so a single inf or NaN anywhere clears allTermsFinite
  // for good. The value itself is returned unchanged.
  const auto term = [&d](double v) {
    d.allTermsFinite = d.allTermsFinite && std::isfinite(v);
    return v;
  };
  const double w = term(frequency / (0.5 * sampleRate));
  const double g = term(std::pow(10.0, gain / 20.0));
  // For kind 17 the Q is scaled by the square root of the linear gain: +6 dB gives g ≈ 1.995 and
  // qp ≈ 1.41 q.
  const double qp = term(kind == 17 ? std::sqrt(std::max(0.0, g)) * q : q);
  const double e = term(std::exp(-(kPi / 2.0) * w / qp));
  const double t = term(1.0 / (4.0 * qp * qp));
  // Chooses between cos and cosh for the pole term. With cosh, a large theta can overflow, which
  // is one way the flag gets cleared.
  const bool underdamped = kind == 17 ? 4.0 * qp * qp > 1.0 : 2.0 * q > 1.0;
  const double theta = term(std::sqrt(std::max(0.0, underdamped ? 1.0 - t : t - 1.0)) * kPi * w);
  const double c = term(underdamped ? std::cos(theta) : std::cosh(theta));
  d.a0 = 1.0;
  d.a1 = term(-2.0 * e * c);
  d.a2 = term(e * e);

  // phi1 = sin²(πw/2) and phi0 = 1 − phi1. At a quarter of the rate w = 0.5, so both are 0.5.
  const double sn = term(std::sin(w * kPi / 2.0));
  const double phi1 = term(sn * sn);
  const double phi0 = term(1.0 - phi1);
  const double sumA = term(1.0 + d.a1 + d.a2);
  const double a0 = term(sumA * sumA);
  const double a1 = term((1.0 - d.a1 + d.a2) * (1.0 - d.a1 + d.a2));
  const double a2 = term(-4.0 * d.a2);
  const double s = term(a0 * phi0 + a1 * phi1 + a2 * 4.0 * phi0 * phi1);

  // Kinds 17, 18 and 19 have their own numerators. Any other kind takes the last branch.
  if (kind == 17) {
    const double r1 = term(s * g * g);
    const double r2 = term((-a0 + a1 + 4.0 * (phi0 - phi1) * a2) * g * g);
    const double bb2 = term((r1 - r2 * phi1 - a0) / (4.0 * phi1 * phi1));
    const double bb1 = term(r2 + a0 + 4.0 * (phi1 - phi0) * bb2);
    d.b1 = term((sumA - std::sqrt(std::max(0.0, bb1))) / 2.0);
    const double ww = term(sumA - d.b1);
    d.b0 = term((std::sqrt(std::max(0.0, ww * ww + bb2)) + ww) / 2.0);
    d.b2 = term(-bb2 / (4.0 * d.b0));
  } else if (kind == 18) {
    // b0, −2 b0, b0 sums to zero, a double zero at DC.
    d.b0 = term(std::sqrt(std::max(0.0, s)) * q / (4.0 * phi1));
    d.b1 = term(-2.0 * d.b0);
    d.b2 = term(d.b0);
  } else if (kind == 19) {
    const double bb1 = term((q * q * s - a0 * phi0) / phi1);
    d.b0 = term((std::sqrt(std::max(0.0, bb1)) + sumA) / 2.0);
    d.b1 = term(sumA - d.b0);
    d.b2 = 0.0;
  } else {
    double bb2, bb1;
    // w is frequency over half the rate, so this branch covers frequencies below 0.001 of the
    // rate: for example 40 Hz at 48000 gives w ≈ 0.00167.
    if (w < 2e-3) {
      // Far below the rate: from the poles' exact description.
      const double oneMinusE = term(-std::expm1(-(kPi / 2.0) * w / qp));
      const double halfSine = term(underdamped ? std::sin(0.5 * theta) : std::sinh(0.5 * theta));
      const double oneMinusC = term((underdamped ? 2.0 : -2.0) * halfSine * halfSine);
      const double exactSum = term(oneMinusE * oneMinusE + 2.0 * e * oneMinusC);
      const double exactA0 = term(exactSum * exactSum);
      const double a1Less16a2 =
          term((oneMinusE * oneMinusE - 2.0 * e * oneMinusC) * ((1.0 + e) * (1.0 + e) + 2.0 * e * (1.0 + c)));
      bb2 = term(exactA0 / (4.0 * phi1 * phi1) - 4.0 * e * e);
      bb1 = term(a1Less16a2 - exactA0 + 2.0 * exactA0 / phi1 - 4.0 * bb2);
    } else {
      const double r2 = term(-a0 + a1 + 4.0 * (phi0 - phi1) * a2);
      bb2 = term((s - r2 * phi1) / (4.0 * phi1 * phi1));
      bb1 = term(r2 + 4.0 * (phi1 - phi0) * bb2);
    }
    // The max(0, …) keeps a slightly negative value from giving a NaN square root. b2 = −b0 − b1
    // then places a zero at DC.
    d.b1 = term(-std::sqrt(std::max(0.0, bb1)) / 2.0);
    d.b0 = term((std::sqrt(std::max(0.0, d.b1 * d.b1 + bb2)) - d.b1) / 2.0);
    d.b2 = term(-d.b0 - d.b1);
  }
  return d;
}

}  // namespace MatchedFormulas
