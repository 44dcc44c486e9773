#pragma once

// The weights of a fade between two outputs of the filter bank that is
// heard under an output gain turning with it, from g0 to g1 over the same
// time and along the same raised cosine a (0 to 1).
//
// The gain is linear in a, g = (1 - a) g0 + a g1, so a fade that gave the
// new output the plain weight a would be heard as
//   g ((1 - a) x0 + a x1),
// a product of two turns: where the bank's change and the gain's undo each
// other (a bell raised 12 dB, the output lowered 12 dB) it swells 3.8 dB
// above both ends halfway, and dips where they go the same way. With the
// new output's weight b = a g1 / g instead, the same product is
//   (1 - a) g0 x0 + a g1 x1
// exactly: the crossfade of what is heard at the settings before and after.
// b runs from 0 to 1 as a does, faster where the gain rises. The gains are
// at least 0; where both are 0 nothing is heard and b is a.
class FadeShape {
 public:
  // The plain fade: b = a.
  FadeShape() = default;
  static FadeShape UnderGain(double g0, double g1) {
    FadeShape shape;
    shape.mFrom = g0;
    shape.mTo = g1;
    shape.mPlain = !(g0 != g1) || !(g0 >= 0.0) || !(g1 >= 0.0);
    return shape;
  }

  bool IsPlain() const { return mPlain; }
  double From() const { return mFrom; }
  double To() const { return mTo; }

  // The new output's weight where the turn is at a.
  double Weight(double a) const {
    if (mPlain) return a;
    const double gain = (1.0 - a) * mFrom + a * mTo;
    return gain > 0.0 ? a * mTo / gain : a;
  }

 private:
  double mFrom = 1.0;
  double mTo = 1.0;
  bool mPlain = true;
};
